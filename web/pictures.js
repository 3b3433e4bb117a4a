'use strict';
// The pictures of a run, as inline SVG drawn from the run's own doubles (the
// vectors the transcript prints). Each drawing function empties its <svg>
// (keeping the <title>), draws into it for the given width in pixels, and
// returns the marks a reader can focus or point at, in order, each with the
// text to show for it. Text is drawn at a fixed pixel size, so a picture
// stays readable on a narrow page: the index pictures scroll sideways instead
// of shrinking.

const Pictures = (() => {
  // A picture is built as light nodes and written into its <svg> at once as
  // markup (see finish): with N = 128 the thousands of shapes cost a tenth
  // of what creating and setting each DOM node costs.
  class Shape {
    constructor(name) {
      this.name = name;
      this.attributes = [];
      this.children = [];
      this.text = undefined;
    }

    setAttribute(key, value) {
      this.attributes.push([key, value]);
    }

    appendChild(child) {
      this.children.push(child);
    }

    markup(out) {
      out.push('<', this.name);
      for (const [key, value] of this.attributes) {
        out.push(' ', key, '="', escape(String(value)), '"');
      }
      out.push('>');
      if (this.text !== undefined) {
        out.push(escape(this.text));
      }
      for (const child of this.children) {
        child.markup(out);
      }
      out.push('</', this.name, '>');
    }
  }

  const ESCAPED = {'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'};
  function escape(text) {
    return /[&<>"]/.test(text) ? text.replace(/[&<>"]/g, (c) => ESCAPED[c]) : text;
  }

  // The shapes of each <svg> being drawn, from start to finish, and the
  // markup each <svg> holds: a picture drawn again as it was (the carries
  // when only the turn changed) is not written again.
  const drawing = new Map();
  const written = new WeakMap();

  function element(name, attributes, parent, text) {
    const node = new Shape(name);
    for (const key in attributes) {
      const value = attributes[key];
      node.setAttribute(key, typeof value === 'number' ? round(value) : value);
    }
    if (text !== undefined) {
      node.text = String(text);
    }
    (drawing.get(parent) ?? parent).appendChild(node);
    return node;
  }

  // Coordinates to a hundredth of a pixel: shorter markup, same picture.
  function round(value) {
    return String(Math.round(value * 100) / 100);
  }

  function start(svg, width, height) {
    drawing.set(svg, new Shape('svg'));
    svg.setAttribute('width', round(width));
    svg.setAttribute('height', round(height));
    svg.setAttribute('viewBox', `0 0 ${round(width)} ${round(height)}`);
  }

  // Writes the shapes drawn into svg since start, after its <title>, and
  // gives each mark its node in the page.
  function finish(svg, marks) {
    const root = drawing.get(svg);
    drawing.delete(svg);
    const out = [];
    for (const child of root.children) {
      child.markup(out);
    }
    const markup = out.join('');
    if (written.get(svg) !== markup) {
      const title = svg.querySelector('title');
      svg.innerHTML = markup;
      if (title) {
        svg.prepend(title);
      }
      written.set(svg, markup);
    }
    if (marks.length > 0) {
      const nodes = svg.querySelectorAll('[data-index]');
      for (const node of nodes) {
        marks[Number(node.getAttribute('data-index'))].node = node;
      }
    }
  }

  // A draw function that writes its picture when done.
  function drawn(draw) {
    return (svg, ...rest) => {
      const result = draw(svg, ...rest) ?? {marks: []};
      finish(svg, result.marks);
      return result;
    };
  }

  // A focusable mark: only the first is in the tab order, the arrow keys
  // move between the others (see Navigation in page_drawing.js).
  function mark(node, index, label) {
    node.setAttribute('tabindex', index === 0 ? '0' : '-1');
    node.setAttribute('role', 'img');
    node.setAttribute('aria-label', label);
    node.setAttribute('data-index', String(index));
    return node;
  }

  // Many plain shapes of one class as one path (a bar, a box, a dot each),
  // drawn when done: one element instead of hundreds.
  // They go where the Shapes are made, under what is drawn after.
  class Shapes {
    constructor(svg) {
      this.data = new Map();
      this.group = element('g', {}, svg);
    }

    add(cls, d) {
      this.data.set(cls, (this.data.get(cls) ?? '') + d);
    }

    rect(cls, x, y, width, height) {
      this.add(cls, `M${round(x)} ${round(y)}h${round(width)}v${round(height)}` +
        `h${round(-width)}z`);
    }

    dot(cls, cx, cy, r) {
      this.add(cls, `M${round(cx - r)} ${round(cy)}a${round(r)} ${round(r)} 0 1 0 ` +
        `${round(2 * r)} 0a${round(r)} ${round(r)} 0 1 0 ${round(-2 * r)} 0`);
    }

    draw() {
      for (const [cls, d] of this.data) {
        element('path', {class: cls, d}, this.group);
      }
    }
  }

  const t = Texts.t;
  // A number's text with the language's decimal point.
  function point(text) {
    return text.replace('.', t('decimalPoint'));
  }

  // Number text with the language's decimal point, e.g. 5,307 · 10⁻⁶.
  const SUPERSCRIPT = {'-': '⁻', 0: '⁰', 1: '¹', 2: '²', 3: '³', 4: '⁴', 5: '⁵', 6: '⁶',
    7: '⁷', 8: '⁸', 9: '⁹'};
  function power(exponent, base = 10) {
    return String(base) + String(exponent).replace(/./g, (c) => SUPERSCRIPT[c]);
  }
  function scientific(value, digits) {
    if (value === 0) {
      return '0';
    }
    const [mantissa, exponent] = value.toExponential(digits - 1).split('e');
    const shown = point(mantissa.replace('-', '−'));
    return Number(exponent) === 0 ? shown : `${shown} · ${power(Number(exponent))}`;
  }

  // A round bound at or above value: one of steps times a power of ten.
  function niceCeil(value, steps = [1, 2, 5, 10]) {
    if (!(value > 0)) {
      return 1;
    }
    const base = 10 ** Math.floor(Math.log10(value));
    for (const step of steps) {
      if (step * base >= value * (1 - 1e-12)) {
        return step * base;
      }
    }
    return 10 * base;
  }

  function shortNumber(value) {
    return Math.abs(value) >= 1e5 || (value !== 0 && Math.abs(value) < 1e-3)
      ? scientific(value, 2) : point(String(Number(value.toPrecision(6))));
  }

  // 2 pi as the sum of two doubles: the double nearest to it and the rest,
  // so that a gap down to the last bit of a turn is measured, not lost.
  const TWO_PI_HIGH = 2 * Math.PI;
  const TWO_PI_LOW = 2.4492935982947064e-16;

  // The point at angle theta on the circle about (cx, cy) of radius r.
  function onCircle(cx, cy, r, theta) {
    return `${round(cx + r * Math.cos(theta))} ${round(cy - r * Math.sin(theta))}`;
  }

  // The arc from angle `from` by `by` radians (|by| < 2 pi), counterclockwise
  // for by > 0, in two halves, so that no half is near a full circle.
  function arc(cx, cy, r, from, by) {
    const sweep = by > 0 ? 0 : 1;
    const half = from + by / 2;
    return `M ${onCircle(cx, cy, r, from)} ` +
      `A ${round(r)} ${round(r)} 0 0 ${sweep} ${onCircle(cx, cy, r, half)} ` +
      `A ${round(r)} ${round(r)} 0 0 ${sweep} ${onCircle(cx, cy, r, from + by)}`;
  }

  // The unit roots on the unit circle, and the gap between the end of the
  // N-th step and the full turn 2 pi: in an inset, magnified by a power of
  // ten, when it is too small to see on the circle, else on the circle
  // itself.
  function drawRoots(svg, width, run, lines) {
    const size = Math.max(300, Math.min(width, 480));
    const n = run.n;
    start(svg, size, size);
    const cx = size * 0.40;
    const cy = size * 0.60;
    const r = size * 0.33;
    element('line', {class: 'axis', x1: cx - r - 14, y1: cy, x2: cx + r + 14, y2: cy}, svg);
    element('line', {class: 'axis', x1: cx, y1: cy - r - 14, x2: cx, y2: cy + r + 14}, svg);
    element('text', {class: 'small', x: cx + r + 17, y: cy + 4}, svg, 'Re');
    element('text', {class: 'small', x: cx - 5, y: cy - r - 6, 'text-anchor': 'end'}, svg, 'Im');
    element('circle', {class: 'circle', cx, cy, r}, svg);

    // The turn as the program takes it, step by step: theta_N is where the
    // N-th step ends, which a full turn (2 pi) would put back on w0. The
    // difference of the two doubles is exact (they are within a factor two
    // of each other for every turn near 2 pi), so the gap is rounded once.
    const step = run.turn / n;
    let theta = 0;
    for (let k = 0; k < n; ++k) {
      theta = theta + step;
    }
    const gap = (TWO_PI_HIGH - theta) + TWO_PI_LOW;
    const size4 = Math.abs(gap) >= 1e-3 ? point(String(Number(Math.abs(gap).toPrecision(4))))
      : scientific(Math.abs(gap), 4);
    const gapText = t(gap > 0 ? 'gapShort' : 'gapOver', {size: size4});

    // The last step, from w(N-1) to where it ends.
    const last = n - 1;
    element('path', {class: 'path', 'stroke-dasharray': '4 3',
      d: arc(cx, cy, r, theta - step, step)}, svg);

    // A box at the top right for the gap's label, and its inset.
    const boxWidth = Math.max(150, size * 0.36);  // room for the label of the gap
    const box = {x: size - 4 - boxWidth, y: size * 0.02, w: boxWidth, h: size * 0.30};
    if (r * Math.abs(gap) >= 3) {
      // Seen on the circle: the arc from the end of the N-th step to 2 pi.
      element('path', {class: 'gap-arc', d: arc(cx, cy, r, theta, gap)}, svg);
      const end = onCircle(cx, cy, r, theta).split(' ').map(Number);
      element('circle', {class: 'gap-end', cx: end[0], cy: end[1], r: 4}, svg);
      element('circle', {class: 'full-turn', cx: cx + r, cy, r: 5}, svg);
      element('text', {class: 'label', x: box.x + 6, y: box.y + 16}, svg, gapText);
      element('text', {class: 'small', x: box.x + 6, y: box.y + 31}, svg,
        t(gap > 0 ? 'gapShortNote' : 'gapOverNote'));
    } else {
      // The inset: the circle near angle 0, nearly a vertical line at this
      // magnification, the full turn on it and the end of the N-th step.
      element('rect', {class: 'zoom', x: cx + r - 7, y: cy - 7, width: 14, height: 14}, svg);
      element('line', {class: 'axis', x1: cx + r, y1: cy - 5, x2: box.x + box.w * 0.2,
        y2: box.y + box.h}, svg);
      element('rect', {class: 'gap-box', x: box.x, y: box.y, width: box.w, height: box.h}, svg);
      const lineX = box.x + box.w * 0.2;
      const fullY = box.y + box.h * (gap >= 0 ? 0.25 : 0.72);
      element('line', {class: 'circle', x1: lineX, y1: box.y + 4, x2: lineX,
        y2: box.y + box.h - 4}, svg);
      // The largest of 1, 2 or 5 times a power of ten that keeps the end in
      // the box (at least 10, since the gap is below 3 px unmagnified).
      const most = (box.h * 0.45) / (r * Math.abs(gap));
      const exponent = Math.floor(Math.log10(most));
      const factor = [5, 2, 1].find((f) => f * 10 ** exponent <= most) || 1;
      const magnification = factor * 10 ** exponent;
      const endY = fullY + r * gap * magnification;  // a gap > 0: the step ends short, below
      element('path', {class: 'gap-arrow', d: `M ${round(lineX - 8)} ${round(fullY)} ` +
        `L ${round(lineX - 8)} ${round(endY)}`}, svg);
      element('circle', {class: 'full-turn', cx: lineX, cy: fullY, r: 5}, svg);
      element('circle', {class: 'gap-end', cx: lineX, cy: endY, r: 4}, svg);
      const textX = lineX + 10;
      element('text', {class: 'small', x: textX, y: fullY + 4}, svg, '2π');
      element('text', {class: 'small', x: textX, y: endY + 4}, svg, t('gapSteps', {n}));
      element('text', {class: 'label', x: box.x + 6, y: box.y + box.h - 8}, svg, gapText);
      element('text', {class: 'small', x: box.x + 6, y: box.y + 13}, svg,
        t('gapZoom', {factor: factor === 1 ? '' : `${factor} · `, power: power(exponent)}));
    }
    const dot = Math.max(2.5, Math.min(5, (2 * Math.PI * r) / n / 3));
    // Up to 16 roots each have a label; where more crowd the circle, the
    // quarters show the direction of k.
    const labelled = n <= 16 ? [...Array(n).keys()] : [0, n / 4, n / 2, (3 * n) / 4];
    const labels = [];
    const marks = [];
    for (let k = 0; k < n; ++k) {
      const x = cx + r * run.v.rootCosines[k];
      const y = cy - r * run.v.rootSines[k];
      const node = element('circle', {class: 'root', cx: x, cy: y, r: dot}, svg);
      marks.push({node: mark(node, k, lines.text(lines.roots + k)), text: lines.text(lines.roots + k),
        line: lines.roots + k});
      // A label only where no labelled root lies close by (all of them
      // crowd at w0 when the turn is tiny).
      const apart = (other) => Math.hypot(x - other[0], y - other[1]) > 14;
      if (labelled.includes(k) && labels.every(apart)) {
        labels.push([x, y]);
        // Outside the circle; beside the dot where the vertical axis is.
        const cosine = run.v.rootCosines[k];
        const beside = Math.abs(cosine) < 0.3;
        element('text', {class: 'small', x: beside ? x + dot + 4 : x + Math.sign(cosine) * (dot + 4),
          y: k === 0 ? y + 16 : y - Math.sign(run.v.rootSines[k]) * (beside ? 6 : 0) + 4,
          'text-anchor': beside || cosine > 0 ? 'start' : 'end'}, svg, `w${k}`);
      }
    }

    return {marks, gap, gapText};
  }

  // One vector of complex numbers as points of the complex plane, joined in
  // the order of k. When most points would crowd the centre (long operands:
  // entry 0, the digit sum, and its neighbours dwarf the rest), the plane is
  // drawn with the square root of each magnitude, angles kept: a ring marks
  // a quarter of the scale. The root of a product's magnitude is the product
  // of the roots, so the product's plane still multiplies the two others.
  // Entry `hidden` (an exercise's, -1 for none) is drawn as a "?" at the
  // centre and left out of the path and the scale.
  function drawComplexPlane(svg, width, re, im, n, lines, first, hidden = -1) {
    const size = Math.max(260, Math.min(width, 420));
    start(svg, size, size);
    let extent = 0;
    let radius = 0;
    const magnitudes = [];
    for (let k = 0; k < n; ++k) {
      magnitudes.push(k === hidden ? 0 : Math.hypot(re[k], im[k]));
      if (k !== hidden) {
        extent = Math.max(extent, Math.abs(re[k]), Math.abs(im[k]));
        radius = Math.max(radius, magnitudes[k]);
      }
    }
    const middle = [...magnitudes].sort((a, b) => a - b)[n >> 1];
    const rooted = middle < extent / 8;
    // A close bound, so that the points fill the plane.
    extent = niceCeil(rooted ? radius : extent, [1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10]);
    const c = size / 2;
    const half = size / 2 - 26;
    const scaled = rooted ? (value) => Math.sign(value) * Math.sqrt(Math.abs(value) / extent)
      : (value) => value / extent;
    const x = (value) => c + scaled(value) * half;
    const y = (value) => c - scaled(value) * half;
    // A point's place: its magnitude scaled, its angle kept.
    const at = (k) => {
      if (!rooted || magnitudes[k] === 0) {
        return [x(re[k]), y(im[k])];
      }
      const r = scaled(magnitudes[k]) * half;
      return [c + (r * re[k]) / magnitudes[k], c - (r * im[k]) / magnitudes[k]];
    };
    element('line', {class: 'axis', x1: 10, y1: c, x2: size - 10, y2: c}, svg);
    element('line', {class: 'axis', x1: c, y1: 10, x2: c, y2: size - 10}, svg);
    element('text', {class: 'small', x: size - 24, y: c - 6}, svg, 'Re');
    element('text', {class: 'small', x: c + 6, y: 18}, svg, 'Im');
    element('text', {class: 'small', x: x(extent) - 4, y: c + 14, 'text-anchor': 'end'}, svg,
      shortNumber(extent));
    element('line', {class: 'axis', x1: x(extent), y1: c - 4, x2: x(extent), y2: c + 4}, svg);
    element('text', {class: 'small', x: c - 6, y: y(extent) + 4, 'text-anchor': 'end'}, svg,
      shortNumber(extent));
    element('line', {class: 'axis', x1: c - 4, y1: y(extent), x2: c + 4, y2: y(extent)}, svg);
    if (rooted) {
      element('circle', {class: 'ring', cx: c, cy: c, r: half / 2}, svg);
      element('text', {class: 'small', x: c + 4, y: c - half / 2 - 4}, svg,
        shortNumber(extent / 4));
      element('text', {class: 'small', x: 6, y: size - 8}, svg,
        t('bigPlane'));
    }

    let points = '';
    for (let k = 0; k < n; ++k) {
      if (k !== hidden) {
        const [px, py] = at(k);
        points += `${round(px)},${round(py)} `;
      }
    }
    element('polyline', {class: 'path', points: points.trim()}, svg);
    const dot = n > 64 ? 3 : 4;
    // Numbers outward from the centre, so they stay off the path; a number
    // that would cover one already placed is left out (the focused point
    // shows its line below the picture). Beyond N = 32 only every eighth is
    // tried.
    const numbered = n <= 32 ? 1 : 8;
    const placed = [];
    const marks = [];
    for (let k = 0; k < n; ++k) {
      if (k === hidden) {
        element('text', {class: 'hidden-value', x: c + 8, y: c - 8}, svg, '?');
        const node = element('circle', {class: 'point hidden', cx: c, cy: c, r: dot + 2}, svg);
        const text = lines.text(first + k);
        marks.push({node: mark(node, k, text), text, line: first + k});
        continue;
      }
      const [px, py] = at(k);
      if (k % numbered === 0) {
        const dx = px - c;
        const dy = py - c;
        const away = Math.hypot(dx, dy) || 1;
        const lx = px + (dx / away) * 9;
        const ly = py + (dy / away) * 9 + 3.5;
        // A label is about 6 px wide a digit and 10 px high.
        const wide = 3 + 3 * String(k).length;
        if (placed.every(([ox, oy, ow]) => Math.abs(lx - ox) > wide + ow ||
            Math.abs(ly - oy) > 10)) {
          placed.push([lx, ly, wide]);
          element('text', {class: 'point-number', x: lx, y: ly, 'text-anchor': 'middle'}, svg,
            String(k));
        }
      }
      const node = element('circle', {class: 'point', cx: px, cy: py, r: dot}, svg);
      const text = lines.text(first + k);
      marks.push({node: mark(node, k, text), text, line: first + k});
    }
    return {marks};
  }

  // The coefficients as bars beside the exact convolution of the digits, and
  // below them the deviation of each, on its own scale.
  // A coefficient whose rounding is not its convolution (wrong[k]) has its
  // mark of class `wrong`. The deviations lie in a band of ±1/2, within
  // which a coefficient rounds to its convolution.
  // Coefficient `hidden` (an exercise's, -1 for none) has no bars, and its
  // mark only its (blanked) line.
  function drawCoefficients(svg, width, run, exact, wrong, lines, hidden = -1) {
    const n = run.n;
    const coefficients = run.v.coefficients;
    const left = 46;
    // Wide enough to point at, narrow enough to compare neighbours.
    const column = Math.min(48, Math.max(8, Math.floor((width - left - 8) / n)));
    // At least as wide as the scale's label.
    const right = left + column * n;
    const total = Math.max(right + 24, Math.min(width, 340));
    const top = 14;
    const barsHeight = 150;
    const gapHeight = 34;
    const deviationHeight = 90;
    const height = top + barsHeight + gapHeight + deviationHeight + 30;
    start(svg, total, height);

    let high = 1;
    let low = 0;
    let largest = 0;
    const deviations = [];
    for (let k = 0; k < n; ++k) {
      deviations.push(k === hidden ? 0 : coefficients[k] - exact[k]);
      if (k !== hidden) {
        high = Math.max(high, coefficients[k], exact[k]);
        low = Math.min(low, coefficients[k]);
        largest = Math.max(largest, Math.abs(deviations[k]));
      }
    }
    high = niceCeil(high);
    const barsBase = top + barsHeight * (high / (high - low));
    const yBar = (value) => barsBase - (value / (high - low)) * barsHeight;
    const scale = largest > 0 ? niceCeil(largest) : 1;
    const deviationTop = top + barsHeight + gapHeight;
    const deviationZero = deviationTop + deviationHeight / 2;
    const yDeviation = (value) => deviationZero - (value / scale) * (deviationHeight / 2);

    // The band of ±1/2, clipped to the deviation panel: it fills the panel
    // when every deviation is far smaller.
    const bandTop = Math.max(deviationTop, yDeviation(0.5));
    const bandBottom = Math.min(deviationTop + deviationHeight, yDeviation(-0.5));
    element('rect', {class: 'half-band', x: left, y: bandTop, width: right - left,
      height: bandBottom - bandTop}, svg);
    if (scale >= 0.5) {
      for (const half of [0.5, -0.5]) {
        element('line', {class: 'half-line', x1: left, y1: yDeviation(half), x2: right,
          y2: yDeviation(half)}, svg);
      }
      element('text', {class: 'small', x: right + 2, y: yDeviation(0.5) + 4}, svg,
        t('halfBand'));
    } else {
      element('text', {class: 'small', x: 4, y: deviationTop - 4}, svg, t('halfBandOutside'));
    }

    element('line', {class: 'axis', x1: left, y1: barsBase, x2: right, y2: barsBase}, svg);
    element('line', {class: 'axis', x1: left, y1: yBar(high), x2: left + 4, y2: yBar(high)}, svg);
    element('text', {class: 'small', x: left - 4, y: yBar(high) + 4, 'text-anchor': 'end'}, svg,
      shortNumber(high));
    element('text', {class: 'small', x: left - 4, y: barsBase + 4, 'text-anchor': 'end'}, svg,
      '0');
    element('line', {class: 'axis', x1: left, y1: deviationZero, x2: right,
      y2: deviationZero}, svg);
    element('line', {class: 'axis', x1: left - 4, y1: deviationTop, x2: left, y2: deviationTop},
      svg);
    element('line', {class: 'axis', x1: left - 4, y1: deviationTop + deviationHeight, x2: left,
      y2: deviationTop + deviationHeight}, svg);
    element('text', {class: 'small', x: left - 4, y: deviationZero + 4, 'text-anchor': 'end'},
      svg, '0');
    element('text', {class: 'small', x: 4, y: deviationTop - (scale >= 0.5 ? 8 : 17)}, svg,
      t('deviationAxis', {scale: shortNumber(scale)}));

    const labelEvery = Math.ceil(n / Math.max(1, Math.floor((column * n) / 28)));
    const bars = new Shapes(svg);
    const marks = [];
    for (let k = 0; k < n; ++k) {
      const x0 = left + k * column;
      const barWidth = Math.max(1, column * 0.4);
      const value = coefficients[k];
      if (k === hidden) {
        element('text', {class: 'hidden-value', x: x0 + column / 2, y: barsBase - 6,
          'text-anchor': 'middle'}, svg, '?');
      } else {
        bars.rect('bar', x0 + column * 0.08, Math.min(yBar(value), barsBase), barWidth,
          Math.abs(yBar(value) - barsBase));
        bars.rect('bar-exact', x0 + column * 0.52, yBar(exact[k]), barWidth,
          barsBase - yBar(exact[k]));
        const yd = yDeviation(deviations[k]);
        bars.rect('bar-deviation', x0 + column * 0.2, Math.min(yd, deviationZero), column * 0.6,
          Math.abs(yd - deviationZero));
      }
      if (k % labelEvery === 0) {
        element('text', {class: 'small', x: x0 + column / 2, y: height - 10,
          'text-anchor': 'middle'}, svg, String(k));
      }
      const node = element('rect', {class: wrong[k] && k !== hidden ? 'mark wrong' : 'mark',
        x: x0, y: top, width: column, height: height - top - 24}, svg);
      const text = k === hidden ? lines.text(lines.coefficients + k)
        : t(wrong[k] ? 'coefficientWrong' : 'coefficientMark',
          {line: lines.text(lines.coefficients + k), exact: exact[k],
            deviation: scientific(deviations[k], 4)});
      marks.push({node: mark(node, k, text), text, line: lines.coefficients + k});
    }
    bars.draw();
    return {marks};
  }

  // The carries from the rounded coefficients to the product's digits,
  // place 0 on the right as in a written number: one column per step of the
  // product block (see carrySteps in page_core.js), and describe(step, index)
  // gives a step's text and transcript line.
  function drawCarries(svg, width, steps, describe) {
    const count = steps.length;
    const left = 78;
    const column = 46;
    const total = left + column * count + 10;
    const height = 128;
    start(svg, total, height);
    const x0 = (index) => total - 10 - (index + 1) * column;
    const rows = {rounded: 18, carry: 42, digit: 64, index: 118};
    element('text', {class: 'small', x: 4, y: rows.rounded + 4}, svg, t('carriesRounded'));
    element('text', {class: 'small', x: 4, y: rows.carry + 4}, svg, t('carriesCarry'));
    element('text', {class: 'small', x: 4, y: rows.digit + 20}, svg, t('carriesDigit'));
    element('text', {class: 'small', x: 4, y: rows.index}, svg, t('carriesPlace'));
    // Drawn first, under the digits.
    const boxes = new Shapes(svg);
    const marks = [];
    for (let index = 0; index < count; ++index) {
      const step = steps[index];
      const x = x0(index);
      const middle = x + column / 2;
      if (step.negative) {
        // The carry left after the last place: the product is negative.
        element('text', {class: 'negative', x: middle, y: rows.digit + 21,
          'text-anchor': 'middle'}, svg, '−');
        element('text', {class: 'small', x: middle, y: rows.index, 'text-anchor': 'middle'}, svg,
          t('carriesNegative'));
      } else {
        if (step.rounded !== null) {
          element('text', {class: 'label', x: middle, y: rows.rounded + 4,
            'text-anchor': 'middle'}, svg, String(step.rounded));
        }
        boxes.rect(step.leading ? 'digit-box leading' : 'digit-box', x + 4, rows.digit,
          column - 8, 30);
        element('text', {class: 'digit', x: middle, y: rows.digit + 21, 'text-anchor': 'middle'},
          svg, String(step.digit));
        element('text', {class: 'small', x: middle, y: rows.index, 'text-anchor': 'middle'}, svg,
          String(step.k));
        if (step.carryOut !== 0 || step.hidden) {
          // From this place to the next one on the left.
          const from = middle - 6;
          const to = middle - column + 6;
          element('path', {class: 'carry-arrow', 'marker-end': 'url(#carry-head)',
            d: `M ${round(from)} ${rows.carry + 8} Q ${round((from + to) / 2)} ` +
               `${rows.carry - 10} ${round(to)} ${rows.carry + 8}`}, svg);
          element('text', {class: step.hidden ? 'hidden-value' : 'small', x: (from + to) / 2,
            y: rows.carry - 2, 'text-anchor': 'middle'}, svg,
          step.hidden ? '?' : String(step.carryOut));
        }
      }
      const node = element('rect', {class: 'mark', x, y: 2, width: column, height: height - 4},
        svg);
      const {text, line} = describe(step, index);
      marks.push({node: mark(node, index, text), text, line});
    }
    boxes.draw();
    const defs = element('defs', {}, svg);
    const head = element('marker', {id: 'carry-head', viewBox: '0 0 8 8', refX: 7, refY: 4,
      markerWidth: 7, markerHeight: 7, orient: 'auto'}, defs);
    element('path', {d: 'M 0 0 L 8 4 L 0 8 z', fill: '#1f5fbf'}, head);
    return {marks};
  }

  // The size of each coefficient's deviation from the convolution under two
  // turns, the one in use (inUse[k], NaN for an exercise's hidden one) and
  // 2 pi to the last bit (exact[k]), on one logarithmic scale from 10^-17
  // up, with the line 1/2 above which a coefficient rounds wrongly. The
  // decades from 10^-3 up, where a deviation comes near 1/2, get half the
  // height; those below share the rest. describe(k) gives a column's text
  // and line.
  function drawTurns(svg, width, inUse, exact, labels, describe) {
    const n = inUse.length;
    const left = 58;
    const column = Math.min(48, Math.max(8, Math.floor((width - left - 8) / n)));
    const right = left + column * n;
    const total = Math.max(right + 24, Math.min(width, 340));
    // The two labels of the legend, one under the other.
    const top = 42;
    const chartHeight = 200;
    const height = top + chartHeight + 30;
    start(svg, total, height);
    const floor = -17;  // a deviation of 0 is drawn here
    const near = -3;    // from here up the scale has room
    let ceiling = 1;
    for (let k = 0; k < n; ++k) {
      for (const value of [inUse[k], exact[k]]) {
        if (value !== 0 && !Number.isNaN(value)) {
          ceiling = Math.max(ceiling, Math.ceil(Math.log10(Math.abs(value))));
        }
      }
    }
    const upper = chartHeight / 2;
    const at = (exponent) => (exponent >= near
      ? top + ((ceiling - exponent) / (ceiling - near)) * upper
      : top + upper + ((near - exponent) / (near - floor)) * (chartHeight - upper));
    const y = (value) => at(value === 0 ? floor : Math.max(floor, Math.log10(Math.abs(value))));
    element('line', {class: 'axis', x1: left, y1: top, x2: left, y2: top + chartHeight}, svg);
    // A label at each decade from 10^-3 up while they are 13 px apart,
    // below at every fourth.
    const every = Math.max(1, Math.ceil(13 / (upper / (ceiling - near))));
    const ticks = [];
    for (let exponent = near; exponent <= ceiling; exponent += every) {
      ticks.push(exponent);
    }
    for (let exponent = near - 4; exponent > floor; exponent -= 4) {
      ticks.push(exponent);
    }
    ticks.push(floor);
    for (const exponent of ticks) {
      const where = at(exponent);
      element('line', {class: 'axis', x1: left - 4, y1: where, x2: left, y2: where}, svg);
      element('text', {class: 'small', x: left - 6, y: where + 4, 'text-anchor': 'end'}, svg,
        exponent === floor ? '0' : power(exponent));
    }
    element('line', {class: 'half-line', x1: left, y1: y(0.5), x2: right, y2: y(0.5)}, svg);
    element('text', {class: 'small', x: right + 2, y: y(0.5) + 4}, svg, '½');
    element('circle', {class: 'dot-turn', cx: left + 6, cy: 10, r: 4}, svg);
    element('text', {class: 'small', x: left + 14, y: 14}, svg, labels[0]);
    element('circle', {class: 'dot-exact', cx: left + 6, cy: 27, r: 4}, svg);
    element('text', {class: 'small', x: left + 14, y: 31}, svg, labels[1]);
    const labelEvery = Math.ceil(n / Math.max(1, Math.floor((column * n) / 28)));
    const dot = Math.max(2, Math.min(4, column / 5));
    const dots = new Shapes(svg);
    const marks = [];
    for (let k = 0; k < n; ++k) {
      const x0 = left + k * column;
      if (!Number.isNaN(inUse[k])) {
        dots.dot('dot-turn', x0 + column * 0.35, y(inUse[k]), dot);
      }
      dots.dot('dot-exact', x0 + column * 0.65, y(exact[k]), dot);
      if (k % labelEvery === 0) {
        element('text', {class: 'small', x: x0 + column / 2, y: height - 10,
          'text-anchor': 'middle'}, svg, String(k));
      }
      const node = element('rect', {class: inUse[k] >= 0.5 || inUse[k] <= -0.5 ? 'mark wrong'
        : 'mark', x: x0, y: top, width: column, height: chartHeight}, svg);
      const {text, line} = describe(k);
      marks.push({node: mark(node, k, text), text, line});
    }
    dots.draw();
    return {marks};
  }

  // The sweep of turns: count[i] coefficients of n round wrongly under the
  // turn turns[i]; a line through the counts, a mark per turn, and the turn
  // in use (current) as a vertical line where it lies in the range, else
  // named at the side it lies beyond. describe(i) gives a turn's text.
  function drawSweep(svg, width, turns, counts, n, current, labels, describe) {
    const left = 58;
    const points = turns.length;
    const total = Math.max(340, Math.min(width, 760));
    const right = total - 16;
    const top = 14;
    const chartHeight = 150;
    const height = top + chartHeight + 44;
    start(svg, total, height);
    const from = turns[0];
    const to = turns[points - 1];
    const x = (turn) => left + ((turn - from) / (to - from)) * (right - left);
    const y = (count) => top + chartHeight - (count / n) * chartHeight;
    element('line', {class: 'axis', x1: left, y1: top, x2: left, y2: top + chartHeight}, svg);
    element('line', {class: 'axis', x1: left, y1: top + chartHeight, x2: right,
      y2: top + chartHeight}, svg);
    for (const count of [0, n / 2, n]) {
      element('line', {class: 'axis', x1: left - 4, y1: y(count), x2: left, y2: y(count)}, svg);
      element('text', {class: 'small', x: left - 6, y: y(count) + 4, 'text-anchor': 'end'}, svg,
        String(count));
    }
    // Five turns along the axis, to the decimals that tell them apart.
    for (let i = 0; i <= 4; ++i) {
      const turn = from + ((to - from) * i) / 4;
      element('text', {class: 'small', x: x(turn), y: top + chartHeight + 16,
        'text-anchor': 'middle'}, svg, point(turn.toFixed(4)));
    }
    element('text', {class: 'small', x: left, y: height - 6}, svg, labels.axis);
    // 2 pi itself.
    const twoPi = 2 * Math.PI;
    element('line', {class: 'exact-turn', x1: x(twoPi), y1: top, x2: x(twoPi),
      y2: top + chartHeight}, svg);
    element('text', {class: 'small', x: x(twoPi) - 4, y: top + 10, 'text-anchor': 'end'}, svg,
      '2π');
    let path = '';
    for (let i = 0; i < points; ++i) {
      path += `${i === 0 ? 'M' : 'L'} ${round(x(turns[i]))} ${round(y(counts[i]))} `;
    }
    element('path', {class: 'sweep-line', d: path.trim()}, svg);
    if (current >= from && current <= to) {
      element('line', {class: 'current-turn', x1: x(current), y1: top, x2: x(current),
        y2: top + chartHeight}, svg);
      element('text', {class: 'label', x: x(current) + 4, y: top + chartHeight - 6,
        'text-anchor': current > (from + to) / 2 ? 'end' : 'start'}, svg, labels.current);
    } else {
      element('text', {class: 'label', x: current < from ? left + 4 : right - 4, y: top + 24,
        'text-anchor': current < from ? 'start' : 'end'}, svg, labels.outside);
    }
    const dots = new Shapes(svg);
    const marks = [];
    const step = (right - left) / (points - 1);
    for (let i = 0; i < points; ++i) {
      dots.dot('sweep-dot', x(turns[i]), y(counts[i]), 2);
      const node = element('rect', {class: 'mark', x: x(turns[i]) - step / 2, y: top,
        width: step, height: chartHeight}, svg);
      const text = describe(i);
      marks.push({node: mark(node, i, text), text, line: -1});
    }
    dots.draw();
    return {marks};
  }

  // One sum built term by term in the complex plane: sums[j] is the sum of
  // the first j terms (sums[0] = 0), the first `shown` terms are drawn as
  // arrows head to tail, the newest highlighted, and the sum's end (the
  // entry as the transcript prints it, target) is ringed throughout (not
  // when target is null: an exercise's value still to be found).
  // `other`, if given, is one more arrow [from, to], drawn dashed (the
  // butterfly's a − w·b).
  function drawStep(svg, width, sums, shown, target, other = null) {
    const size = Math.max(260, Math.min(width, 420));
    start(svg, size, size);
    let extent = target ? Math.max(Math.abs(target[0]), Math.abs(target[1])) : 0;
    for (const [re, im] of other ? [...sums, ...other] : sums) {
      extent = Math.max(extent, Math.abs(re), Math.abs(im));
    }
    extent = niceCeil(extent, [1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10]);
    const c = size / 2;
    const half = size / 2 - 26;
    const x = (value) => c + (value / extent) * half;
    const y = (value) => c - (value / extent) * half;
    element('line', {class: 'axis', x1: 10, y1: c, x2: size - 10, y2: c}, svg);
    element('line', {class: 'axis', x1: c, y1: 10, x2: c, y2: size - 10}, svg);
    element('text', {class: 'small', x: size - 24, y: c - 6}, svg, 'Re');
    element('text', {class: 'small', x: c + 6, y: 18}, svg, 'Im');
    element('text', {class: 'small', x: x(extent) - 4, y: c + 14, 'text-anchor': 'end'}, svg,
      shortNumber(extent));
    element('line', {class: 'axis', x1: x(extent), y1: c - 4, x2: x(extent), y2: c + 4}, svg);
    const defs = element('defs', {}, svg);
    const head = element('marker', {id: 'term-head', viewBox: '0 0 8 8', refX: 7, refY: 4,
      markerWidth: 6, markerHeight: 6, orient: 'auto'}, defs);
    element('path', {d: 'M 0 0 L 8 4 L 0 8 z', fill: '#1f5fbf'}, head);
    if (target) {
      element('circle', {class: 'target', cx: x(target[0]), cy: y(target[1]), r: 7}, svg);
    }
    for (let j = 0; j < shown; ++j) {
      const [fromRe, fromIm] = sums[j];
      const [toRe, toIm] = sums[j + 1];
      if (fromRe === toRe && fromIm === toIm) {
        continue;  // a zero term: nothing to draw
      }
      element('line', {class: j === shown - 1 ? 'term latest' : 'term', x1: x(fromRe),
        y1: y(fromIm), x2: x(toRe), y2: y(toIm), 'marker-end': 'url(#term-head)'}, svg);
    }
    if (other && (other[0][0] !== other[1][0] || other[0][1] !== other[1][1])) {
      element('line', {class: 'term other', x1: x(other[0][0]), y1: y(other[0][1]),
        x2: x(other[1][0]), y2: y(other[1][1]), 'marker-end': 'url(#term-head)'}, svg);
    }
    const [re, im] = sums[shown];
    element('circle', {class: 'running', cx: x(re), cy: y(im), r: 3.5}, svg);
  }

  // index with its log2(n) low bits reversed: where the FFT reads entry
  // index from (src/transform/fft.cpp).
  function bitReversed(index, n) {
    let reversed = 0;
    for (let bit = 1; bit < n; bit *= 2) {
      reversed = reversed * 2 + ((index & bit) !== 0 ? 1 : 0);
    }
    return reversed;
  }

  // The FFT's data flow for n entries (nothing for n = 0): log2 n stages
  // left to right, as src/transform/fft.cpp runs them. In the stage of
  // half-size h, the butterfly of rows low and high = low + h takes root
  // exponent (low mod h) * n / (2h); each butterfly is one mark, a group of
  // class `butterfly` labelled with its root. describe(stage, low, high, m)
  // gives its text, stageLabel(stage) a column's heading (stages from 1).
  // Each node (column c from 0, before the first stage, to log2 n; row r)
  // is a mark too, after the butterflies, its text describeNode(c, r).
  function drawButterflies(svg, width, n, describe, stageLabel, describeNode) {
    if (n === 0) {
      start(svg, 0, 0);
      return {marks: []};
    }
    const stages = Math.round(Math.log2(n));
    const row = 22;
    const left = 44;
    const column = Math.max(84, Math.min(140, Math.floor((width - left - 48) / stages)));
    const top = 26;
    const total = left + stages * column + 48;
    const height = top + n * row + 6;
    start(svg, total, height);
    const x = (c) => left + c * column;
    const y = (r) => top + r * row + row / 2;
    for (let s = 0; s < stages; ++s) {
      element('text', {class: 'small', x: x(s) + column / 2, y: 14, 'text-anchor': 'middle'},
        svg, stageLabel(s + 1));
    }
    for (let r = 0; r < n; ++r) {
      element('text', {class: 'small', x: left - 8, y: y(r) + 4, 'text-anchor': 'end'}, svg,
        `[${bitReversed(r, n)}]`);
      element('text', {class: 'small', x: x(stages) + 8, y: y(r) + 4}, svg, `[${r}]`);
    }
    const marks = [];
    for (let s = 0, half = 1; s < stages; ++s, half *= 2) {
      const stride = n / (2 * half);
      for (let block = 0; block < n; block += 2 * half) {
        for (let position = 0; position < half; ++position) {
          const low = block + position;
          const high = low + half;
          const m = position * stride;
          const group = element('g', {class: 'butterfly'}, svg);
          element('rect', {class: 'hit', x: x(s) + 2, y: y(high) - row / 2 + 1,
            width: column - 4, height: row - 2}, group);
          for (const [from, to] of [[low, low], [high, high], [low, high], [high, low]]) {
            element('line', {x1: x(s), y1: y(from), x2: x(s + 1), y2: y(to)}, group);
          }
          // Below the row of b, just after the butterfly's start, where
          // neither of its diagonals nor a neighbour's runs.
          element('text', {class: 'root-label', x: x(s) + 8, y: y(high) + 12}, group, `w${m}`);
          const text = describe(s + 1, low, high, m);
          marks.push({node: mark(group, marks.length, text), text, line: -1});
        }
      }
    }
    // The nodes last, above the lines, each a mark large enough to point at.
    for (let c = 0; c <= stages; ++c) {
      for (let r = 0; r < n; ++r) {
        const node = element('circle', {class: 'node', cx: x(c), cy: y(r), r: 3.5}, svg);
        const text = describeNode(c, r);
        marks.push({node: mark(node, marks.length, text), text, line: -1});
      }
    }
    return {marks};
  }

  // Two logarithmic charts over N = 2^range.from to 2^range.to: above, the
  // counts N * N and (N/2) log2 N; below, the milliseconds measured (times:
  // {direct, fft, long}, each by N, a size missing where not measured).
  // describe(N) gives a column's text.
  function drawCounts(svg, width, range, times, labels, describe) {
    const sizes = [];
    for (let log2 = range.from; log2 <= range.to; ++log2) {
      sizes.push(2 ** log2);
    }
    const left = 58;
    const column = Math.max(22, Math.min(44, Math.floor((width - left - 12) / sizes.length)));
    const right = left + column * sizes.length;
    const legend = 36;
    const panel = 150;
    const between = 36;
    const countTop = legend + 8;
    const timeTop = countTop + panel + between;
    const height = timeTop + panel + 26;
    start(svg, Math.max(right + 12, Math.min(width, 340)), height);
    const xAt = (i) => left + i * column + column / 2;
    const log2Of = (n) => Math.round(Math.log2(n));
    // Counts from 10^0 to 10^13 (2^40 is about 1.1 * 10^12); times from
    // 10^-4 ms to 10^4 ms.
    const scale = (top, low, high) => (value) => top +
      ((high - Math.min(high, Math.max(low, Math.log10(value)))) / (high - low)) * panel;
    const countY = scale(countTop, 0, 13);
    const timeY = scale(timeTop, -4, 4);
    const axis = (top, low, high, every, at, unit) => {
      element('line', {class: 'axis', x1: left, y1: top, x2: left, y2: top + panel}, svg);
      element('line', {class: 'axis', x1: left, y1: top + panel, x2: right, y2: top + panel},
        svg);
      for (let exponent = low; exponent <= high; exponent += every) {
        const where = at(10 ** exponent);
        element('line', {class: 'axis', x1: left - 4, y1: where, x2: left, y2: where}, svg);
        element('text', {class: 'small', x: left - 6, y: where + 4, 'text-anchor': 'end'}, svg,
          power(exponent) + unit);
      }
    };
    axis(countTop, 0, 12, 3, countY, '');
    axis(timeTop, -4, 4, 2, timeY, ' ms');
    element('text', {class: 'small', x: 4, y: countTop - 6}, svg, labels.countAxis);
    element('text', {class: 'small', x: 4, y: timeTop - 6}, svg, labels.timeAxis);
    // Legend: the two counted lines, then the three measured kinds of dot.
    const entries = [['line', 'count-direct', labels.direct], ['line', 'count-fft', labels.fft],
      ['dot', 'time-direct', labels.timeDirect], ['dot', 'time-fft', labels.timeFft],
      ['dot', 'time-long', labels.timeLong]];
    let lx = left;
    let ly = 12;
    for (const [kind, cls, text] of entries) {
      const room = 24 + 6.2 * text.length;
      if (lx + room > Math.max(right, 330) && lx > left) {
        lx = left;
        ly += 16;
      }
      if (kind === 'line') {
        element('line', {class: cls, x1: lx, y1: ly - 4, x2: lx + 14, y2: ly - 4}, svg);
      } else {
        element('circle', {class: cls, cx: lx + 7, cy: ly - 4, r: 3.5}, svg);
      }
      element('text', {class: 'small', x: lx + 18, y: ly}, svg, text);
      lx += room + 10;
    }
    const line = (cls, value) => element('polyline', {class: cls, points: sizes.map((n, i) =>
      `${round(xAt(i))},${round(countY(value(n)))}`).join(' ')}, svg);
    line('count-direct', (n) => n * n);
    line('count-fft', (n) => (n / 2) * log2Of(n));
    const marks = [];
    sizes.forEach((n, i) => {
      const x0 = left + i * column;
      if (i % 2 === 0) {
        element('text', {class: 'small', x: xAt(i), y: timeTop + panel + 16,
          'text-anchor': 'middle'}, svg, power(log2Of(n), 2));
      }
      for (const [cls, kind, offset] of [['time-direct', 'direct', -0.25],
        ['time-fft', 'fft', 0], ['time-long', 'long', 0.25]]) {
        const ms = times[kind][n];
        if (ms !== undefined) {
          element('circle', {class: cls, cx: xAt(i) + offset * column, cy: timeY(ms), r: 3.5},
            svg);
        }
      }
      const node = element('rect', {class: 'mark', x: x0, y: countTop, width: column,
        height: timeTop + panel - countTop}, svg);
      const {text, line: at} = describe(n);
      marks.push({node: mark(node, i, text), text, line: at});
    });
    return {marks};
  }

  return {drawRoots: drawn(drawRoots), drawComplexPlane: drawn(drawComplexPlane),
    drawCoefficients: drawn(drawCoefficients), drawCarries: drawn(drawCarries),
    drawTurns: drawn(drawTurns), drawSweep: drawn(drawSweep), drawStep: drawn(drawStep),
    drawButterflies: drawn(drawButterflies), drawCounts: drawn(drawCounts),
    scientific, shortNumber, point, power};
})();
