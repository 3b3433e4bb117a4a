'use strict';
// The page: reads the fields, runs the program's own core (dftmul_core.wasm,
// the same C++ as the console program) and shows its transcript and the
// pictures drawn from its doubles. Nothing here formats a number of the
// transcript: the text comes from the core.

(() => {
  // The vectors of a run, in the order of PageVector in src/web/page.h.
  const VECTORS = ['rootCos', 'rootSin', 'spectrum1Re', 'spectrum1Im', 'spectrum2Re',
    'spectrum2Im', 'productRe', 'productIm', 'cosPart', 'sinPart', 'coefficients'];
  // PageOutcome and PageFeature of src/web/page.h.
  const OUTCOME = {m1Empty: 1, m1Refused: 2, m2Empty: 4, m2Refused: 8, turnUnknown: 16,
    productUnknown: 32};
  const FEATURE = {turn: 1, product: 2};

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

    // The field texts go in as the bytes a terminal would send (UTF-8).
    compute(field1, field2, turn, product) {
      const m = this.module;
      const bytes1 = this.encoder.encode(field1);
      const bytes2 = this.encoder.encode(field2);
      const at1 = m._malloc(bytes1.length + 1);
      const at2 = m._malloc(bytes2.length + 1);
      m.HEAPU8.set(bytes1, at1);
      m.HEAPU8.set(bytes2, at2);
      const outcome = m._dftmul_page_run(this.run, at1, bytes1.length, at2, bytes2.length, turn,
        product ? 1 : 0);
      m._free(at1);
      m._free(at2);
      const textAt = m._dftmul_page_text(this.run);
      const text = this.decoder.decode(
        m.HEAPU8.subarray(textAt, textAt + m._dftmul_page_text_size(this.run)));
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
      return {outcome, text, n, v, digits, turn, product};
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
    return {all, roots, spectrum1, spectrum2, product, inverse, coefficients,
      text: (index) => all[index]};
  }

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

  // The coefficients rounded to whole numbers and carried from position 0
  // up; past the last coefficient only the carry is left to write out.
  function carrySteps(coefficients, exactDigits) {
    const steps = [];
    let carry = 0n;
    for (let k = 0; k < coefficients.length || carry !== 0n; ++k) {
      const rounded = k < coefficients.length ? BigInt(Math.round(coefficients[k])) : 0n;
      const total = rounded + carry;
      const digit = ((total % 10n) + 10n) % 10n;
      const carryOut = (total - digit) / 10n;
      steps.push({rounded, carryIn: carry, total, digit, carryOut, leading: k >= exactDigits});
      carry = carryOut;
    }
    let count = steps.length;
    while (count > 1 && steps[count - 1].digit === 0n) {
      --count;
    }
    return steps.slice(0, count);
  }

  // A decimal number as --two-pi takes it: digits with an optional point and
  // exponent, positive and finite. JavaScript's Number() of such text is
  // correctly rounded, as the console's conversion is.
  const TURN_SYNTAX = /^(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$/;
  function parseTurn(text) {
    const trimmed = text.trim();
    if (!TURN_SYNTAX.test(trimmed)) {
      return NaN;
    }
    const value = Number(trimmed);
    return value > 0 && Number.isFinite(value) ? value : NaN;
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
      this.lineNodes = [];
      this.highlighted = null;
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
      let turn = this.core.defaultTurn;
      let turnRefused = false;
      if ((this.core.features & FEATURE.turn) !== 0) {
        turn = parseTurn(this.fields.turn.value);
        turnRefused = Number.isNaN(turn);
        this.message('two-pi', turnRefused
          ? `dftmul: "${this.fields.turn.value}" ist keine gültige volle Umdrehung; erlaubt ` +
            'sind positive Dezimalzahlen wie 6.28318' : '');
      }
      const product = this.fields.product.checked && !this.fields.product.disabled;
      // A refused turn is not handed to the core; the fields then wait.
      const result = turnRefused ? null
        : this.core.compute(this.fields.m1.value, this.fields.m2.value, turn, product);
      const outcome = result ? result.outcome : 0;

      // One message line per refused field, m1 first, as the core wrote them.
      const messages = outcome !== 0 ? result.text.split('\n') : [];
      const refused1 = (outcome & OUTCOME.m1Refused) !== 0;
      const refused2 = (outcome & OUTCOME.m2Refused) !== 0;
      this.message('m1', refused1 ? messages[0] : '');
      this.message('m2', refused2 ? messages[refused1 ? 1 : 0] : '');

      if (!result || outcome !== 0) {
        this.result = null;
        this.showTranscript('');
        $('pictures').hidden = true;
        const empty = (outcome & (OUTCOME.m1Empty | OUTCOME.m2Empty)) !== 0;
        $('status').textContent = empty ? 'Beide Felder brauchen eine Zahl.' : '';
        return;
      }
      this.result = result;
      this.lines = transcriptLines(result.text, result.n);
      this.exact = convolution(result.digits[0], result.digits[1], result.n);
      this.exactProduct = digitsToBigInt(result.digits[0]) * digitsToBigInt(result.digits[1]);
      $('pictures').hidden = false;
      this.draw();
      this.showTranscript(result.text);
      const elapsed = performance.now() - started;
      $('status').textContent = `N = ${result.n}, berechnet und gezeichnet in ` +
        `${elapsed.toFixed(1).replace('.', ',')} ms`;
      window.dftmulPage.last = {n: result.n, milliseconds: elapsed};
    }

    // One span per line, so that a line can be highlighted; the text of the
    // <pre> stays exactly the transcript.
    showTranscript(text) {
      this.highlighted = null;
      const lines = text.split('\n');
      const fragment = document.createDocumentFragment();
      this.lineNodes = [];
      for (let i = 0; i < lines.length; ++i) {
        const last = i === lines.length - 1;
        if (last && lines[i] === '') {
          break;
        }
        const span = document.createElement('span');
        span.textContent = last ? lines[i] : `${lines[i]}\n`;
        fragment.appendChild(span);
        this.lineNodes.push(span);
      }
      this.transcript.replaceChildren(fragment);
    }

    highlight(line) {
      if (this.highlighted) {
        this.highlighted.classList.remove('selected');
      }
      this.highlighted = line >= 0 ? this.lineNodes[line] : null;
      if (this.highlighted) {
        this.highlighted.classList.add('selected');
      }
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

      const exactText = this.exactProduct.toString();
      const steps = carrySteps(result.v.coefficients, exactText.length);
      const carries = Pictures.drawCarries($('carries'), scrollWidth, steps, {
        coefficients: lines.coefficients,
        text: (index) => (index - lines.coefficients < result.n ? lines.text(index) : ''),
      });
      this.pictures.carries.set(carries.marks);
      const carried = steps.map((step) => String(step.digit)).reverse().join('');
      const m1 = digitsToBigInt(result.digits[0]);
      const m2 = digitsToBigInt(result.digits[1]);
      const check = $('product-check');
      const right = carried === exactText;
      check.textContent = right
        ? `Produkt ${carried} = ${m1} · ${m2}, richtig`
        : `Produkt ${carried} ≠ ${m1} · ${m2} = ${exactText}, falsch`;
      check.classList.toggle('wrong', !right);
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
