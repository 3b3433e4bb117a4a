'use strict';
// The page: reads the fields, runs the program's own core (dftmul_core.wasm,
// the same C++ as the console program) and shows its transcript and the
// pictures drawn from its doubles. Nothing here formats a number of the
// transcript: the text comes from the core.

(() => {
  // The vectors of a run, in the order of PageVector in src/web/page.h.
  const VECTORS = ['rootCos', 'rootSin', 'spectrum1Re', 'spectrum1Im', 'spectrum2Re',
    'spectrum2Im', 'productRe', 'productIm', 'cosPart', 'sinPart', 'coefficients'];
  // PageOutcome, PageFeature and PageCarryOutcome of src/web/page.h.
  const OUTCOME = {m1Empty: 1, m1Refused: 2, m2Empty: 4, m2Refused: 8, turnEmpty: 16,
    turnRefused: 32};
  const FEATURE = {turn: 1, product: 2};
  const CARRY = {complete: 0, negative: 1, unroundable: 2};

  // The core of one page: a run owned through its pointer.
  class Core {
    constructor(module) {
      this.module = module;
      this.run = module._dftmul_page_new();
      this.features = module._dftmul_page_features();
      this.defaultTurn = module._dftmul_page_default_turn();
      this.encoder = new TextEncoder();
      this.decoder = new TextDecoder('utf-8');
    }

    // The field texts go in as the bytes a terminal would send (UTF-8); the
    // core reads all three, the turn as the console reads --two-pi=VALUE.
    compute(field1, field2, turnField, product) {
      const m = this.module;
      const texts = [field1, field2, turnField].map((text) => this.encoder.encode(text));
      const at = texts.map((bytes) => {
        const where = m._malloc(bytes.length + 1);
        m.HEAPU8.set(bytes, where);
        return where;
      });
      const outcome = m._dftmul_page_run(this.run, at[0], texts[0].length, at[1], texts[1].length,
        at[2], texts[2].length, product ? 1 : 0);
      at.forEach((where) => m._free(where));
      const text = this.string(m._dftmul_page_text(this.run), m._dftmul_page_text_size(this.run));
      if (outcome !== 0) {
        return {outcome, text};
      }
      // Copies of the run's doubles, bit for bit (the views would change
      // with the next run).
      const n = m._dftmul_page_transform_size(this.run);
      const v = {};
      VECTORS.forEach((name, id) => {
        const first = m._dftmul_page_vector(this.run, id) / 8;
        v[name] = m.HEAPF64.slice(first, first + n);
      });
      const digits = [1, 2].map((operand) => {
        const first = m._dftmul_page_digits(this.run, operand) / 4;
        return m.HEAP32.slice(first, first + m._dftmul_page_length(this.run, operand));
      });
      const turn = m._dftmul_page_turn(this.run);
      return {outcome, text, n, v, digits, turn, product, carried: this.carried()};
    }

    string(at, size) {
      return this.decoder.decode(this.module.HEAPU8.subarray(at, at + size));
    }

    // The core's 64-bit integers as numbers: each is below 2^53 in
    // magnitude, so the number is exact.
    integers(at, count) {
      const words = this.module.HEAP32;
      const first = at / 4;
      const values = [];
      for (let i = 0; i < count; ++i) {
        values.push(words[first + 2 * i + 1] * 4294967296 + (words[first + 2 * i] >>> 0));
      }
      return values;
    }

    // The product as the core carried it (see dftmul_page_carry_steps).
    carried() {
      const m = this.module;
      const steps = m._dftmul_page_carry_steps(this.run);
      return {
        outcome: m._dftmul_page_carry_outcome(this.run),
        steps,
        rounded: this.integers(m._dftmul_page_rounded(this.run), steps),
        carries: this.integers(m._dftmul_page_carries(this.run), steps + 1),
        product: this.string(m._dftmul_page_product_text(this.run),
          m._dftmul_page_product_text_size(this.run)),
        schoolbook: this.string(m._dftmul_page_schoolbook_text(this.run),
          m._dftmul_page_schoolbook_text_size(this.run)),
        exact: m._dftmul_page_product_exact(this.run) !== 0,
      };
    }
  }

  // The transcript's lines and where each block's entries start, found by the
  // headers the core writes.
  function transcriptLines(text, n) {
    const all = text.split('\n');
    const find = (test, from) => {
      for (let i = from; i < all.length; ++i) {
        if (test(all[i])) {
          return i + 1;
        }
      }
      throw new Error(`dftmul: Block fehlt in der Ausgabe ab Zeile ${from}`);
    };
    const roots = find((line) => line === `${n}.Einheitswurzel:`, 0);
    const spectrum1 = find((line) => line.startsWith('DFT des Vektors '), roots + n);
    const spectrum2 = find((line) => line.startsWith('DFT des Vektors '), spectrum1 + n);
    const product = find((line) => line.startsWith('DFT Multiplikation mit den Vektoren '),
      spectrum2 + n);
    const inverse = find((line) => line === 'Inverse DFT', product + n);
    const coefficients = find((line) => line === 'Ergebnis Polynom', inverse + n);
    // The product block's first step, if the block is there.
    const heading = all.indexOf(PRODUCT_HEADING, coefficients + n);
    const block = heading < 0 ? -1 : heading + 1;
    return {all, roots, spectrum1, spectrum2, product, inverse, coefficients, block,
      text: (index) => all[index]};
  }

  const PRODUCT_HEADING = 'Produkt (Koeffizienten gerundet, Uebertrag von Stelle zu Stelle)';

  // sum_{i+j=k} a_i b_j, schoolbook, exact (at most 64 * 81 per entry).
  function convolution(a, b, n) {
    const c = new Array(n).fill(0);
    for (let i = 0; i < a.length; ++i) {
      for (let j = 0; j < b.length && i + j < n; ++j) {
        c[i + j] += a[i] * b[j];
      }
    }
    return c;
  }

  function digitsToBigInt(digits) {
    let value = 0n;
    for (let j = digits.length - 1; j >= 0; --j) {
      value = value * 10n + BigInt(digits[j]);
    }
    return value;
  }

  // The steps of the product block, from the core's rounded coefficients
  // and carries: step k adds the carry into place k to the rounded
  // coefficient k and keeps the last digit; past the last coefficient a
  // positive carry gives one more digit per step, and a negative one ends in
  // a step of its own that makes the product negative. The block has one
  // line per step, in this order.
  function carrySteps(carried, n) {
    const steps = [];
    for (let k = 0; k < carried.steps; ++k) {
      const total = carried.rounded[k] + carried.carries[k];
      steps.push({k, rounded: carried.rounded[k], carryIn: carried.carries[k], total,
        digit: total - 10 * carried.carries[k + 1], carryOut: carried.carries[k + 1]});
    }
    if (carried.outcome !== CARRY.unroundable) {
      let carry = carried.carries[carried.steps];
      for (let k = n; carry > 0; ++k) {
        steps.push({k, rounded: null, carryIn: carry, total: carry, digit: carry % 10,
          carryOut: Math.floor(carry / 10)});
        carry = Math.floor(carry / 10);
      }
      if (carry < 0) {
        steps.push({k: n, negative: true, carryIn: carry});
      }
    }
    // Places above the product's first digit hold its leading zeros.
    const digits = carried.outcome === CARRY.complete ? carried.product.length : Infinity;
    for (const step of steps) {
      step.leading = step.k >= digits;
    }
    return steps;
  }

  const $ = (id) => document.getElementById(id);

  // Marks of one picture: one tab stop per picture, arrow keys, Home and End
  // move between its marks; focusing or pointing at a mark shows its
  // transcript line below the picture and highlights it in the transcript.
  class Navigation {
    constructor(svg, output, page) {
      this.svg = svg;
      this.output = output;
      this.page = page;
      this.marks = [];
      this.current = 0;
      svg.addEventListener('focusin', (event) => this.select(this.indexOf(event.target)));
      svg.addEventListener('pointerover', (event) => this.select(this.indexOf(event.target)));
      svg.addEventListener('keydown', (event) => this.key(event));
    }

    indexOf(node) {
      return node && node.dataset && node.dataset.index !== undefined
        ? Number(node.dataset.index) : -1;
    }

    set(marks) {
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

  class Page {
    constructor(core) {
      this.core = core;
      this.fields = {m1: $('m1'), m2: $('m2'), turn: $('two-pi'), product: $('product')};
      this.transcript = $('transcript');
      this.text = '';
      this.lineStarts = [];
      this.result = null;
      this.pictures = {};
      for (const id of ['roots', 'spectrum1', 'spectrum2', 'spectrum-product', 'coefficients',
        'carries']) {
        const svg = $(id);
        this.pictures[id] = new Navigation(svg, document.querySelector(`output[for="${id}"]`),
          this);
      }
      this.offerFeatures();
      for (const field of [this.fields.m1, this.fields.m2, this.fields.turn]) {
        field.addEventListener('input', (event) => this.update(event));
      }
      this.fields.product.addEventListener('change', (event) => this.update(event));
      // A suggested turn goes into the field as if typed there.
      for (const button of document.querySelectorAll('button[data-turn]')) {
        button.addEventListener('click', (event) => {
          this.fields.turn.value = button.dataset.turn;
          this.update(event);
        });
      }
      $('operands').addEventListener('submit', (event) => event.preventDefault());
      let pending = false;
      window.addEventListener('resize', () => {
        if (!pending) {
          pending = true;
          requestAnimationFrame(() => {
            pending = false;
            this.draw();
          });
        }
      });
      this.update(null);
    }

    // Controls the core cannot serve yet stay visible but disabled, saying so.
    offerFeatures() {
      this.fields.turn.value = String(this.core.defaultTurn);
      if ((this.core.features & FEATURE.turn) === 0) {
        this.fields.turn.disabled = true;
        for (const button of document.querySelectorAll('button[data-turn]')) {
          button.disabled = true;
        }
        this.note('two-pi', `Dieser Rechenkern kennt nur die volle Umdrehung ` +
          `${this.core.defaultTurn}.`);
      }
      if ((this.core.features & FEATURE.product) === 0) {
        this.fields.product.disabled = true;
        this.note('product', 'Dieser Rechenkern gibt keinen Produktblock aus.');
      }
    }

    note(id, text) {
      const node = $(`${id}-message`);
      node.textContent = text;
      node.classList.add('note');
    }

    message(id, text) {
      const node = $(`${id}-message`);
      node.textContent = text;
      node.classList.remove('note');
      const field = id === 'two-pi' ? this.fields.turn : this.fields[id];
      if (field) {
        field.setAttribute('aria-invalid', text ? 'true' : 'false');
      }
    }

    update(event) {
      const started = event ? event.timeStamp : performance.now();
      const turn = this.fields.turn.disabled ? String(this.core.defaultTurn)
        : this.fields.turn.value;
      const product = this.fields.product.checked && !this.fields.product.disabled;
      const result = this.core.compute(this.fields.m1.value, this.fields.m2.value, turn, product);
      const outcome = result.outcome;

      // One message line per refused field, in the order m1, m2, turn, as
      // the core wrote them.
      const messages = outcome !== 0 ? result.text.split('\n') : [];
      let next = 0;
      for (const [id, refused] of [['m1', OUTCOME.m1Refused], ['m2', OUTCOME.m2Refused],
        ['two-pi', OUTCOME.turnRefused]]) {
        this.message(id, (outcome & refused) !== 0 ? messages[next++] : '');
      }

      if (outcome !== 0) {
        this.result = null;
        this.showTranscript('');
        $('pictures').hidden = true;
        const wanted = [];
        if ((outcome & (OUTCOME.m1Empty | OUTCOME.m2Empty)) !== 0) {
          wanted.push('Beide Felder brauchen eine Zahl.');
        }
        if ((outcome & OUTCOME.turnEmpty) !== 0) {
          wanted.push('Die volle Umdrehung braucht einen Wert.');
        }
        $('status').textContent = wanted.join(' ');
        return;
      }
      this.result = result;
      this.lines = transcriptLines(result.text, result.n);
      this.exact = convolution(result.digits[0], result.digits[1], result.n);
      $('pictures').hidden = false;
      this.draw();
      this.showTranscript(result.text);
      const elapsed = performance.now() - started;
      $('status').textContent = `N = ${result.n}, berechnet und gezeichnet in ` +
        `${elapsed.toFixed(1).replace('.', ',')} ms`;
      window.dftmulPage.last = {n: result.n, milliseconds: elapsed};
    }

    // The transcript as one text: with N = 128 a node per line would cost
    // more to lay out than all the pictures. A highlighted line is cut out
    // into a span of its own; the text of the <pre> stays the transcript.
    showTranscript(text) {
      this.text = text;
      this.lineStarts = [0];
      for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
        this.lineStarts.push(at + 1);
      }
      this.transcript.textContent = text;
    }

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
    }

    draw() {
      const result = this.result;
      if (!result) {
        return;
      }
      const lines = this.lines;
      // Every width is read before anything is drawn: a read after a change
      // would make the browser lay the page out again each time.
      const widths = {};
      for (const id of ['roots', 'spectrum1', 'spectrum2', 'spectrum-product']) {
        widths[id] = $(id).parentElement.clientWidth;
      }
      const scrollWidth = $('coefficients').parentElement.parentElement.clientWidth;
      const width = (id) => widths[id];
      const roots = Pictures.drawRoots($('roots'), width('roots'), result, lines);
      this.pictures.roots.set(roots.marks);
      const planes = [['spectrum1', 'spectrum1Re', 'spectrum1Im', lines.spectrum1],
        ['spectrum2', 'spectrum2Re', 'spectrum2Im', lines.spectrum2],
        ['spectrum-product', 'productRe', 'productIm', lines.product]];
      for (const [id, re, im, first] of planes) {
        const drawn = Pictures.drawComplexPlane($(id), width(id), result.v[re], result.v[im],
          result.n, lines, first);
        this.pictures[id].set(drawn.marks);
      }
      const coefficients = Pictures.drawCoefficients($('coefficients'), scrollWidth, result,
        this.exact, lines);
      this.pictures.coefficients.set(coefficients.marks);

      const steps = carrySteps(result.carried, result.n);
      const carries = Pictures.drawCarries($('carries'), scrollWidth, steps,
        (step, index) => this.carryLine(step, index));
      this.pictures.carries.set(carries.marks);
      const carried = result.carried;
      const m1 = digitsToBigInt(result.digits[0]);
      const m2 = digitsToBigInt(result.digits[1]);
      const check = $('product-check');
      const product = carried.outcome === CARRY.unroundable ? 'keines' : carried.product;
      check.textContent = `Produkt: ${product}; Probe (Schulmethode): ${m1} · ${m2} = ` +
        `${carried.schoolbook}, ${carried.exact ? 'stimmt' : 'stimmt nicht'}`;
      check.classList.toggle('wrong', !carried.exact);
    }

    // What a step of the carries shows: its line of the product block, or
    // without the block its coefficient's line and the step in words.
    carryLine(step, index) {
      const lines = this.lines;
      if (lines.block >= 0) {
        const line = lines.block + index;
        return {text: lines.text(line), line};
      }
      if (step.negative) {
        return {text: `Übertrag ${step.carryIn} nach der letzten Stelle: das Produkt ist negativ`,
          line: -1};
      }
      const words = (step.rounded === null ? `Übertrag ${step.carryIn}`
        : `gerundet ${step.rounded} + Übertrag ${step.carryIn} = ${step.total}`) +
        `: Ziffer ${step.digit}, Übertrag ${step.carryOut}`;
      if (step.k >= this.result.n) {
        return {text: words, line: -1};
      }
      const line = lines.coefficients + step.k;
      return {text: `${lines.text(line)}\n${words}`, line};
    }
  }

  window.dftmulPage = {ready: false, last: null};
  createDftmulCore().then((module) => {
    window.dftmulPage.page = new Page(new Core(module));
    window.dftmulPage.ready = true;
  }, (error) => {
    $('status').textContent = 'Der Rechenkern ließ sich nicht laden.';
    console.error(error);
  });
})();
