'use strict';
// The page: reads the fields, runs the program's own core (the WebAssembly
// inside dftmul_core.js, the same C++ as the console program) and shows its
// transcript and the pictures drawn from its doubles. Nothing here formats a
// number of the transcript: the text comes from the core. Every other text
// comes from texts.js.

(() => {
  // The vectors of a run, in the order of PageVector in src/web/page.h.
  const VECTORS = ['rootCos', 'rootSin', 'spectrum1Re', 'spectrum1Im', 'spectrum2Re',
    'spectrum2Im', 'productRe', 'productIm', 'cosPart', 'sinPart', 'coefficients'];
  // PageOutcome, PageFeature and PageCarryOutcome of src/web/page.h.
  const OUTCOME = {m1Empty: 1, m1Refused: 2, m2Empty: 4, m2Refused: 8, turnEmpty: 16,
    turnRefused: 32};
  const FEATURE = {turn: 1, product: 2, fft: 4};
  // PageOption of src/web/page.h: the options of a run.
  const OPTION = {product: 1, fft: 2};
  const CARRY = {complete: 0, negative: 1, unroundable: 2};

  // The parts of a run's explanation (EXPLAINED_PARTS of src/report/transcript.h)
  // and where the page shows each: the digits, N and the padded vectors
  // beside the roots, the inverse and the coefficients beside the
  // coefficients.
  const EXPLAINED_PARTS = 8;
  const EXPLANATIONS = {'roots-explanation': [0, 1, 2], 'spectrum1-explanation': [3],
    'spectrum2-explanation': [4], 'spectrum-product-explanation': [5],
    'coefficients-explanation': [6, 7]};

  // The sizes of the chart of operation counts, N = 2^2 to 2^20, and the
  // largest N a transcript has (64-digit operands).
  const COUNT_LOG2 = {from: 2, to: 20, runs: 7};
  // The timing of one size: the median of MEASUREMENTS batches of calls,
  // each at least BATCH_MS long.
  const MEASUREMENTS = 5;
  const BATCH_MS = 4;
  // The butterflies are drawn up to this N; beyond, 16 stages of lines
  // would not be read.
  const BUTTERFLIES_MAX = 32;

  // The longest field text the core reads (DFTMUL_PAGE_FIELD_LIMIT, in
  // bytes): a longer one is refused before anything is copied or computed,
  // so that a field of millions of characters is answered at once. A field's
  // length in UTF-16 units is at most its length in UTF-8 bytes, so what
  // passes here may still be refused by the core.
  const FIELD_LIMIT = 4096;

  // The exercise mode (?exercise=1&seed=S): the stages a hidden value is
  // chosen from, and how close a typed real must come to the printed one.
  const EXERCISE_STAGES = ['forward1', 'forward2', 'pointwise', 'inverse', 'carry'];
  const EXERCISE_TOLERANCE = 0.0005;
  // The answer key (?key=1&seeds=A-B): at most this many seeds at once, a
  // class's worth and a few printed pages; seeds are 32-bit, as the
  // generator takes them.
  const KEY_ROWS = 200;
  const SEED_LAST = 4294967295;
  // The stages a printed handout can be (&handout=STAGE).
  const HANDOUT_STAGES = ['roots', 'forward', 'pointwise', 'inverse', 'carry'];

  // A small generator of numbers in [0, 1) from a seed: the same exercise
  // for the same seed.
  function seeded(seed) {
    // Neighbouring seeds spread apart first: their first numbers would be
    // alike.
    let state = Math.imul((seed >>> 0) ^ 0x5bd1e995, 0x9e3779b1) >>> 0;
    return () => {
      state = (state + 0x6d2b79f5) >>> 0;
      let x = state;
      x = Math.imul(x ^ (x >>> 15), x | 1);
      x ^= x + Math.imul(x ^ (x >>> 7), x | 61);
      return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
    };
  }

  // The exercise of a seed for a run: the stage and the place the address
  // assigns (assigned.stage and assigned.index, the texts given, or null),
  // each where this run has it, otherwise the seed's choice: an entry from 1
  // to N - 1 (an assigned one may be 0) or a line of the product block. The
  // seed's two numbers are drawn either way, so that an assigned stage
  // leaves the same number to choose the place. Returns the stage, the
  // index, the value asked for (the parts the transcript prints, for a
  // carry the integer), and what was assigned and not taken as [text key,
  // values].
  function chooseExercise(seed, assigned, result) {
    const next = seeded(seed);
    const problems = [];
    let stage = EXERCISE_STAGES[Math.floor(next() * EXERCISE_STAGES.length)];
    if (assigned.stage !== null) {
      if (EXERCISE_STAGES.includes(assigned.stage)) {
        stage = assigned.stage;
      } else {
        problems.push(['exerciseBadStage', {stage: assigned.stage,
          stages: EXERCISE_STAGES.join(', ')}]);
      }
    }
    const steps = result.carried.steps;
    const places = stage === 'carry' ? Math.max(1, steps) : result.n;
    const lowest = stage === 'carry' ? 0 : 1;
    let index = lowest + Math.floor(next() * (places - lowest));
    if (assigned.index !== null) {
      const wanted = /^\d+$/.test(assigned.index) ? Number(assigned.index) : NaN;
      if (wanted < places) {
        index = wanted;
      } else {
        problems.push(['exerciseBadIndex', {index: assigned.index, last: places - 1}]);
      }
    }
    const v = result.v;
    const values = {forward1: () => [v.spectrum1Re[index], v.spectrum1Im[index]],
      forward2: () => [v.spectrum2Re[index], v.spectrum2Im[index]],
      pointwise: () => [v.productRe[index], v.productIm[index]],
      inverse: () => [v.coefficients[index]],
      carry: () => [index < steps ? result.carried.carries[index + 1] : 0]};
    return {stage, index, value: values[stage](), problems};
  }

  // The answer as the transcript prints it: a real "%+.10f", a carry as an
  // integer; each part is what the exercise takes as right.
  function answerTexts(exercise) {
    return exercise.stage === 'carry' ? [String(exercise.value[0])]
      : exercise.value.map((part) => printed(part));
  }

  // The seeds of an answer key, "A-B" or "A" (0 to SEED_LAST, A <= B):
  // {from, to}, or null.
  function seedRange(text) {
    const found = /^\s*(\d{1,10})\s*(?:-\s*(\d{1,10})\s*)?$/.exec(text ?? '');
    if (!found) {
      return null;
    }
    const from = Number(found[1]);
    const to = found[2] === undefined ? from : Number(found[2]);
    return from <= to && to <= SEED_LAST ? {from, to} : null;
  }

  // A typed number: decimal point or comma, a typographic minus, blanks
  // ignored; NaN for anything else.
  function typedNumber(text) {
    const plain = text.replace(/\s+/g, '').replace(/−/g, '-').replace(',', '.');
    return /^[+-]?(\d+\.?\d*|\.\d+)$/.test(plain) ? Number(plain) : NaN;
  }

  // The FFTs whose node values the core gives (PageFftTransform of
  // src/web/page.h): forward m1, forward m2, the inverse's cosine and sine
  // FFTs.
  const FFT_TRANSFORMS = 4;

  // The places of the carries in one printed row: 78 px of labels and 46 px
  // a place stay within the 180 mm of an A4 page.
  const CARRIES_PER_ROW = 12;

  // The sweep of turns: from 6.28 to 6.2832, in `points` turns.
  const SWEEP = {from: 6.28, to: 6.2832, points: 81};

  // 2 pi to the last bit, the turn the side-by-side chart compares with.
  const EXACT_TURN = '6.283185307179586';

  // The core of one page: a run owned through its pointer, and a second one
  // for the same operands under 2 pi.
  class Core {
    constructor(module) {
      this.module = module;
      this.run = module._dftmul_page_new();
      this.reference = module._dftmul_page_new();
      this.features = module._dftmul_page_features();
      this.defaultTurn = module._dftmul_page_default_turn();
      this.encoder = new TextEncoder();
      this.decoder = new TextDecoder('utf-8');
      // The coefficients under 2 pi and the fields and method they are of.
      this.referenceKey = null;
      this.exactTurn = null;
    }

    // Runs the core on the three field texts, as the bytes a terminal would
    // send (UTF-8): it reads them all, the turn as the console reads
    // --two-pi=VALUE. Returns the outcome and the texts of the run, or null
    // with messages for the fields longer than FIELD_LIMIT or that did not
    // fit into the module's memory (it grows as needed, up to its limit).
    call(run, fields, options) {
      const m = this.module;
      const at = [];
      const sizes = [];
      const tooLong = {};
      for (const [name, text] of Object.entries(fields)) {
        let bytes = null;
        if (text.length > FIELD_LIMIT) {
          tooLong[name] = Texts.t('tooLong', {field: name, size: text.length});
          at.push(0);
          sizes.push(0);
          continue;
        }
        try {
          bytes = this.encoder.encode(text);
        } catch (error) {
          // A string longer than an array can hold: RangeError.
        }
        const where = bytes === null ? 0 : m._malloc(bytes.length + 1);
        if (where === 0) {
          tooLong[name] = Texts.t('tooLong', {field: name === 'two-pi' ? Texts.t('turnLabel')
            : name, size: text.length});
        } else {
          m.HEAPU8.set(bytes, where);
        }
        at.push(where);
        sizes.push(bytes === null ? 0 : bytes.length);
      }
      let outcome = null;
      if (Object.keys(tooLong).length === 0) {
        outcome = m._dftmul_page_run(run, at[0], sizes[0], at[1], sizes[1], at[2], sizes[2],
          options);
      }
      at.forEach((where) => where !== 0 && m._free(where));
      return {outcome, tooLong};
    }

    compute(field1, field2, turnField, product, fft) {
      const m = this.module;
      const fields = {m1: field1, m2: field2, 'two-pi': turnField};
      const options = (product ? OPTION.product : 0) | (fft ? OPTION.fft : 0);
      const {outcome, tooLong} = this.call(this.run, fields, options);
      if (outcome === null) {
        return {outcome: -1, messages: tooLong};
      }
      const text = this.string(m._dftmul_page_text(this.run), m._dftmul_page_text_size(this.run));
      if (outcome !== 0) {
        // One message line per refused field, in the order m1, m2, turn.
        const lines = text.split('\n');
        const messages = {};
        let next = 0;
        for (const [id, refused] of [['m1', OUTCOME.m1Refused], ['m2', OUTCOME.m2Refused],
          ['two-pi', OUTCOME.turnRefused]]) {
          if ((outcome & refused) !== 0) {
            messages[id] = fieldMessage(lines[next++]);
          }
        }
        return {outcome, text, messages};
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
      // The FFT's node values: both forward transforms and the inverse's two.
      const nodes = [];
      const columns = Math.round(Math.log2(n)) + 1;
      for (let transform = 0; transform < FFT_TRANSFORMS; ++transform) {
        const first = m._dftmul_page_fft_nodes(this.run, transform) / 8;
        nodes.push(m.HEAPF64.slice(first, first + 2 * n * columns));
      }
      const carried = this.carried();
      const explanations = [];
      for (let part = 0; part < EXPLAINED_PARTS; ++part) {
        explanations.push(this.explain(part));
      }
      // The same operands under 2 pi, by the same method: only their
      // coefficients are kept, and kept while the operands and the method
      // stay (a new turn changes nothing in them).
      const referenceKey = `${field1}\n${field2}\n${fft}`;
      if (this.referenceKey !== referenceKey) {
        this.referenceKey = referenceKey;
        this.exactTurn = null;
        if (this.call(this.reference, {m1: field1, m2: field2, 'two-pi': EXACT_TURN},
          fft ? OPTION.fft : 0).outcome === 0) {
          const first = m._dftmul_page_vector(this.reference,
            VECTORS.indexOf('coefficients')) / 8;
          this.exactTurn = m.HEAPF64.slice(first, first + n);
        }
      }
      const exactTurn = this.exactTurn;
      return {outcome, text, n, v, digits, turn, turnText: turnField.trim(), product, fft,
        carried, explanations, exactTurn, nodes, messages: {}};
    }

    // The console's --explain lines of one part of the last run, without
    // their leading "# ", one line each.
    explain(part) {
      const m = this.module;
      const size = m._dftmul_page_explain(this.run, part);
      const text = this.string(m._dftmul_page_explanation(this.run), size);
      return text.split('\n').filter((line) => line !== '')
        .map((line) => line.replace(/^# ?/, '')).join('\n');
    }

    // The script of dftmul --numpy for the last run, with its options, turn
    // and language.
    numpy() {
      const m = this.module;
      const size = m._dftmul_page_numpy(this.run);
      return this.string(m._dftmul_page_numpy_text(this.run), size);
    }

    // The catalogs' languages, the default first: [{code: 'de', name:
    // 'Deutsch'}, ...].
    languages() {
      const m = this.module;
      return this.string(m._dftmul_page_languages(), m._dftmul_page_languages_size())
        .split('\n').filter((line) => line !== '').map((line) => {
          const [code, name] = line.split('\t');
          return {code, name};
        });
    }

    // For count turns from `from` to `to`, how many coefficients of the last
    // run's operands round wrongly under each (dftmul_page_sweep); null when
    // the core cannot.
    sweep(from, to, count) {
      const m = this.module;
      const where = m._malloc(4 * count);
      if (where === 0) {
        return null;
      }
      try {
        if (m._dftmul_page_sweep(this.run, from, to, count, where) !== count) {
          return null;
        }
        return Array.from(m.HEAP32.subarray(where / 4, where / 4 + count));
      } finally {
        m._free(where);
      }
    }

    // The language of every text the core writes; false for one it lacks.
    setLanguage(name) {
      const bytes = this.encoder.encode(name);
      const where = this.module._malloc(bytes.length + 1);
      if (where === 0) {
        return false;
      }
      this.module.HEAPU8.set(bytes, where);
      const done = this.module._dftmul_page_set_language(where, bytes.length) !== 0;
      this.module._free(where);
      return done;
    }

    // Milliseconds per call of work(), the median of MEASUREMENTS batches,
    // each repeated until it lasts BATCH_MS (the browser's clock may be as
    // coarse as 0.1 ms).
    static time(work) {
      work();
      const medians = [];
      for (let batch = 0; batch < MEASUREMENTS; ++batch) {
        let calls = 0;
        const started = performance.now();
        let elapsed = 0;
        do {
          work();
          ++calls;
          elapsed = performance.now() - started;
        } while (elapsed < BATCH_MS);
        medians.push(elapsed / calls);
      }
      medians.sort((a, b) => a - b);
      return medians[medians.length >> 1];
    }

    // A whole run of the page (every stage and the transcript) on two
    // operands of n/2 nines, direct or by the FFT: milliseconds.
    timeRun(n, fft) {
      const nines = '9'.repeat(n / 2);
      const fields = {m1: nines, m2: nines, 'two-pi': String(this.defaultTurn)};
      const run = this.module._dftmul_page_new();
      try {
        return Core.time(() => this.call(run, fields, fft ? OPTION.fft : 0));
      } finally {
        this.module._dftmul_page_delete(run);
      }
    }

    // The core's long FFT on 2^log2 points, forward and back: milliseconds,
    // or null where the memory could not be had.
    timeLongFft(log2) {
      const m = this.module;
      const timing = m._dftmul_page_timing_new(log2);
      if (timing === 0) {
        return null;
      }
      try {
        return Core.time(() => m._dftmul_page_timing_run(timing));
      } finally {
        m._dftmul_page_timing_delete(timing);
      }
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

  // The transcript's lines and where each block's entries start (the line
  // after its heading), found by the empty lines between the blocks, in any
  // language: the lengths, the roots, both spectra, their product, the
  // inverse, the coefficients and, if there, the product block.
  function transcriptLines(text) {
    const all = text.split('\n');
    const starts = [0];
    all.forEach((line, i) => {
      if (line === '' && i + 1 < all.length) {
        starts.push(i + 1);
      }
    });
    if (starts.length < 7) {
      throw new Error('dftmul: block missing in the transcript');
    }
    const [roots, spectrum1, spectrum2, product, inverse, coefficients] = starts.slice(1, 7)
      .map((first) => first + 1);
    const block = starts.length > 7 ? starts[7] + 1 : -1;
    return {all, roots, spectrum1, spectrum2, product, inverse, coefficients, block,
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

  // A real as the transcript writes it ("%+.10f"): sign, ten decimals, the
  // exact value rounded half to even. toFixed rounds the exact value too, but
  // a tie upwards; a tie at the tenth decimal is a double of the form
  // odd / 2048, and then the even neighbour is taken.
  function printed(value) {
    const sign = value < 0 || Object.is(value, -0) ? '-' : '+';
    const size = Math.abs(value);
    let text = size.toFixed(10);
    const scaled = size * 2048;  // exact: a power of two
    if (Number.isInteger(scaled) && scaled % 2 === 1 && Number(text.at(-1)) % 2 === 1) {
      text = text.slice(0, -1) + String(Number(text.at(-1)) - 1);
    }
    return sign + text;
  }

  // A complex value as the transcript writes an entry.
  function printedComplex(re, im) {
    return `( ${printed(re)} , ${printed(im)}i )`;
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

  // A message of the core about a field, said of the field: without the
  // program's name and the option's, which the page does not have.
  function fieldMessage(text) {
    const message = text.replace(/^dftmul: /, '').replace(/("[^"]*")[^;"]*--two-pi/, '$1');
    return message.charAt(0).toUpperCase() + message.slice(1);
  }

  class Page {
    constructor(core) {
      this.core = core;
      this.fields = {m1: $('m1'), m2: $('m2'), turn: $('two-pi'), product: $('product'),
        fft: $('fft')};
      // The language chosen by the switch or the address (null: the default,
      // German, and no lang= in the address).
      this.language = null;
      // The sweep of turns for the operands it was computed for.
      this.sweep = null;
      // The measured times of the chart of counts, once measured.
      this.times = null;
      this.transcript = $('transcript');
      this.text = '';
      this.lineStarts = [];
      this.result = null;
      this.pictures = {};
      // The exercise mode's state, null without ?exercise=1.
      this.exercise = null;
      // The stage and place an exercise or key address assigns (the texts
      // of stage= and index=, null where not given).
      this.assigned = {stage: null, index: null};
      // The answer key's seeds as given (?key=1&seeds=A-B), null without.
      this.key = null;
      // The stage a printed handout holds (&handout=STAGE as given), null
      // for the whole page.
      this.handout = null;
      // The sum the step button builds: which, which entry, how many terms.
      this.step = {sum: 'spectrum1', k: 1, shown: 0};
      const choices = {spectrum1: 'spectrum1', spectrum2: 'spectrum2', coefficients: 'inverse'};
      for (const id of ['roots', 'spectrum1', 'spectrum2', 'spectrum-product', 'coefficients',
        'turns', 'sweep', 'butterflies', 'counts', 'carries']) {
        const svg = $(id);
        const chosen = choices[id] ? (index) => this.chooseStep(choices[id], index) : null;
        this.pictures[id] = new Navigation(svg, document.querySelector(`output[for="${id}"]`),
          this, chosen);
      }
      this.offerFeatures();
      this.offerLanguages();
      this.readAddress();
      for (const field of [this.fields.m1, this.fields.m2, this.fields.turn]) {
        field.addEventListener('input', (event) => this.update(event));
      }
      this.fields.product.addEventListener('change', (event) => this.update(event));
      this.fields.fft.addEventListener('change', (event) => this.update(event));
      $('lang').addEventListener('change', (event) => {
        this.useLanguage($('lang').value);
        this.update(event);
      });
      $('counts-measure').addEventListener('click', () => this.measure());
      // The script is written when it is first shown or copied after a run,
      // not with every redraw.
      this.script = null;
      $('numpy').addEventListener('toggle', () => this.showScript());
      $('numpy-copy').addEventListener('click', () => this.copyScript());
      window.addEventListener('beforeprint', () => this.drawForPrint());
      $('exercise-form').addEventListener('submit', (event) => {
        event.preventDefault();
        this.checkAnswer();
      });
      // A suggested turn goes into the field as if typed there.
      for (const button of document.querySelectorAll('button[data-turn]')) {
        button.addEventListener('click', (event) => {
          this.fields.turn.value = button.dataset.turn;
          this.update(event);
        });
      }
      $('operands').addEventListener('submit', (event) => event.preventDefault());
      $('step-sum').addEventListener('change', () => this.chooseStep($('step-sum').value,
        Number($('step-entry').value)));
      $('step-entry').addEventListener('input', () => this.chooseStep($('step-sum').value,
        Number($('step-entry').value)));
      $('step-button').addEventListener('click', () => this.advanceStep(1));
      $('step-all').addEventListener('click', () => this.advanceStep(Infinity));
      $('step-restart').addEventListener('click', () => {
        this.step.shown = 0;
        this.drawStep();
      });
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
        this.note('two-pi', Texts.t('turnOnly', {turn: this.core.defaultTurn}));
      }
      if ((this.core.features & FEATURE.product) === 0) {
        this.fields.product.disabled = true;
        this.note('product', Texts.t('noProduct'));
      }
      if ((this.core.features & FEATURE.fft) === 0) {
        this.fields.fft.disabled = true;
        this.note('fft', Texts.t('noFft'));
      }
    }

    // The language switch holds the core's catalogs, each by its own name.
    offerLanguages() {
      const select = $('lang');
      select.replaceChildren();
      for (const {code, name} of this.core.languages()) {
        const option = document.createElement('option');
        option.value = code;
        option.lang = code;
        option.textContent = name;
        select.append(option);
      }
    }

    // Every text in the language named, the page's and the core's (the
    // transcript and messages of the next run); an unknown name is ignored.
    useLanguage(name) {
      if (!this.core.setLanguage(name)) {
        return;
      }
      Texts.use(name);
      this.language = name;
      $('lang').value = name;
      document.documentElement.lang = name;
      Texts.fill(document);
      document.title = Texts.t('title');
      if ($('counts-status').textContent !== '') {
        $('counts-status').textContent = Texts.t('countsMeasured', {runs: MEASUREMENTS});
      }
    }

    // Times the page's runs (N up to 128) and the core's long FFT (N up to
    // 2^20), one size after another, so that the page stays responsive, and
    // draws them into the chart of counts.
    async measure() {
      const button = $('counts-measure');
      button.disabled = true;
      $('counts-status').textContent = Texts.t('countsMeasuring');
      const times = {direct: {}, fft: {}, long: {}};
      const pause = () => new Promise((resolve) => setTimeout(resolve, 0));
      for (let log2 = COUNT_LOG2.from; log2 <= COUNT_LOG2.to; ++log2) {
        const n = 2 ** log2;
        await pause();
        if (log2 <= COUNT_LOG2.runs) {
          times.direct[n] = this.core.timeRun(n, false);
          if ((this.core.features & FEATURE.fft) !== 0) {
            times.fft[n] = this.core.timeRun(n, true);
          }
        }
        const long = this.core.timeLongFft(log2);
        if (long !== null) {
          times.long[n] = long;
        }
      }
      this.times = times;
      $('counts-section').classList.remove('unused');
      $('counts-status').textContent = Texts.t('countsMeasured', {runs: MEASUREMENTS});
      button.disabled = false;
      this.drawCounts();
    }

    // A run given in the address
    // (?m1=..&m2=..&two-pi=..&product=1&fft=1&lang=..) fills the controls.
    readAddress() {
      const given = new URLSearchParams(window.location.search);
      this.assigned = {stage: given.get('stage'), index: given.get('index')};
      this.handout = given.get('handout');
      if (given.get('key') === '1') {
        this.key = {seeds: given.get('seeds') ?? ''};
      } else if (given.get('exercise') === '1') {
        // Without a seed, one of its own, written into the address so that
        // the link gives this exercise again.
        const seed = Number.parseInt(given.get('seed') ?? '', 10);
        this.exercise = {seed: Number.isInteger(seed) && seed >= 0 ? seed
          : Math.floor(Math.random() * 1000000), key: null};
      }
      if (given.has('lang')) {
        this.useLanguage(given.get('lang'));
      }
      if (given.has('fft') && !this.fields.fft.disabled) {
        this.fields.fft.checked = given.get('fft') === '1';
      }
      if (given.has('m1')) {
        this.fields.m1.value = given.get('m1');
      }
      if (given.has('m2')) {
        this.fields.m2.value = given.get('m2');
      }
      if (given.has('two-pi') && !this.fields.turn.disabled) {
        this.fields.turn.value = given.get('two-pi');
      }
      if (given.has('product') && !this.fields.product.disabled) {
        this.fields.product.checked = given.get('product') === '1';
      }
    }

    // The address follows the controls, so that it reproduces the run. A
    // field longer than FIELD_LIMIT is left out: it is refused, and the
    // browser takes seconds over an address of megabytes.
    writeAddress() {
      const address = new URLSearchParams();
      for (const [name, field] of [['m1', this.fields.m1], ['m2', this.fields.m2],
        ['two-pi', this.fields.turn]]) {
        if (field.value.length <= FIELD_LIMIT) {
          address.set(name, field.value);
        }
      }
      if (this.fields.product.checked) {
        address.set('product', '1');
      }
      if (this.language !== null) {
        address.set('lang', this.language);
      }
      if (this.fields.fft.checked) {
        address.set('fft', '1');
      }
      if (this.key) {
        address.set('key', '1');
        address.set('seeds', this.key.seeds);
      } else if (this.exercise) {
        address.set('exercise', '1');
        address.set('seed', String(this.exercise.seed));
      }
      if (this.key || this.exercise) {
        for (const name of ['stage', 'index']) {
          if (this.assigned[name] !== null) {
            address.set(name, this.assigned[name]);
          }
        }
      }
      if (this.handout !== null) {
        address.set('handout', this.handout);
      }
      const search = `?${address}`;
      if (search !== window.location.search) {
        try {
          history.replaceState(null, '', `${window.location.pathname}${search}`);
        } catch (error) {
          // An address too long for the browser (a field of megabytes, which
          // is refused anyway): the address keeps the last one it took.
        }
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
      const fft = this.fields.fft.checked && !this.fields.fft.disabled;
      this.writeAddress();
      const result = this.core.compute(this.fields.m1.value, this.fields.m2.value, turn, product,
        fft);
      const outcome = result.outcome;

      // Every field's message is this input's: one for each refused field,
      // none for the others.
      for (const id of ['m1', 'm2', 'two-pi']) {
        this.message(id, result.messages[id] ?? '');
      }

      this.script = null;
      $('numpy-status').textContent = '';
      if (outcome !== 0) {
        this.result = null;
        this.showTranscript('');
        $('numpy').hidden = true;
        $('pictures').hidden = true;
        const wanted = [];
        if (outcome > 0 && (outcome & (OUTCOME.m1Empty | OUTCOME.m2Empty)) !== 0) {
          wanted.push(Texts.t('bothNeeded'));
        }
        if (outcome > 0 && (outcome & OUTCOME.turnEmpty) !== 0) {
          wanted.push(Texts.t('turnNeeded'));
        }
        $('status').textContent = wanted.join(' ');
        return;
      }
      this.result = result;
      if (this.key) {
        // The teacher's sheet: the key in place of the pictures and the
        // transcript, which would show every answer.
        this.lines = transcriptLines(result.text);
        $('pictures').hidden = true;
        $('transcript-section').hidden = true;
        $('numpy').hidden = true;
        this.showKey(result);
        this.showHandout();
        window.dftmulPage.last = {n: result.n, milliseconds: performance.now() - started};
        return;
      }
      this.prepareExercise(result);
      if (this.exercise && !this.exercise.answered) {
        result.text = this.blanked(result.text);
        result.explanations = result.explanations.map((part) => this.blankedExplanation(part));
      }
      this.lines = transcriptLines(result.text);
      this.exact = convolution(result.digits[0], result.digits[1], result.n);
      this.wrong = this.wronglyRounded(result, this.exact);
      this.step.k = Math.min(this.step.k, result.n - 1);
      this.step.shown = 0;
      $('pictures').hidden = false;
      this.draw();
      this.showTranscript(result.text);
      // The script holds every printed value: not while one is asked for.
      $('numpy').hidden = Boolean(this.exercise && !this.exercise.answered);
      this.showScript();
      const elapsed = performance.now() - started;
      $('status').textContent = Texts.t('status', {n: result.n,
        ms: Pictures.point(elapsed.toFixed(1))});
      window.dftmulPage.last = {n: result.n, milliseconds: elapsed};
    }

    // The exercise of this run (see chooseExercise), and the tries so far,
    // which a new value starts again.
    prepareExercise(result) {
      const exercise = this.exercise;
      if (!exercise) {
        return;
      }
      const {stage, index, value, problems} = chooseExercise(exercise.seed, this.assigned,
        result);
      const key = `${stage} ${index} ${value.join(' ')}`;
      exercise.problems = problems;
      if (key !== exercise.key) {
        Object.assign(exercise, {key, stage, index, value, tries: 0, answered: false});
        $('answer').value = '';
        $('answer-im').value = '';
        $('verdict').textContent = '';
        $('verdict').className = '';
        $('exercise-hint').textContent = '';
        $('exercise-worked').textContent = '';
      }
      this.showExercise();
    }

    // The question of an exercise: its stage and place, for a carry the
    // place's rounded coefficient, and where the "?" stands.
    question(exercise, long) {
      const t = Texts.t;
      const k = exercise.index;
      if (exercise.stage !== 'carry') {
        return t(`${long ? 'exercise' : 'key'}_${exercise.stage}`, {k});
      }
      const carried = this.result.carried;
      const rounded = k < carried.steps ? carried.rounded[k] : '?';
      if (!long) {
        return t('key_carry', {k, rounded});
      }
      return t('exercise_carry', {k, next: k + 1, rounded,
        where: t(this.lines.block >= 0 ? 'carryWhereBlock' : 'carryWherePicture',
          {k, next: k + 1})});
    }

    // The question and the fields of the exercise, in the language in use.
    showExercise() {
      const exercise = this.exercise;
      const t = Texts.t;
      const node = $('exercise');
      node.hidden = false;
      node.dataset.stage = exercise.stage;
      node.dataset.index = String(exercise.index);
      const complex = exercise.value.length === 2;
      $('answer-im').hidden = !complex;
      $('answer-im-label').hidden = !complex;
      $('answer-label').textContent = t(complex ? 'exerciseRe' : 'exerciseValue');
      $('exercise-message').textContent = exercise.problems.map(([text, values]) =>
        t(text, values)).join(' ');
      // The question names where the "?" stands: in the product block when
      // there is one.
      this.lines = transcriptLines(this.result.text);
      $('exercise-question').textContent = this.question(exercise, true);
      $('exercise-tolerance').textContent = t(exercise.stage === 'carry'
        ? 'exerciseWhole' : 'exerciseTolerance', {tolerance: Pictures.point(
          String(EXERCISE_TOLERANCE))});
      $('exercise-teacher').textContent = t('exerciseTeacher', {seed: exercise.seed});
      if (exercise.tries >= 1 && !exercise.answered) {
        $('exercise-hint').textContent = this.hint();
      }
      if (exercise.tries >= 2) {
        $('exercise-worked').textContent = this.workedSum();
      }
    }

    // The answer key of the seeds in the address: per seed its exercise's
    // question and the answer it takes as right, and the student's link.
    showKey(result) {
      const t = Texts.t;
      const section = $('key-section');
      section.hidden = false;
      $('exercise').hidden = true;
      const range = seedRange(this.key.seeds);
      const messages = [];
      const rows = [];
      if (range === null) {
        messages.push(t('keyBadSeeds', {seeds: this.key.seeds, last: SEED_LAST}));
      } else {
        const last = Math.min(range.to, range.from + KEY_ROWS - 1);
        if (last < range.to) {
          messages.push(t('keyTooMany', {seeds: this.key.seeds, count: range.to - range.from + 1,
            rows: KEY_ROWS, from: range.from, to: last}));
        }
        const seen = new Set();
        for (let seed = range.from; seed <= last; ++seed) {
          const exercise = chooseExercise(seed, this.assigned, result);
          for (const [text, values] of exercise.problems) {
            const message = t(text, values);
            if (!seen.has(message)) {
              seen.add(message);
              messages.push(message);
            }
          }
          rows.push(this.keyRow(seed, exercise));
        }
      }
      $('key-message').textContent = messages.join(' ');
      $('key').tBodies[0].replaceChildren(...rows);
      $('key-caption').textContent = t('keyCaption', {tolerance: Pictures.point(
        String(EXERCISE_TOLERANCE))});
    }

    // One row of the key: the seed as the student's link, the question, the
    // answer (a complex one's imaginary part in a cell of its own).
    keyRow(seed, exercise) {
      const row = document.createElement('tr');
      row.dataset.seed = String(seed);
      const cell = (text, className) => {
        const td = document.createElement('td');
        td.textContent = text;
        if (className) {
          td.className = className;
        }
        row.append(td);
        return td;
      };
      const link = document.createElement('a');
      link.href = this.studentLink(seed);
      link.textContent = String(seed);
      cell('', 'seed').append(link);
      cell(this.question(exercise, false), 'question');
      const [re, im] = answerTexts(exercise);
      cell(re, 'answer');
      cell(im ?? '', im === undefined ? '' : 'answer-im');
      return row;
    }

    // The address of a seed's exercise for this run, relative to the page,
    // so that it works opened as a file and from a server alike.
    studentLink(seed) {
      const address = new URLSearchParams();
      for (const [name, field] of [['m1', this.fields.m1], ['m2', this.fields.m2],
        ['two-pi', this.fields.turn]]) {
        address.set(name, field.value);
      }
      if (this.fields.product.checked) {
        address.set('product', '1');
      }
      if (this.fields.fft.checked) {
        address.set('fft', '1');
      }
      if (this.language !== null) {
        address.set('lang', this.language);
      }
      address.set('exercise', '1');
      address.set('seed', String(seed));
      for (const name of ['stage', 'index']) {
        if (this.assigned[name] !== null) {
          address.set(name, this.assigned[name]);
        }
      }
      const file = window.location.pathname.split('/').pop() || 'index.html';
      return `${file}?${address}`;
    }

    // The transcript with the hidden value blanked: its line (a spectrum
    // entry, a product entry, the coefficient and its line of the inverse),
    // or the carry a line of the product block passes on and the next line
    // takes in.
    blanked(text) {
      const {stage, index} = this.exercise;
      const all = text.split('\n');
      const lines = transcriptLines(text);
      const numbers = (line) => line.replace(/[+-]\d+\.\d+/g, '?');
      const first = {forward1: lines.spectrum1, forward2: lines.spectrum2,
        pointwise: lines.product, inverse: lines.coefficients}[stage];
      if (stage === 'inverse') {
        all[lines.inverse + index] = numbers(all[lines.inverse + index]);
        if (lines.block >= 0 && index < this.result.carried.steps) {
          // The product block's line starts with the coefficient.
          all[lines.block + index] = numbers(all[lines.block + index]);
        }
      }
      if (first !== undefined) {
        all[first + index] = numbers(all[first + index]);
      } else if (lines.block >= 0) {
        const line = lines.block + index;
        all[line] = all[line].replace(/-?\d+$/, '?');
        const next = /^(\[\d+\]=[+-]\d+\.\d+)(.*)$/.exec(all[line + 1] ?? '');
        if (next) {
          // The next line's carry and the sum it makes: after its
          // coefficient, the second and third of its integers (rounded,
          // carry, sum, digit, carry on), whatever the words between them.
          let count = 0;
          all[line + 1] = next[1] + next[2].replace(/-?\d+/g, (number) => {
            count += 1;
            return count === 2 || count === 3 ? '?' : number;
          });
        }
      }
      return all.join('\n');
    }

    // An explanation without the hidden value's printed text (a zero is
    // left, being everywhere).
    blankedExplanation(text) {
      const {stage, value} = this.exercise;
      if (stage === 'carry') {
        return text;
      }
      let blanked = text;
      for (const part of value) {
        const shown = printed(part);
        if (!/^[+-]0\.0+$/.test(shown)) {
          blanked = blanked.split(shown).join('?');
        }
      }
      return blanked;
    }

    // Checks the typed answer: right within the tolerance (a carry exactly),
    // else wrong. A field that holds no number is said so and costs no try;
    // the first wrong number brings a hint, the second the worked sum. A
    // right answer shows the value in the transcript and the pictures again.
    checkAnswer() {
      const exercise = this.exercise;
      if (!exercise || !this.result) {
        return;
      }
      const t = Texts.t;
      const fields = [$('answer')];
      if (exercise.value.length === 2) {
        fields.push($('answer-im'));
      }
      const verdict = $('verdict');
      for (const field of [$('answer'), $('answer-im')]) {
        field.removeAttribute('aria-invalid');
      }
      const typed = fields.map((field) => typedNumber(field.value));
      const unread = typed.findIndex((value) => Number.isNaN(value));
      if (unread >= 0) {
        const field = fields[unread];
        const name = $(field.id === 'answer' ? 'answer-label' : 'answer-im-label').textContent;
        field.setAttribute('aria-invalid', 'true');
        verdict.className = 'invalid';
        verdict.textContent = field.value.trim() === '' ? t('exerciseEmpty', {field: name})
          : t('exerciseNotNumber', {field: name, typed: field.value.trim()});
        field.focus();
        return;
      }
      const tolerance = exercise.stage === 'carry' ? 0 : EXERCISE_TOLERANCE;
      const right = typed.every((x, i) => Math.abs(x - exercise.value[i]) <= tolerance);
      verdict.className = right ? 'right' : 'wrong';
      if (right) {
        verdict.textContent = t('exerciseRight', {value: exercise.value.length === 2
          ? printedComplex(...exercise.value) : answerTexts(exercise)[0]});
        $('exercise-hint').textContent = '';
        if (!exercise.answered) {
          exercise.answered = true;
          this.update(null);
        }
        return;
      }
      exercise.tries += 1;
      verdict.textContent = t(exercise.tries >= 2 ? 'exerciseWrongWorked' : 'exerciseWrong');
      $('exercise-hint').textContent = this.hint();
      if (exercise.tries >= 2) {
        $('exercise-worked').textContent = this.workedSum();
      }
    }

    // The roots a sum takes, w[j * k mod N] for j = 0 to count - 1, named.
    rootNames(k, count) {
      const n = this.result.n;
      return Array.from({length: count}, (_, j) => `w[${(j * k) % n}]`).join(', ');
    }

    // What to compute and with which values, without the result: the
    // formula of the stage, the digits or entries and the roots it takes.
    hint() {
      const t = Texts.t;
      const {stage, index: k} = this.exercise;
      const result = this.result;
      const n = result.n;
      if (stage === 'forward1' || stage === 'forward2') {
        const first = stage === 'forward1';
        const digits = result.digits[first ? 0 : 1];
        return t('hintForward', {k, n, name: first ? 'A' : 'B', vector: first ? 'a' : 'b',
          operand: first ? 'm1' : 'm2', last: digits.length - 1, digits: [...digits].join(', '),
          roots: this.rootNames(k, digits.length)});
      }
      if (stage === 'pointwise') {
        return t('hintPointwise', {k});
      }
      if (stage === 'inverse') {
        return t('hintInverse', {k, n, last: n - 1, roots: this.rootNames(k, n)});
      }
      const carried = result.carried;
      return t('hintCarry', {k, rounded: k < carried.steps ? carried.rounded[k] : '?',
        carry: carried.carries[k]});
    }

    // The hidden value worked out with this run's printed numbers, written
    // as the transcript's explanations write: a root or complex entry as
    // "( +re , +imi )", every real factor in brackets, so that no two signs
    // meet, and the indexes of the text beside the picture (j over the
    // digits, m over the product's entries, k the entry asked for).
    workedSum() {
      const t = Texts.t;
      const {stage, index: k} = this.exercise;
      const result = this.result;
      const v = result.v;
      const n = result.n;
      const root = (m) => printedComplex(v.rootCos[m], v.rootSin[m]);
      const factor = (x) => `(${printed(x)})`;
      if (stage === 'forward1' || stage === 'forward2') {
        const first = stage === 'forward1';
        const digits = [...result.digits[first ? 0 : 1]];
        const named = digits.map((digit, j) => `${digit} * w[${(j * k) % n}]`);
        const terms = digits.map((digit, j) => `${digit} * ${root((j * k) % n)}`);
        const re = first ? v.spectrum1Re : v.spectrum2Re;
        const im = first ? v.spectrum1Im : v.spectrum2Im;
        return t('workedForward', {k, name: first ? 'A' : 'B', vector: first ? 'a' : 'b',
          named: named.join(' + '), terms: terms.join(' + '), value: printedComplex(re[k], im[k])});
      }
      if (stage === 'pointwise') {
        const [ar, ai, br, bi] = [v.spectrum1Re[k], v.spectrum1Im[k], v.spectrum2Re[k],
          v.spectrum2Im[k]];
        return t('workedPointwise', {k, a: printedComplex(ar, ai), b: printedComplex(br, bi),
          re: `${factor(ar)} * ${factor(br)} - ${factor(ai)} * ${factor(bi)}`,
          im: `${factor(ar)} * ${factor(bi)} + ${factor(ai)} * ${factor(br)}`,
          value: printedComplex(v.productRe[k], v.productIm[k])});
      }
      if (stage === 'inverse') {
        const cosTerms = [];
        const sinTerms = [];
        for (let m = 0; m < n; ++m) {
          const at = (m * k) % n;
          cosTerms.push(`${factor(v.productRe[m])} * ${factor(v.rootCos[at])}`);
          sinTerms.push(`${factor(v.productIm[m])} * ${factor(v.rootSin[at])}`);
        }
        return t('workedInverse', {k, n, cosTerms: cosTerms.join(' + '),
          sinTerms: sinTerms.join(' + '), cos: printed(v.cosPart[k]), sin: printed(v.sinPart[k]),
          sinFactor: factor(v.sinPart[k]), value: printed(v.coefficients[k])});
      }
      const carried = result.carried;
      const total = carried.rounded[k] + carried.carries[k];
      return t('workedCarry', {k, rounded: carried.rounded[k], carry: carried.carries[k],
        total, digit: total - 10 * carried.carries[k + 1], value: carried.carries[k + 1]});
    }

    // Whether each coefficient rounds to another integer than its exact
    // convolution: the core's rounding, as the product block reports it; a
    // coefficient it could not round, and those after it, by their distance.
    wronglyRounded(result, exact) {
      const carried = result.carried;
      const wrong = [];
      for (let k = 0; k < result.n; ++k) {
        wrong.push(k < carried.steps ? carried.rounded[k] !== exact[k]
          : !(Math.abs(result.v.coefficients[k] - exact[k]) < 0.5));
      }
      return wrong;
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

    // The numpy script of this run, into its section when that is open.
    showScript() {
      if (!this.result || !$('numpy').open) {
        return;
      }
      if (this.script === null) {
        this.script = this.core.numpy();
        $('numpy-script').textContent = this.script;
      }
    }

    // Puts the script on the clipboard. Where the browser offers the page
    // no clipboard (some do not to a page opened as a file) or refuses the
    // write, the script is selected instead, for the reader's own copy
    // command.
    async copyScript() {
      if (!this.result) {
        return;
      }
      this.showScript();
      const status = $('numpy-status');
      try {
        await navigator.clipboard.writeText(this.script);
        status.textContent = Texts.t('numpyCopied');
      } catch (error) {
        const script = $('numpy-script');
        script.focus();
        const range = document.createRange();
        range.selectNodeContents(script);
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        status.textContent = Texts.t('numpySelected');
      }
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
    }

    // The header of a printed page: both operands, the turn, the options
    // and the language.
    showHandout() {
      const t = Texts.t;
      const result = this.result;
      const options = [result.product ? '--product' : '', result.fft ? '--fft' : '',
        this.exercise ? t('handoutExercise', {seed: this.exercise.seed}) : '',
        this.key ? t('handoutKey', {seeds: this.key.seeds}) : '']
        .filter((option) => option !== '');
      $('handout').textContent = t('handout', {m1: this.fields.m1.value.trim(),
        m2: this.fields.m2.value.trim(), turn: result.turnText,
        options: options.length > 0 ? options.join(', ') : t('handoutNoOptions'),
        language: $('lang').selectedOptions[0]?.textContent ?? Texts.language()});
      // Printed only when it shows something.
      $('step').classList.toggle('unused', this.step.shown === 0);
      $('counts-section').classList.toggle('unused', this.times === null);
      // A handout of one stage: its section (for the spectra, its
      // figures), the header and the transcript; an unknown stage prints
      // the whole page, saying so.
      const stage = this.handout;
      const known = stage !== null && HANDOUT_STAGES.includes(stage);
      for (const node of document.querySelectorAll('[data-handout]')) {
        node.classList.toggle('not-handout', known &&
          !node.dataset.handout.split(' ').includes(stage));
      }
      const note = $('handout-note');
      note.hidden = stage === null;
      note.textContent = stage === null ? '' : known
        ? t('handoutOne', {stage: t(`handout_${stage}`)})
        : t('handoutUnknown', {stage, stages: HANDOUT_STAGES.join(', ')});
    }

    // The carries for paper: rows of CARRIES_PER_ROW places, the highest
    // first, so that the rows read as the written number; drawn when the
    // browser is idle (or at once when printing starts), not with each
    // change.
    preparePrint() {
      this.printDrawn = false;
      if (this.printPending) {
        return;
      }
      this.printPending = true;
      const later = window.requestIdleCallback ?? ((work) => setTimeout(work, 50));
      later(() => {
        this.printPending = false;
        this.drawForPrint();
      });
    }

    drawForPrint() {
      if (this.printDrawn || !this.result) {
        return;
      }
      this.printDrawn = true;
      const steps = carrySteps(this.result.carried, this.result.n);
      const rows = [];
      for (let first = 0; first < steps.length; first += CARRIES_PER_ROW) {
        rows.unshift(steps.slice(first, first + CARRIES_PER_ROW));
      }
      const hidden = this.exercise && !this.exercise.answered && this.exercise.stage === 'carry'
        ? this.exercise.index : -1;
      const svgs = rows.map((row) => {
        const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
        Pictures.drawCarries(svg, 0, row.map((step) => ({...step, hidden: step.k === hidden &&
          !step.negative})), () => ({text: '', line: -1}));
        return svg;
      });
      $('carries-print').replaceChildren(...svgs);
    }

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
    }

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
          root: printedComplex(v.rootCos[m], v.rootSin[m])}),
        (stage) => t('butterflyStage', {stage}),
        (column, row) => t(column === 0 ? 'butterflyNodeInput' : 'butterflyNode',
          {stage: column, row: rowName(column, row),
            m1: nodeValue(0, column, row), m2: nodeValue(1, column, row),
            cos: nodeValue(2, column, row), sin: nodeValue(3, column, row)}));
      this.pictures.butterflies.set(drawn.marks);
      $('butterflies-caption').textContent = n <= BUTTERFLIES_MAX ? t('butterfliesCaption')
        : t('butterfliesTooLarge', {n});
    }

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
    }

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
    }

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
    }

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
    }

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
    }

    // The sum the step button builds, chosen in a picture or the controls.
    chooseStep(sum, k) {
      if (!this.result || !Number.isInteger(k) || k < 0 || k >= this.result.n) {
        return;
      }
      if (sum !== this.step.sum || k !== this.step.k) {
        this.step = {sum, k, shown: 0};
        this.drawStep();
      }
    }

    advanceStep(count) {
      if (!this.result) {
        return;
      }
      const terms = this.result.fft ? this.fftWalk().length : this.stepTerms().terms;
      if (this.step.shown >= terms) {
        // The walk ends at the transcript's line; only "Start over" begins
        // again.
        $('step-end').textContent = Texts.t('stepAtEnd');
        return;
      }
      this.step.shown = Math.min(terms, this.step.shown + count);
      this.drawStep();
    }

    // The terms of the chosen sum, added in the core's order (ascending j,
    // each product rounded, then added to the sum), so that a forward sum
    // ends on the very doubles the transcript prints. The inverse sum is
    // drawn as complex terms C[j] conj(w_m) / N: its real part is the
    // coefficient (cosine part plus sine part), its imaginary part the sum
    // the transcript does not print.
    stepTerms() {
      const result = this.result;
      const {sum, k} = this.step;
      const n = result.n;
      const cos = result.v.rootCos;
      const sin = result.v.rootSin;
      const sums = [[0, 0]];
      const labels = [];
      let re = 0;
      let im = 0;
      if (sum === 'inverse') {
        const pRe = result.v.productRe;
        const pIm = result.v.productIm;
        for (let j = 0; j < n; ++j) {
          const m = (j * k) % n;
          re = (pRe[j] * cos[m] + pIm[j] * sin[m]) / n + re;
          im = (pIm[j] * cos[m] - pRe[j] * sin[m]) / n + im;
          sums.push([re, im]);
          labels.push({j, m});
        }
        const target = [result.v.coefficients[k], im];
        return {sums, labels, terms: n, target};
      }
      const operand = sum === 'spectrum1' ? 0 : 1;
      const digits = result.digits[operand];
      for (let j = 0; j < digits.length; ++j) {
        const m = (j * k) % n;
        re = digits[j] * cos[m] + re;
        im = digits[j] * sin[m] + im;
        sums.push([re, im]);
        labels.push({j, m, digit: digits[j]});
      }
      const v = result.v;
      const target = operand === 0 ? [v.spectrum1Re[k], v.spectrum1Im[k]]
        : [v.spectrum2Re[k], v.spectrum2Im[k]];
      return {sums, labels, terms: digits.length, target};
    }

    // Whether the step's sum ends at an exercise's value still to be found.
    stepHidden() {
      const exercise = this.exercise;
      const stages = {spectrum1: 'forward1', spectrum2: 'forward2', inverse: 'inverse'};
      return Boolean(exercise && !exercise.answered && exercise.stage === stages[this.step.sum] &&
        exercise.index === this.step.k);
    }

    // Under the FFT the steps are the butterflies that entry k of the
    // chosen transform depends on, in the order the program runs them; the
    // inverse's coefficient walks the cosine FFT, then the sine FFT. Each
    // step: the transform (an index of result.nodes), the butterfly, and
    // a, b, the root w (conjugated in the inverse), w·b, a + w·b, a − w·b.
    fftWalk() {
      const result = this.result;
      const {sum, k} = this.step;
      const n = result.n;
      const transforms = {spectrum1: [0], spectrum2: [1], inverse: [2, 3]}[sum];
      const walk = [];
      const cos = result.v.rootCos;
      const sin = result.v.rootSin;
      for (const transform of transforms) {
        const nodes = result.nodes[transform];
        // Column c, row r: real part at 2nc + r, imaginary part N later.
        const at = (column, row) => [nodes[2 * n * column + row],
          nodes[2 * n * column + n + row]];
        const sign = transform < 2 ? 1 : -1;
        for (const butterfly of butterfliesOf(n, k)) {
          const a = at(butterfly.stage - 1, butterfly.low);
          const b = at(butterfly.stage - 1, butterfly.high);
          const w = [cos[butterfly.m], sign * sin[butterfly.m]];
          // As the program multiplies: each part rounded as written.
          const wb = [w[0] * b[0] - w[1] * b[1], w[0] * b[1] + w[1] * b[0]];
          walk.push({transform, ...butterfly, a, b, w, wb, plus: at(butterfly.stage, butterfly.low),
            minus: at(butterfly.stage, butterfly.high), last: at(butterfly.stage, k)});
        }
      }
      return walk;
    }

    // The step plane and line under the FFT: the butterfly of the step, a
    // drawn from 0, w·b from a to a + w·b, and − w·b from a to a − w·b; the
    // ring at entry k of the transform's output.
    drawFftStep(width) {
      const t = Texts.t;
      const result = this.result;
      const {sum, k, shown} = this.step;
      const n = result.n;
      const walk = this.fftWalk();
      $('step-caption').textContent = t('stepFftCaption');
      $('step-explanation').textContent = t(sum === 'inverse' ? 'stepFftInverseExplanation'
        : 'stepFftExplanation', {k, n, steps: walk.length, operand: sum === 'spectrum1' ? 'm1'
        : 'm2'});
      const step = walk[Math.max(0, shown - 1)];
      const final = walk.filter((each) => each.transform === step.transform).at(-1);
      const sums = [[0, 0], step.a, step.plus];
      const hidden = this.stepHidden();
      const secret = hidden && step === final && step.transform < 2;
      Pictures.drawStep($('step-plane'), width ?? $('step-plane').parentElement.clientWidth,
        shown === 0 || secret ? [[0, 0]] : sums, shown === 0 || secret ? 0 : 2,
        hidden ? null : final.last, shown === 0 || secret ? null : [step.a, step.minus]);
      const value = (pair) => (secret ? '?' : printedComplex(...pair));
      const lines = this.lines;
      let line = -1;
      let text = t('stepNone');
      if (shown > 0) {
        const names = ['stepFftM1', 'stepFftM2', 'stepFftCos', 'stepFftSin'];
        text = t('stepFftButterfly', {transform: t(names[step.transform]), stage: step.stage,
          low: step.low, high: step.high, m: step.m,
          conj: step.transform >= 2 ? t('stepFftConjugate') : '',
          a: printedComplex(...step.a), b: printedComplex(...step.b),
          w: printedComplex(...step.w), wb: printedComplex(...step.wb),
          plus: value(step.plus), minus: value(step.minus)});
        if (step === final) {
          text += `\n${t('stepFftEntry', {k, value: value(step.last)})}`;
        }
        if (shown === walk.length) {
          if (sum === 'inverse') {
            line = lines.coefficients + k;
            text += `\n${t('stepFftInverseDone', {n, inverse: lines.text(lines.inverse + k),
              line: lines.text(line)})}`;
          } else {
            line = (sum === 'spectrum1' ? lines.spectrum1 : lines.spectrum2) + k;
            text += `\n${t('stepFftDone', {line: lines.text(line)})}`;
          }
        }
        if (n <= BUTTERFLIES_MAX) {
          this.pictures.butterflies.select(butterflyIndex(n, step.stage, step.low));
        }
      }
      $('step-line').textContent = text;
      $('step').classList.toggle('unused', shown === 0);
      $('step-end').textContent = '';
      if (line >= 0) {
        this.highlight(line);
      }
    }

    // width: the picture's room, if already read (a read after the other
    // pictures changed would lay the page out once more).
    drawStep(width) {
      const result = this.result;
      if (!result) {
        return;
      }
      const t = Texts.t;
      const {sum, k, shown} = this.step;
      const n = result.n;
      $('step-sum').value = sum;
      const entry = $('step-entry');
      entry.max = String(n - 1);
      if (Number(entry.value) !== k) {
        entry.value = String(k);
      }
      if (result.fft) {
        this.drawFftStep(width);
        return;
      }
      $('step-caption').textContent = t(sum === 'inverse' ? 'stepInverseCaption'
        : 'stepCaption');
      const {sums, labels, terms, target} = this.stepTerms();
      Pictures.drawStep($('step-plane'), width ?? $('step-plane').parentElement.clientWidth, sums,
        shown, this.stepHidden() ? null : target);
      const operand = sum === 'spectrum1' ? 'm1' : 'm2';
      const names = sum === 'spectrum1' ? {name: 'A', vector: 'a'} : {name: 'B', vector: 'b'};
      $('step-explanation').textContent = sum === 'inverse'
        ? t('stepInverseExplanation', {k, n})
        : t('stepForwardExplanation', {k, n, terms, operand, ...names});
      const lines = this.lines;
      let text;
      let line = -1;
      if (shown === 0) {
        text = t('stepNone');
      } else if (shown < terms) {
        const {j, m, digit} = labels[shown - 1];
        text = t(sum === 'inverse' ? 'stepInverseTerm' : 'stepForwardTerm',
          {j, m, digit, n, vector: names.vector, sum: printedComplex(...sums[shown]),
            root: printedComplex(result.v.rootCos[m], result.v.rootSin[m])});
      } else if (sum === 'inverse') {
        line = lines.coefficients + k;
        text = t('stepInverseDone', {n, inverse: lines.text(lines.inverse + k),
          line: lines.text(line)});
      } else {
        line = (sum === 'spectrum1' ? lines.spectrum1 : lines.spectrum2) + k;
        text = t('stepDone', {terms, line: lines.text(line)});
      }
      $('step-line').textContent = text;
      $('step').classList.toggle('unused', shown === 0);
      $('step-end').textContent = '';
      if (line >= 0) {
        this.highlight(line);
      }
    }
  }

  window.dftmulPage = {ready: false, last: null};
  Texts.fill(document);
  document.title = Texts.t('title');
  createDftmulCore().then((module) => {
    window.dftmulPage.page = new Page(new Core(module));
    window.dftmulPage.ready = true;
  }, (error) => {
    $('status').textContent = Texts.t('coreFailed');
    console.error(error);
  });
})();
