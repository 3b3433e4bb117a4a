'use strict';
// The pictures of a run drawn beside the transcript, and the marks a reader
// moves between: the page's methods of them, mixed into the page by page.js
// (see page_core.js).

(() => {
  const {CARRY, EXPLANATIONS, COUNT_LOG2, BUTTERFLIES_MAX, SWEEP, digitsToBigInt, carrySteps, $,
    printedComplex} = Dftmul;

  // Marks of one picture: one tab stop per picture, arrow keys, Home and End
  // move between its marks; focusing or pointing at a mark shows its
  // transcript line below the picture and highlights it in the transcript.
  class Navigation {
    // chosen(index), if given, is told of a mark focused or clicked.
    constructor(svg, output, page, chosen) {
      this.svg = svg;
      this.output = output;
      this.page = page;
      this.marks = [];
      this.current = 0;
      const choose = (event) => {
        const index = this.indexOf(event.target);
        this.select(index);
        if (chosen && index >= 0 && index < this.marks.length) {
          chosen(index);
        }
      };
      svg.addEventListener('focusin', choose);
      svg.addEventListener('click', choose);
      svg.addEventListener('pointerover', (event) => this.select(this.indexOf(event.target)));
      svg.addEventListener('keydown', (event) => this.key(event));
    }

    // The mark a node belongs to: itself, or the group it is drawn in.
    indexOf(node) {
      const marked = node && node.closest ? node.closest('[data-index]') : null;
      return marked ? Number(marked.dataset.index) : -1;
    }

    set(marks) {
      // A picture drawn as it was keeps its nodes: the old choice goes.
      const previous = this.marks[this.current];
      if (previous && previous.node.isConnected && this.current !== 0) {
        previous.node.setAttribute('tabindex', '-1');
      }
      previous?.node.classList.remove('selected');
      this.marks = marks;
      this.current = 0;
      this.output.textContent = '';
    }

    select(index) {
      if (index < 0 || index >= this.marks.length) {
        return;
      }
      const previous = this.marks[this.current];
      if (previous) {
        previous.node.setAttribute('tabindex', '-1');
        previous.node.classList.remove('selected');
      }
      this.current = index;
      const chosen = this.marks[index];
      chosen.node.setAttribute('tabindex', '0');
      chosen.node.classList.add('selected');
      this.output.textContent = chosen.text;
      this.page.highlight(chosen.line);
    }

    key(event) {
      const last = this.marks.length - 1;
      const moves = {ArrowRight: this.current + 1, ArrowDown: this.current + 1,
        ArrowLeft: this.current - 1, ArrowUp: this.current - 1, Home: 0, End: last};
      if (!(event.key in moves) || last < 0) {
        return;
      }
      event.preventDefault();
      const target = Math.max(0, Math.min(last, moves[event.key]));
      this.marks[target].node.focus();
    }
  }

  // Which digit to mark where the carried product and the schoolbook
  // product first differ, counted from the units as the console counts
  // (place 10^k, k = 0 for the units): the index in each text (-1 where
  // that text has no digit at that place, or for a sign that differs) and
  // the place k (-1 when only the signs differ).
  function firstDifference(product, schoolbook) {
    if (product.startsWith('-') !== schoolbook.startsWith('-')) {
      return [product.startsWith('-') ? 0 : -1, schoolbook.startsWith('-') ? 0 : -1, -1];
    }
    const sign = product.startsWith('-') ? 1 : 0;
    const a = product.slice(sign);
    const b = schoolbook.slice(sign);
    const digit = (text, place) => (place < text.length ? text[text.length - 1 - place] : '0');
    let place = 0;
    const width = Math.max(a.length, b.length);
    while (place < width && digit(a, place) === digit(b, place)) {
      ++place;
    }
    if (place === width) {
      return [-1, -1, -1];
    }
    const index = (text) => (place < text.length ? sign + text.length - 1 - place : -1);
    return [index(a), index(b), place];
  }

  // A number's text with the digit at index marked.
  function marked(text, index) {
    if (index < 0) {
      return [text];
    }
    const mark = document.createElement('mark');
    mark.textContent = text[index];
    return [text.slice(0, index), mark, text.slice(index + 1)];
  }

  // index with its log2(n) low bits reversed, as the FFT loads its input.
  function bitReversed(index, n) {
    let reversed = 0;
    for (let bit = 1; bit < n; bit *= 2) {
      reversed = reversed * 2 + ((index & bit) !== 0 ? 1 : 0);
    }
    return reversed;
  }

  // The butterflies entry k of an FFT's output depends on, in the order the
  // program runs them (stage by stage; in a stage, rows ascending): going
  // back from the last stage, the two rows each needed row comes from.
  function butterfliesOf(n, k) {
    const stages = Math.round(Math.log2(n));
    const chosen = [];
    let needed = new Set([k]);
    for (let stage = stages; stage >= 1; --stage) {
      const half = 2 ** (stage - 1);
      const lows = new Set([...needed].map((row) => row & ~half));
      chosen.push([...lows].sort((a, b) => a - b).map((low) => ({stage, half, low,
        high: low + half, m: (low % half) * (n / (2 * half))})));
      needed = new Set([...lows].flatMap((low) => [low, low + half]));
    }
    return chosen.reverse().flat();
  }

  // The index of a butterfly among all drawn (stage by stage, rows
  // ascending).
  function butterflyIndex(n, stage, low) {
    const half = 2 ** (stage - 1);
    return (stage - 1) * (n / 2) + Math.floor(low / (2 * half)) * half + (low % half);
  }

  Object.assign(Dftmul, {Navigation, butterfliesOf, butterflyIndex});

  Dftmul.drawing = {
    highlight(line) {
      if (line < 0 || line + 1 >= this.lineStarts.length) {
        this.transcript.textContent = this.text;
        return;
      }
      const from = this.lineStarts[line];
      const to = this.lineStarts[line + 1];
      const span = document.createElement('span');
      span.className = 'selected';
      span.textContent = this.text.slice(from, to);
      this.transcript.replaceChildren(this.text.slice(0, from), span, this.text.slice(to));
    },

    draw() {
      const result = this.result;
      if (!result) {
        return;
      }
      const t = Texts.t;
      const lines = this.lines;
      const n = result.n;
      // Every width is read before anything is drawn: a read after a change
      // would make the browser lay the page out again each time.
      const widths = {};
      for (const id of ['roots', 'spectrum1', 'spectrum2', 'spectrum-product', 'step-plane']) {
        widths[id] = $(id).parentElement.clientWidth;
      }
      const scrollWidth = $('coefficients').parentElement.parentElement.clientWidth;
      const width = (id) => widths[id];
      const roots = Pictures.drawRoots($('roots'), width('roots'), result, lines);
      this.pictures.roots.set(roots.marks);
      const planes = [['spectrum1', 'spectrum1Re', 'spectrum1Im', lines.spectrum1],
        ['spectrum2', 'spectrum2Re', 'spectrum2Im', lines.spectrum2],
        ['spectrum-product', 'productRe', 'productIm', lines.product]];
      // An exercise's value still to be found: its stage and index.
      const hidden = this.exercise && !this.exercise.answered ? this.exercise : null;
      const hiddenIn = (stage) => (hidden && hidden.stage === stage ? hidden.index : -1);
      const stages = {spectrum1: 'forward1', spectrum2: 'forward2',
        'spectrum-product': 'pointwise'};
      for (const [id, re, im, first] of planes) {
        const drawn = Pictures.drawComplexPlane($(id), width(id), result.v[re], result.v[im],
          n, lines, first, hiddenIn(stages[id]));
        this.pictures[id].set(drawn.marks);
      }
      const coefficients = Pictures.drawCoefficients($('coefficients'), scrollWidth, result,
        this.exact, this.wrong, lines, hiddenIn('inverse'));
      this.pictures.coefficients.set(coefficients.marks);
      this.drawTurns(scrollWidth, hiddenIn('inverse'));
      this.drawSweep(scrollWidth);

      const steps = carrySteps(result.carried, n);
      if (hiddenIn('carry') >= 0 && steps[hidden.index]) {
        steps[hidden.index].hidden = true;
        if (steps[hidden.index + 1]) {
          // The next place takes it in.
          steps[hidden.index + 1].hiddenIn = true;
        }
      }
      const carries = Pictures.drawCarries($('carries'), scrollWidth, steps,
        (step, index) => this.carryLine(step, index));
      this.pictures.carries.set(carries.marks);
      this.drawCheck();

      // Beside each picture, what its stage computes, with this run's
      // numbers: the console's explanation of it.
      for (const [id, parts] of Object.entries(EXPLANATIONS)) {
        this.showExplanation($(id), parts.map((part) => result.explanations[part]));
      }
      const turnText = result.turnText;
      $('roots-caption').textContent = t('rootsCaption', {turn: turnText, gap: roots.gapText});
      $('coefficients-wrong').textContent = t('coefficientsWrong', {n, turn: turnText,
        wrong: this.wrong.filter((wrong) => wrong).length});
      this.drawButterflies(scrollWidth);
      this.drawCounts(scrollWidth);
      $('turns-caption').textContent = t('turnsCaption', {turn: turnText});
      $('turns-explanation').textContent = t('turnsExplanation', {n});
      $('carries-explanation').textContent = t('carriesExplanation', {n});
      this.drawStep(width('step-plane'));
      this.showHandout();
      this.preparePrint();
    },

    // The console's explanation lines of some parts, one node per line, so
    // that the text is the console's (its lines joined by newlines) while
    // each line, a paragraph of the core's, starts a line of its own.
    showExplanation(node, parts) {
      const nodes = [];
      for (const part of parts) {
        for (const line of part.split('\n')) {
          if (nodes.length > 0) {
            nodes.push('\n');
          }
          const span = document.createElement('span');
          span.textContent = line;
          // One paragraph a line: the core writes an explanation's
          // paragraphs unwrapped, one a line.
          span.className = 'starts';
          nodes.push(span);
        }
      }
      node.replaceChildren(...nodes);
    },

    // The FFT's data flow for this N, and both operation counts.
    drawButterflies(width) {
      const t = Texts.t;
      const n = this.result.n;
      const log2 = Math.round(Math.log2(n));
      $('counts-line').textContent = t('countsLine', {direct: n * n,
        butterflies: (n / 2) * log2});
      const v = this.result.v;
      const value = (x) => Pictures.point(x.toFixed(10));
      const nodes = this.result.nodes;
      // The entries a row holds before the first stage and after the last.
      const rowName = (column, row) => (column === 0 ? t('butterflyInput',
        {entry: bitReversed(row, n)}) : column === log2 ? t('butterflyOutput', {entry: row})
        : t('butterflyRow', {row}));
      const nodeValue = (transform, column, row) => printedComplex(
        nodes[transform][2 * n * column + row], nodes[transform][2 * n * column + n + row]);
      const drawn = Pictures.drawButterflies($('butterflies'), width,
        n <= BUTTERFLIES_MAX ? n : 0,
        (stage, low, high, m) => t(stage === 1 ? 'butterflyFirst' : stage === log2
          ? 'butterflyLast' : 'butterflyMark', {stage, low, high, m,
          input: bitReversed(low, n), inputHigh: bitReversed(high, n),
          root: printedComplex(v.rootCosines[m], v.rootSines[m])}),
        (stage) => t('butterflyStage', {stage}),
        (column, row) => t(column === 0 ? 'butterflyNodeInput' : 'butterflyNode',
          {stage: column, row: rowName(column, row),
            m1: nodeValue(0, column, row), m2: nodeValue(1, column, row),
            cos: nodeValue(2, column, row), sin: nodeValue(3, column, row)}));
      this.pictures.butterflies.set(drawn.marks);
      $('butterflies-caption').textContent = n <= BUTTERFLIES_MAX ? t('butterfliesCaption')
        : t('butterfliesTooLarge', {n});
    },

    // The counts of both methods as N grows, and the times measured so far.
    drawCounts(width) {
      const t = Texts.t;
      const times = this.times ?? {direct: {}, fft: {}, long: {}};
      const time = (ms) => (ms === undefined ? t('countsNotMeasured')
        : `${Pictures.shortNumber(ms)} ms`);
      const drawn = Pictures.drawCounts($('counts'),
        width ?? $('counts').parentElement.parentElement.clientWidth,
        {from: COUNT_LOG2.from, to: COUNT_LOG2.to}, times,
        {direct: t('countsDirect'), fft: t('countsFft'), timeDirect: t('countsTimeDirect'),
          timeFft: t('countsTimeFft'), timeLong: t('countsTimeLong'),
          countAxis: t('countsCountAxis'), timeAxis: t('countsTimeAxis')},
        (n) => {
          const log2 = Math.round(Math.log2(n));
          const lines = [t('countsMark', {n, direct: n * n, butterflies: (n / 2) * log2})];
          if (log2 <= COUNT_LOG2.runs) {
            lines.push(t('countsTimeMark', {n, what: t('countsTimeDirect'),
              time: time(times.direct[n])}));
            lines.push(t('countsTimeMark', {n, what: t('countsTimeFft'),
              time: time(times.fft[n])}));
          }
          lines.push(t('countsTimeMark', {n, what: t('countsTimeLong'),
            time: time(times.long[n])}));
          return {text: lines.join('\n'), line: -1};
        });
      this.pictures.counts.set(drawn.marks);
    },

    // The coefficients' deviations under the turn in use and under 2 pi.
    // The wrongly rounded coefficients under the turns of the sweep, for
    // these operands and this method (computed once for them: a new turn
    // only moves the mark of the turn in use).
    drawSweep(width) {
      const t = Texts.t;
      const result = this.result;
      const key = `${result.digits[0].join('')} ${result.digits[1].join('')} ${result.fft}`;
      if (!this.sweep || this.sweep.key !== key) {
        const turns = [];
        for (let i = 0; i < SWEEP.points; ++i) {
          turns.push(i + 1 === SWEEP.points ? SWEEP.to
            : SWEEP.from + ((SWEEP.to - SWEEP.from) * i) / (SWEEP.points - 1));
        }
        this.sweep = {key, turns, counts: this.core.sweep(SWEEP.from, SWEEP.to, SWEEP.points)};
      }
      const {turns, counts} = this.sweep;
      if (counts === null) {
        return;
      }
      const n = result.n;
      const current = this.wrong.filter((wrong) => wrong).length;
      const drawn = Pictures.drawSweep($('sweep'), width, turns, counts, n, result.turn,
        {axis: t('sweepAxis'), current: t('sweepCurrent', {turn: result.turnText, wrong: current}),
          outside: t('sweepOutside', {turn: result.turnText})},
        (i) => t('sweepMark', {turn: Pictures.point(Number(turns[i].toFixed(6)).toString()),
          wrong: counts[i], n}));
      this.pictures.sweep.set(drawn.marks);
      $('sweep-caption').textContent = t('sweepCaption', {n, from: Pictures.point(String(
        SWEEP.from)), to: Pictures.point(String(SWEEP.to)), points: SWEEP.points});
    },

    drawTurns(width, hidden = -1) {
      const result = this.result;
      const exactTurn = result.exactTurn;
      const inUse = [];
      const under2Pi = [];
      for (let k = 0; k < result.n; ++k) {
        inUse.push(k === hidden ? NaN : result.v.coefficients[k] - this.exact[k]);
        under2Pi.push(exactTurn ? exactTurn[k] - this.exact[k] : 0);
      }
      const scientific = (value) => Pictures.scientific(value, 4);
      const drawn = Pictures.drawTurns($('turns'), width, inUse, under2Pi,
        [Texts.t('turnsInUse', {turn: result.turnText}), Texts.t('turnsExact')],
        (k) => ({text: Texts.t('turnsMark', {k, deviation: k === hidden ? '?'
          : scientific(inUse[k]),
          exact: scientific(under2Pi[k]), turn: result.turnText}),
        line: this.lines.coefficients + k}));
      this.pictures.turns.set(drawn.marks);
    },

    // The product and the schoolbook product, the first differing digit of
    // each marked.
    drawCheck() {
      const result = this.result;
      const carried = result.carried;
      const m1 = digitsToBigInt(result.digits[0]);
      const m2 = digitsToBigInt(result.digits[1]);
      const check = $('product-check');
      const t = Texts.t;
      const product = carried.outcome === CARRY.unroundable ? t('checkNone') : carried.product;
      const [inProduct, inSchoolbook, place] = carried.exact ||
        carried.outcome === CARRY.unroundable ? [-1, -1, -1]
        : firstDifference(product, carried.schoolbook);
      check.replaceChildren(t('checkProduct'), ...marked(product, inProduct),
        t('checkSchoolbook', {m1, m2}), ...marked(carried.schoolbook, inSchoolbook),
        t(carried.exact ? 'checkRight' : 'checkWrong'));
      $('product-difference').textContent = place >= 0 ? t('checkDifference',
        {place: Pictures.power(place)}) : '';
      check.classList.toggle('wrong', !carried.exact);
    },

    // What a step of the carries shows: its line of the product block, or
    // without the block its coefficient's line and the step in words.
    carryLine(step, index) {
      const t = Texts.t;
      const lines = this.lines;
      if (lines.block >= 0) {
        const line = lines.block + index;
        return {text: lines.text(line), line};
      }
      if (step.negative) {
        return {text: t('carryNegativeLine', {carry: step.carryIn}), line: -1};
      }
      const carryIn = step.hiddenIn ? '?' : step.carryIn;
      const words = t('carryStepDigit', {step: step.rounded === null
        ? t('carryStepCarry', {carry: carryIn})
        : t('carryStepRounded', {rounded: step.rounded, carry: carryIn,
          total: step.hiddenIn ? '?' : step.total}),
      digit: step.digit, out: step.hidden ? '?' : step.carryOut});
      if (step.k >= this.result.n) {
        return {text: words, line: -1};
      }
      const line = lines.coefficients + step.k;
      return {text: `${lines.text(line)}\n${words}`, line};
    },
  };
})();
