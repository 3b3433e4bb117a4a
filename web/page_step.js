'use strict';
// The step button's walk through one sum and through the FFT's butterflies:
// the page's methods of it, mixed into the page by page.js (see
// page_core.js).

(() => {
  const {BUTTERFLIES_MAX, $, printedComplex, butterfliesOf, butterflyIndex} = Dftmul;

  Dftmul.step = {
    // The sum the step button builds, chosen in a picture or the controls.
    chooseStep(sum, k) {
      if (!this.result || !Number.isInteger(k) || k < 0 || k >= this.result.n) {
        return;
      }
      if (sum !== this.step.sum || k !== this.step.k) {
        this.step = {sum, k, shown: 0};
        this.drawStep();
      }
    },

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
    },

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
      const cos = result.v.rootCosines;
      const sin = result.v.rootSines;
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
    },

    // Whether the step's sum ends at an exercise's value still to be found.
    stepHidden() {
      const exercise = this.exercise;
      const stages = {spectrum1: 'forward1', spectrum2: 'forward2', inverse: 'inverse'};
      return Boolean(exercise && !exercise.answered && exercise.stage === stages[this.step.sum] &&
        exercise.index === this.step.k);
    },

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
      const cos = result.v.rootCosines;
      const sin = result.v.rootSines;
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
    },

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
    },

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
            root: printedComplex(result.v.rootCosines[m], result.v.rootSines[m])});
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
    },
  };
})();
