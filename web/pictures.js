'use strict';
// The pictures of a run, as inline SVG drawn from the run's own doubles (the
// vectors the transcript prints). Each drawing function empties its <svg>
// (keeping the <title>), draws into it for the given width in pixels, and
// returns the marks a reader can focus or point at, in order, each with the
// text to show for it. Text is drawn at a fixed pixel size, so a picture
// stays readable on a narrow page: the index pictures scroll sideways instead
// of shrinking.

const Pictures = (() => {
  const NS = 'http://www.w3.org/2000/svg';

  function element(name, attributes, parent, text) {
    const node = document.createElementNS(NS, name);
    for (const [key, value] of Object.entries(attributes)) {
      node.setAttribute(key, typeof value === 'number' ? round(value) : value);
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    parent.appendChild(node);
    return node;
  }

  // Coordinates to a hundredth of a pixel: shorter markup, same picture.
  function round(value) {
    return String(Math.round(value * 100) / 100);
  }

  function start(svg, width, height) {
    const title = svg.querySelector('title');
    svg.replaceChildren(title);
    svg.setAttribute('width', round(width));
    svg.setAttribute('height', round(height));
    svg.setAttribute('viewBox', `0 0 ${round(width)} ${round(height)}`);
  }

  // A focusable mark: only the first is in the tab order, the arrow keys
  // move between the others (see page.js).
  function mark(node, index, label) {
    node.setAttribute('tabindex', index === 0 ? '0' : '-1');
    node.setAttribute('role', 'img');
    node.setAttribute('aria-label', label);
    node.dataset.index = String(index);
    return node;
  }

  // German number text: decimal comma, e.g. 5,307 · 10⁻⁶.
  const SUPERSCRIPT = {'-': '⁻', 0: '⁰', 1: '¹', 2: '²', 3: '³', 4: '⁴', 5: '⁵', 6: '⁶',
    7: '⁷', 8: '⁸', 9: '⁹'};
  function power(exponent) {
    return '10' + String(exponent).replace(/./g, (c) => SUPERSCRIPT[c]);
  }
  function scientific(value, digits) {
    if (value === 0) {
      return '0';
    }
    const [mantissa, exponent] = value.toExponential(digits - 1).split('e');
    const shown = mantissa.replace('-', '−').replace('.', ',');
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
      ? scientific(value, 2) : String(Number(value.toPrecision(6))).replace('.', ',');
  }

  // The unit roots on the unit circle, and in an inset the end of the N-th
  // step beside the full turn, magnified by a power of ten.
  function drawRoots(svg, width, run, lines) {
    const size = Math.max(300, Math.min(width, 480));
    const n = run.n;
    start(svg, size, size);
    const cx = size * 0.40;
    const cy = size * 0.60;
    const r = size * 0.33;
    element('line', {class: 'axis', x1: cx - r - 14, y1: cy, x2: cx + r + 14, y2: cy}, svg);
    element('line', {class: 'axis', x1: cx, y1: cy - r - 14, x2: cx, y2: cy + r + 14}, svg);
    element('text', {class: 'small', x: cx + r + 2, y: cy - 6}, svg, 'Re');
    element('text', {class: 'small', x: cx - 5, y: cy - r - 6, 'text-anchor': 'end'}, svg, 'Im');
    element('circle', {class: 'circle', cx, cy, r}, svg);

    // The turn as the program takes it, step by step: theta_N is where the
    // N-th step ends, which a full turn (2 pi) would put back on w0.
    const step = run.turn / n;
    let theta = 0;
    for (let k = 0; k < n; ++k) {
      theta = theta + step;
    }
    const gap = 2 * Math.PI - theta;

    // The last step, from w(N-1) to where it ends.
    const last = n - 1;
    element('path', {class: 'path', 'stroke-dasharray': '4 3',
      d: `M ${round(cx + r * run.v.rootCos[last])} ${round(cy - r * run.v.rootSin[last])} ` +
         `A ${round(r)} ${round(r)} 0 0 0 ${round(cx + r)} ${round(cy)}`}, svg);

    // The inset: the circle near angle 0, nearly a vertical line at this
    // magnification, the full turn on it and the end of the N-th step.
    const boxWidth = Math.max(150, size * 0.36);  // room for the label of the gap
    const box = {x: size - 4 - boxWidth, y: size * 0.02, w: boxWidth, h: size * 0.30};
    element('rect', {class: 'zoom', x: cx + r - 7, y: cy - 7, width: 14, height: 14}, svg);
    element('line', {class: 'axis', x1: cx + r, y1: cy - 5, x2: box.x + box.w * 0.2,
      y2: box.y + box.h}, svg);
    element('rect', {class: 'gap-box', x: box.x, y: box.y, width: box.w, height: box.h}, svg);
    const lineX = box.x + box.w * 0.2;
    const fullY = box.y + box.h * (gap >= 0 ? 0.25 : 0.72);
    element('line', {class: 'circle', x1: lineX, y1: box.y + 4, x2: lineX, y2: box.y + box.h - 4},
      svg);
    // The largest of 1, 2 or 5 times a power of ten that keeps the end in
    // the box.
    let magnification = 1;
    let magnificationText = '';
    if (gap !== 0) {
      const most = (box.h * 0.45) / (r * Math.abs(gap));
      const exponent = Math.floor(Math.log10(most));
      const factor = [5, 2, 1].find((f) => f * 10 ** exponent <= most) || 1;
      magnification = factor * 10 ** exponent;
      magnificationText = `${factor === 1 ? '' : `${factor} · `}${power(exponent)}-fach vergrößert`;
    }
    const endY = fullY + r * gap * magnification;  // a gap > 0: the step ends short, below
    if (gap !== 0) {
      element('path', {class: 'gap-arrow', d: `M ${round(lineX - 8)} ${round(fullY)} ` +
        `L ${round(lineX - 8)} ${round(endY)}`}, svg);
    }
    element('circle', {class: 'full-turn', cx: lineX, cy: fullY, r: 5}, svg);
    element('circle', {class: 'gap-end', cx: lineX, cy: endY, r: 4}, svg);
    const textX = lineX + 10;
    element('text', {class: 'small', x: textX, y: fullY + 4}, svg, '2π');
    element('text', {class: 'small', x: textX, y: endY + 4}, svg, `${n} Schritte`);
    const gapText = gap === 0 ? 'keine Lücke'
      : `${gap > 0 ? 'Lücke' : 'Überschuss'} ${scientific(Math.abs(gap), 4)} rad`;
    element('text', {class: 'label', x: box.x + 6, y: box.y + box.h - 8}, svg, gapText);
    if (gap !== 0) {
      element('text', {class: 'small', x: box.x + 6, y: box.y + 13}, svg, magnificationText);
    }
    const dot = Math.max(2.5, Math.min(5, (2 * Math.PI * r) / n / 3));
    const marks = [];
    for (let k = 0; k < n; ++k) {
      const x = cx + r * run.v.rootCos[k];
      const y = cy - r * run.v.rootSin[k];
      const node = element('circle', {class: 'root', cx: x, cy: y, r: dot}, svg);
      marks.push({node: mark(node, k, lines.text(lines.roots + k)), text: lines.text(lines.roots + k),
        line: lines.roots + k});
      if (k === 0 || k === 1 || (k === last && n > 2)) {
        // Outside the circle; beside the dot where the vertical axis is.
        const cosine = run.v.rootCos[k];
        const beside = Math.abs(cosine) < 0.3;
        element('text', {class: 'small', x: beside ? x + dot + 4 : x + Math.sign(cosine) * (dot + 4),
          y: k === 0 ? y + 16 : y - Math.sign(run.v.rootSin[k]) * (beside ? 6 : 0) + 4,
          'text-anchor': beside || cosine > 0 ? 'start' : 'end'}, svg, `w${k}`);
      }
    }

    return {marks, gap};
  }

  // One vector of complex numbers as points of the complex plane, joined in
  // the order of k.
  function drawComplexPlane(svg, width, re, im, n, lines, first) {
    const size = Math.max(260, Math.min(width, 420));
    start(svg, size, size);
    let extent = 0;
    for (let k = 0; k < n; ++k) {
      extent = Math.max(extent, Math.abs(re[k]), Math.abs(im[k]));
    }
    // A close bound, so that the points fill the plane.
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
    element('text', {class: 'small', x: c - 6, y: y(extent) + 4, 'text-anchor': 'end'}, svg,
      shortNumber(extent));
    element('line', {class: 'axis', x1: c - 4, y1: y(extent), x2: c + 4, y2: y(extent)}, svg);

    let points = '';
    for (let k = 0; k < n; ++k) {
      points += `${round(x(re[k]))},${round(y(im[k]))} `;
    }
    element('polyline', {class: 'path', points: points.trim()}, svg);
    const dot = n > 64 ? 3 : 4;
    const marks = [];
    for (let k = 0; k < n; ++k) {
      const node = element('circle', {class: 'point', cx: x(re[k]), cy: y(im[k]), r: dot}, svg);
      const text = lines.text(first + k);
      marks.push({node: mark(node, k, text), text, line: first + k});
    }
    return {marks};
  }

  // The coefficients as bars beside the exact convolution of the digits, and
  // below them the deviation of each, on its own scale.
  function drawCoefficients(svg, width, run, exact, lines) {
    const n = run.n;
    const coefficients = run.v.coefficients;
    const left = 46;
    // Wide enough to point at, narrow enough to compare neighbours.
    const column = Math.min(48, Math.max(8, Math.floor((width - left - 8) / n)));
    // At least as wide as the scale's label.
    const right = left + column * n;
    const total = Math.max(right + 8, Math.min(width, 340));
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
      high = Math.max(high, coefficients[k], exact[k]);
      low = Math.min(low, coefficients[k]);
      deviations.push(coefficients[k] - exact[k]);
      largest = Math.max(largest, Math.abs(deviations[k]));
    }
    high = niceCeil(high);
    const barsBase = top + barsHeight * (high / (high - low));
    const yBar = (value) => barsBase - (value / (high - low)) * barsHeight;
    const scale = largest > 0 ? niceCeil(largest) : 1;
    const deviationTop = top + barsHeight + gapHeight;
    const deviationZero = deviationTop + deviationHeight / 2;
    const yDeviation = (value) => deviationZero - (value / scale) * (deviationHeight / 2);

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
    element('text', {class: 'small', x: 4, y: deviationTop - 8}, svg,
      `Abweichung Koeffizient − exakt, Skala ±${shortNumber(scale)}`);

    const labelEvery = Math.ceil(n / Math.max(1, Math.floor((column * n) / 28)));
    const marks = [];
    for (let k = 0; k < n; ++k) {
      const x0 = left + k * column;
      const barWidth = Math.max(1, column * 0.4);
      const value = coefficients[k];
      element('rect', {class: 'bar', x: x0 + column * 0.08, width: barWidth,
        y: Math.min(yBar(value), barsBase), height: Math.abs(yBar(value) - barsBase)}, svg);
      element('rect', {class: 'bar-exact', x: x0 + column * 0.52, width: barWidth,
        y: yBar(exact[k]), height: barsBase - yBar(exact[k])}, svg);
      const yd = yDeviation(deviations[k]);
      element('rect', {class: 'bar-deviation', x: x0 + column * 0.2, width: column * 0.6,
        y: Math.min(yd, deviationZero), height: Math.abs(yd - deviationZero)}, svg);
      if (k % labelEvery === 0) {
        element('text', {class: 'small', x: x0 + column / 2, y: height - 10,
          'text-anchor': 'middle'}, svg, String(k));
      }
      const node = element('rect', {class: 'mark', x: x0, y: top, width: column,
        height: height - top - 24}, svg);
      const text = `${lines.text(lines.coefficients + k)}\nexakt ${exact[k]}, Abweichung ` +
        `${scientific(deviations[k], 4)}`;
      marks.push({node: mark(node, k, text), text, line: lines.coefficients + k});
    }
    return {marks};
  }

  // The carries from the rounded coefficients to the product's digits,
  // position 0 on the right as in a written number.
  function drawCarries(svg, width, steps, lines) {
    const count = steps.length;
    const left = 78;
    const column = 46;
    const total = left + column * count + 10;
    const height = 128;
    start(svg, total, height);
    const x0 = (k) => total - 10 - (k + 1) * column;
    const rows = {rounded: 18, carry: 42, digit: 64, index: 118};
    element('text', {class: 'small', x: 4, y: rows.rounded + 4}, svg, 'gerundet');
    element('text', {class: 'small', x: 4, y: rows.carry + 4}, svg, 'Übertrag');
    element('text', {class: 'small', x: 4, y: rows.digit + 20}, svg, 'Ziffer');
    element('text', {class: 'small', x: 4, y: rows.index}, svg, 'Stelle');
    const marks = [];
    for (let k = 0; k < count; ++k) {
      const step = steps[k];
      const x = x0(k);
      const middle = x + column / 2;
      element('text', {class: 'label', x: middle, y: rows.rounded + 4, 'text-anchor': 'middle'},
        svg, String(step.rounded));
      element('rect', {class: step.leading ? 'digit-box leading' : 'digit-box', x: x + 4,
        y: rows.digit, width: column - 8, height: 30, rx: 3}, svg);
      element('text', {class: 'digit', x: middle, y: rows.digit + 21, 'text-anchor': 'middle'},
        svg, String(step.digit));
      element('text', {class: 'small', x: middle, y: rows.index, 'text-anchor': 'middle'}, svg,
        String(k));
      if (step.carryOut !== 0n) {
        // From this position to the next one on the left.
        const from = middle - 6;
        const to = middle - column + 6;
        element('path', {class: 'carry-arrow', 'marker-end': 'url(#carry-head)',
          d: `M ${round(from)} ${rows.carry + 8} Q ${round((from + to) / 2)} ${rows.carry - 10} ` +
             `${round(to)} ${rows.carry + 8}`}, svg);
        element('text', {class: 'small', x: (from + to) / 2, y: rows.carry - 2,
          'text-anchor': 'middle'}, svg, String(step.carryOut));
      }
      const node = element('rect', {class: 'mark', x, y: 2, width: column, height: height - 4},
        svg);
      const text = `${lines.text(lines.coefficients + k)}\ngerundet ${step.rounded} + ` +
        `Übertrag ${step.carryIn} = ${step.total}: Ziffer ${step.digit}, Übertrag ${step.carryOut}`;
      marks.push({node: mark(node, k, text), text, line: lines.coefficients + k});
    }
    const defs = element('defs', {}, svg);
    const head = element('marker', {id: 'carry-head', viewBox: '0 0 8 8', refX: 7, refY: 4,
      markerWidth: 7, markerHeight: 7, orient: 'auto'}, defs);
    element('path', {d: 'M 0 0 L 8 4 L 0 8 z', fill: '#1f5fbf'}, head);
    return {marks};
  }

  return {drawRoots, drawComplexPlane, drawCoefficients, drawCarries, scientific};
})();
