'use strict';
// The page: its controls and address, the run on each change, and the
// parts of page_exercise.js, page_drawing.js, page_print.js and
// page_step.js taken in; it starts the page once the core is loaded (see
// page_core.js).

(() => {
  const {OUTCOME, FEATURE, COUNT_LOG2, MEASUREMENTS, FIELD_LIMIT, Core, transcriptLines,
    convolution, $, printed, Navigation} = Dftmul;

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
  }

  Object.assign(Page.prototype, Dftmul.exercise, Dftmul.drawing, Dftmul.print,
    Dftmul.step);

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
