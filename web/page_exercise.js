'use strict';
// The exercise mode, its answer key and its checks: the page's methods of
// them, mixed into the page by page.js (see page_core.js).

(() => {
  const {transcriptLines, $, printed, printedComplex} = Dftmul;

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

  Object.assign(Dftmul, {HANDOUT_STAGES});

  Dftmul.exercise = {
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
    },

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
    },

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
    },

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
    },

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
    },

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
    },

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
    },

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
    },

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
    },

    // The roots a sum takes, w[j * k mod N] for j = 0 to count - 1, named.
    rootNames(k, count) {
      const n = this.result.n;
      return Array.from({length: count}, (_, j) => `w[${(j * k) % n}]`).join(', ');
    },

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
    },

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
      const root = (m) => printedComplex(v.rootCosines[m], v.rootSines[m]);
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
          cosTerms.push(`${factor(v.productRe[m])} * ${factor(v.rootCosines[at])}`);
          sinTerms.push(`${factor(v.productIm[m])} * ${factor(v.rootSines[at])}`);
        }
        return t('workedInverse', {k, n, cosTerms: cosTerms.join(' + '),
          sinTerms: sinTerms.join(' + '), cos: printed(v.cosPart[k]), sin: printed(v.sinPart[k]),
          sinFactor: factor(v.sinPart[k]), value: printed(v.coefficients[k])});
      }
      const carried = result.carried;
      const total = carried.rounded[k] + carried.carries[k];
      return t('workedCarry', {k, rounded: carried.rounded[k], carry: carried.carries[k],
        total, digit: total - 10 * carried.carries[k + 1], value: carried.carries[k + 1]});
    },
  };
})();
