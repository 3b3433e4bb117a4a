'use strict';
// The page's script, in parts loaded in order by index.html (plain scripts,
// so that the page works opened as a file): this one, the core and what the
// others share; page_exercise.js, page_drawing.js, page_print.js and
// page_step.js, each a part of the page's methods; page.js last, the page
// itself, its controls and address, which takes the parts in and starts.
// The parts share one object, Dftmul, and the names of core_names.js, which
// the build writes from the core's C headers.
//
// The page reads the fields, runs the program's own core (the WebAssembly
// inside dftmul_core.js, the same C++ as the console program) and shows its
// transcript and the pictures drawn from its doubles. Nothing here formats a
// number of the transcript: the text comes from the core. Every other text
// comes from texts.js.

const Dftmul = {};

(() => {
  // The names of src/web/page.h and src/report/transcript.h, written from
  // them by the build (core_names.js): the vectors of a run in the order of
  // PageVector; PageOutcome, PageFeature, PageOption (the options of a run)
  // and PageCarryOutcome; the number of parts of a run's explanation
  // (EXPLAINED_PARTS).
  const {VECTORS, OUTCOME, FEATURE, OPTION, CARRY, EXPLAINED_PARTS} = CoreNames;

  // Where the page shows each part of a run's explanation: the digits, N and
  // the padded vectors beside the roots, the inverse and the coefficients
  // beside the coefficients.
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

  // The FFTs whose node values the core gives (PageFftTransform of
  // src/web/page.h): forward m1, forward m2, the inverse's cosine and sine
  // FFTs.
  const FFT_TRANSFORMS = CoreNames.FFT_TRANSFORMS.length;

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

  // A message of the core about a field, said of the field: without the
  // program's name and the option's, which the page does not have.
  function fieldMessage(text) {
    const message = text.replace(/^dftmul: /, '').replace(/("[^"]*")[^;"]*--two-pi/, '$1');
    return message.charAt(0).toUpperCase() + message.slice(1);
  }

  Object.assign(Dftmul, {OUTCOME, FEATURE, CARRY, EXPLANATIONS, COUNT_LOG2, MEASUREMENTS,
    BUTTERFLIES_MAX, FIELD_LIMIT, CARRIES_PER_ROW, SWEEP, Core, transcriptLines, convolution,
    digitsToBigInt, carrySteps, $, printed, printedComplex});
})();
