'use strict';
// The printed page and its handouts: the page's methods of them, mixed into
// the page by page.js (see page_core.js).

(() => {
  const {CARRIES_PER_ROW, carrySteps, $, printed, HANDOUT_STAGES} = Dftmul;

  Dftmul.print = {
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
    },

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
    },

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
    },
  };
})();
