'use strict';
// Every text the page shows, in one table per language, looked up by key.
// A text may hold slots {name}, filled from the values given with the key;
// a slot without a value stays as it is, so a missing value shows. The
// transcript itself is not here: it comes from the core, byte for byte.
//
// The page's HTML holds no words of its own: an element with data-text="key"
// gets the text of key, one with data-text-aria-label="key" (or -title) that
// attribute. Another language is one more table of the same keys.

const Texts = (() => {
  const de = {
    title: 'dftmul – Multiplikation über die diskrete Fourier-Transformation',
    intro: 'Zwei ganze Zahlen mit bis zu 64 Ziffern, multipliziert über die diskrete ' +
      'Fourier-Transformation ihrer Ziffern, durch direkte Summen oder die schnelle ' +
      'Transformation (FFT), auf Deutsch oder Englisch. Jede Stufe wird mit dem Programm ' +
      'selbst berechnet, genau so ausgegeben wie auf der Konsole und neben ihrem Bild ' +
      'erklärt; der Produktblock rundet die Koeffizienten zum exakten Produkt.',
    keyboard: 'Tastatur: Tab springt von Feld zu Feld und von Bild zu Bild; in einem Bild ' +
      'wählen die Pfeiltasten, Pos1 und Ende einen Eintrag, dessen Zeile darunter und in der ' +
      'Ausgabe erscheint. Ein gewählter Eintrag eines Spektrums oder Koeffizient wird zur ' +
      'Summe, die „Schritt“ Summand für Summand aufbaut.',
    language: 'Sprache',
    m1Hint: 'Multiplikand',
    m2Hint: 'Multiplikator',
    turnLabel: 'volle Umdrehung',
    turnPresets: 'Vorschläge für die volle Umdrehung',
    turnExact: '2π genau',
    turnExactLabel: '2π auf das letzte Bit: 6.283185307179586',
    productLabel: 'Produktblock',
    fftLabel: 'Transformationen mit der FFT',
    noFft: 'Dieser Rechenkern rechnet nicht mit der FFT.',
    turnOnly: 'Dieser Rechenkern kennt nur die volle Umdrehung {turn}.',
    noProduct: 'Dieser Rechenkern gibt keinen Produktblock aus.',
    bothNeeded: 'Beide Felder brauchen eine Zahl.',
    turnNeeded: 'Die volle Umdrehung braucht einen Wert.',
    tooLong: 'dftmul: das Feld {field} ist mit {size} Zeichen zu lang für diese Seite',
    status: 'N = {n}, berechnet und gezeichnet in {ms} ms',
    coreFailed: 'Der Rechenkern ließ sich nicht laden.',

    rootsHeading: 'Einheitswurzeln',
    rootsTitle: 'Die Einheitswurzeln auf dem Einheitskreis',
    rootsCaption: 'Die Wurzel w_k liegt beim Winkel k mal volle Umdrehung durch N auf dem ' +
      'Einheitskreis. Nach N Schritten sollte sich der Kreis genau schließen; die Lücke zeigt, ' +
      'wie weit das Ende des letzten Schritts davon liegt (mit {turn} statt 2π: {gap}).',

    spectraHeading: 'Spektren',
    spectrum1Title: 'Spektrum von m1 in der komplexen Ebene',
    spectrum2Title: 'Spektrum von m2 in der komplexen Ebene',
    spectrumProductTitle: 'Produkt der beiden Spektren in der komplexen Ebene',
    spectrum1Caption: 'Die DFT der Ziffern von m1: Eintrag k ist die Summe der Ziffern d_j mal ' +
      'w mit Index j·k mod N, ein Punkt der komplexen Ebene.',
    spectrum2Caption: 'Die DFT der Ziffern von m2, ebenso berechnet.',
    spectrumProductCaption: 'Beide Spektren Eintrag für Eintrag komplex multipliziert: das ' +
      'Spektrum des Produkts der beiden Ziffernpolynome.',
    bigPlane: 'Betrag als Wurzel gestaucht',

    coefficientsHeading: 'Koeffizienten',
    coefficientsTitle: 'Koeffizienten des Produktpolynoms neben der exakten Faltung, darunter ' +
      'ihre Abweichung',
    coefficientsCaption: 'Die inverse DFT des Produktspektrums, geteilt durch N, gibt die ' +
      'Koeffizienten des Produktpolynoms (blau). Sie liegen dicht bei der exakten Faltung der ' +
      'Ziffern (grau); darunter ist ihre Abweichung vergrößert gezeichnet, mit dem Band ±½: ' +
      'wer darin liegt, rundet zur exakten Faltung. Ein rot umrandeter Koeffizient rundet falsch.',
    coefficientsWrong: 'Mit der Umdrehung {turn} runden {wrong} von {n} Koeffizienten falsch.',
    deviationAxis: 'Abweichung Koeffizient − exakt, Skala ±{scale}',
    halfBand: '±½',
    halfBandOutside: '±½ reicht über die Skala hinaus',
    coefficientMark: '{line}\nexakt {exact}, Abweichung {deviation}',
    coefficientWrong: '{line}\nexakt {exact}, Abweichung {deviation}, falsch gerundet',

    turnsHeading: 'Umdrehungen nebeneinander',
    turnsTitle: 'Abweichung jedes Koeffizienten von der exakten Faltung unter zwei Umdrehungen',
    turnsCaption: 'Der Betrag der Abweichung jedes Koeffizienten, logarithmisch: unter der ' +
      'Umdrehung {turn} (blau) und unter 2π auf das letzte Bit (grau). Über der Linie ½ rundet ' +
      'ein Koeffizient falsch.',
    turnsExplanation: 'Mit 2π auf das letzte Bit sind die Wurzeln bis auf Rundung echte ' +
      'Einheitswurzeln: die Abweichung ist dann nur noch Rundung der Gleitkommarechnung.',
    turnsInUse: 'Umdrehung {turn}',
    turnsExact: '2π genau',
    turnsMark: 'Koeffizient {k}: Abweichung {deviation} unter {turn}, {exact} unter 2π',

    stepHeading: 'Eine Summe Schritt für Schritt',
    stepTitle: 'Die Summanden einer Summe, Pfeil an Pfeil in der komplexen Ebene',
    stepSum: 'Summe',
    stepSpectrum1: 'Spektrum von m1',
    stepSpectrum2: 'Spektrum von m2',
    stepInverse: 'Koeffizient (inverse DFT)',
    stepEntry: 'Eintrag',
    stepButton: 'Schritt',
    stepAll: 'Alle Summanden',
    stepRestart: 'Von vorn',
    stepCaption: 'Jeder Schritt setzt einen Summanden als Pfeil an die Spitze des vorigen; die ' +
      'Spitze des letzten ist der Eintrag, wie ihn die Ausgabe zeigt.',
    stepForwardExplanation: 'Eintrag {k} des Spektrums von {operand}: die Summe der {terms} ' +
      'Summanden Ziffer d_j mal w mit Index j·{k} mod {n}.',
    stepInverseExplanation: 'Koeffizient {k}: die Summe der {n} Summanden Produkteintrag P_j ' +
      'mal konjugierte Wurzel mit Index j·{k} mod {n}, geteilt durch {n}. Ihr Realteil ist ' +
      'Kosinusteil plus Sinusteil: der Koeffizient. Ihr Imaginärteil, beinahe 0, druckt die ' +
      'Ausgabe nicht.',
    stepNone: 'Noch kein Summand: „Schritt“ setzt den ersten.',
    stepForwardTerm: 'j = {j}: Ziffer {digit} · w{m}, Summe bisher ({re} ; {im})',
    stepInverseTerm: 'j = {j}: P_{j} · konj(w{m}) / {n}, Summe bisher ({re} ; {im})',
    stepDone: 'Alle {terms} Summanden: {line}',
    stepInverseDone: 'Alle {n} Summanden: {inverse} → {line}',

    stepFft: 'Die Ausgabe rechnet hier mit der FFT: die Summe ist die direkte und endet ' +
      'nahe bei ihrer Zeile, nicht unbedingt genau darauf.',

    butterfliesHeading: 'Die FFT: Schmetterlinge',
    butterfliesTitle: 'Datenfluss der FFT: log2 N Stufen zu je N/2 Schmetterlingen',
    butterfliesCaption: 'Die FFT rechnet dieselben Summen in Stufen. Links stehen die Einträge ' +
      'in bitumgekehrter Reihenfolge; jeder Schmetterling nimmt zwei Einträge a und b und ' +
      'gibt a + w·b und a − w·b weiter, w die Wurzel der Tabelle mit dem angeschriebenen ' +
      'Exponenten (Eintrag m der Tabelle). Die Hintransformation nimmt die Wurzeln, die ' +
      'Rücktransformation ihre Konjugierten.',
    butterfliesTooLarge: 'Bei N = {n} zeichnet die Seite die Schmetterlinge nicht; sie ' +
      'zeichnet sie bis N = 32.',
    butterflyStage: 'Stufe {stage}',
    butterflyMark: 'Stufe {stage}, Schmetterling für die Einträge {low} und {high}: ' +
      'Wurzel w{m} = ({cos} ; {sin})',
    countsLine: 'Direkt: N × N = {direct} Terme je Transformation. FFT: (N/2) · log2 N = ' +
      '{butterflies} Schmetterlinge je Transformation.',

    countsHeading: 'Aufwand, wenn N wächst',
    countsTitle: 'Terme der direkten Transformation und Schmetterlinge der FFT bis N = 2^20, ' +
      'darunter gemessene Zeiten',
    countsCaption: 'Oben gezählt: N × N Terme der direkten Transformation und (N/2) · log2 N ' +
      'Schmetterlinge der FFT, logarithmisch. Unten gemessen, in diesem Browser: die Läufe ' +
      'dieser Seite (alle Stufen, direkt und mit der FFT) bis N = 128, und die lange FFT des ' +
      'Rechenkerns (hin und zurück, ohne Aufbau der Wurzeln) bis N = 2^20. Nur was ein Punkt ' +
      'zeigt, ist gemessen.',
    countsMeasure: 'Zeiten messen',
    countsMeasuring: 'Messe …',
    countsMeasured: 'Gemessen: je Größe der Median aus {runs} Messreihen.',
    countsDirect: 'N × N Terme',
    countsFft: '(N/2) · log2 N Schmetterlinge',
    countsTimeDirect: 'Lauf direkt',
    countsTimeFft: 'Lauf mit FFT',
    countsTimeLong: 'lange FFT',
    countsCountAxis: 'Anzahl',
    countsTimeAxis: 'Zeit',
    countsMark: 'N = {n}: {direct} Terme direkt, {butterflies} Schmetterlinge',
    countsTimeMark: 'N = {n}, {what}: {time} gemessen',
    countsNotMeasured: 'noch nicht gemessen',

    carriesHeading: 'Überträge',
    carriesTitle: 'Überträge von den gerundeten Koeffizienten zu den Ziffern des Produkts',
    carriesCaption: 'Jeder Koeffizient wird zur nächsten ganzen Zahl gerundet und der Übertrag ' +
      'der Stelle darunter addiert: die letzte Ziffer bleibt an der Stelle, der Rest geht als ' +
      'Übertrag weiter. Die Stelle 0 steht rechts, wie in der geschriebenen Zahl. Es sind die ' +
      'Schritte des Produktblocks; die Probe vergleicht mit der Schulmethode.',
    carriesExplanation: 'Stelle k bekommt den gerundeten Koeffizienten k und den Übertrag von ' +
      'Stelle k − 1; so wird aus {n} Koeffizienten die Zahl.',
    carriesRounded: 'gerundet',
    carriesCarry: 'Übertrag',
    carriesDigit: 'Ziffer',
    carriesPlace: 'Stelle',
    carriesNegative: 'negativ',
    carryNegativeLine: 'Übertrag {carry} nach der letzten Stelle: das Produkt ist negativ',
    carryStepRounded: 'gerundet {rounded} + Übertrag {carry} = {total}',
    carryStepCarry: 'Übertrag {carry}',
    carryStepDigit: '{step}: Ziffer {digit}, Übertrag {out}',
    checkProduct: 'Produkt: ',
    checkSchoolbook: '; Probe (Schulmethode): {m1} · {m2} = ',
    checkRight: ', stimmt',
    checkWrong: ', stimmt nicht',
    checkNone: 'keines',
    checkDifference: 'Die erste abweichende Ziffer ist markiert (Stelle {place}).',

    transcriptHeading: 'Ausgabe',
    transcriptCaption: 'Was dftmul für diese Zahlen ausgibt, von der ersten Zeile „laenge ' +
      'ist:“ bis zum letzten Koeffizienten, mit dem Produktblock bis zu dessen Ende.',

    gapShort: 'Lücke {size} rad',
    gapOver: 'Überschuss {size} rad',
    gapShortNote: 'rot: was bis 2π fehlt',
    gapOverNote: 'rot: was über 2π hinausgeht',
    gapSteps: '{n} Schritte',
    gapZoom: '{factor}{power}-fach vergrößert',
    decimalPoint: ',',
  };

  const en = {
    title: 'dftmul – multiplication through the discrete Fourier transform',
    intro: 'Two whole numbers of up to 64 digits, multiplied through the discrete Fourier ' +
      'transform of their digits, by the direct sums or the fast transform (FFT), in German or ' +
      'English. Every stage is computed by the program itself, shown exactly as on the ' +
      'console and explained beside its picture; the product block rounds the coefficients ' +
      'to the exact product.',
    keyboard: 'Keyboard: Tab moves from field to field and from picture to picture; in a ' +
      'picture the arrow keys, Home and End choose an entry, whose line appears below it and ' +
      'in the transcript. A chosen spectrum entry or coefficient becomes the sum that “Step” ' +
      'builds term by term.',
    language: 'Language',
    m1Hint: 'multiplicand',
    m2Hint: 'multiplier',
    turnLabel: 'full turn',
    turnPresets: 'Suggestions for the full turn',
    turnExact: '2π exact',
    turnExactLabel: '2π to the last bit: 6.283185307179586',
    productLabel: 'product block',
    fftLabel: 'transforms by the FFT',
    noFft: 'This core does not compute with the FFT.',
    turnOnly: 'This core knows only the full turn {turn}.',
    noProduct: 'This core writes no product block.',
    bothNeeded: 'Both fields need a number.',
    turnNeeded: 'The full turn needs a value.',
    tooLong: 'dftmul: the field {field}, with {size} characters, is too long for this page',
    status: 'N = {n}, computed and drawn in {ms} ms',
    coreFailed: 'The core could not be loaded.',

    rootsHeading: 'Unit roots',
    rootsTitle: 'The unit roots on the unit circle',
    rootsCaption: 'The root w_k lies on the unit circle at the angle k times the full turn ' +
      'over N. After N steps the circle should close exactly; the gap shows how far the end ' +
      'of the last step lies from it (with {turn} instead of 2π: {gap}).',

    spectraHeading: 'Spectra',
    spectrum1Title: 'Spectrum of m1 in the complex plane',
    spectrum2Title: 'Spectrum of m2 in the complex plane',
    spectrumProductTitle: 'Product of the two spectra in the complex plane',
    spectrum1Caption: 'The DFT of the digits of m1: entry k is the sum of the digits d_j times ' +
      'w with index j·k mod N, a point of the complex plane.',
    spectrum2Caption: 'The DFT of the digits of m2, computed the same way.',
    spectrumProductCaption: 'Both spectra multiplied entry by entry as complex numbers: the ' +
      'spectrum of the product of the two digit polynomials.',
    bigPlane: 'modulus compressed as a square root',

    coefficientsHeading: 'Coefficients',
    coefficientsTitle: 'Coefficients of the product polynomial beside the exact convolution, ' +
      'below them their deviation',
    coefficientsCaption: 'The inverse DFT of the product spectrum, divided by N, gives the ' +
      'coefficients of the product polynomial (blue). They lie close to the exact convolution ' +
      'of the digits (grey); below, their deviation is drawn magnified, with the band ±½: ' +
      'inside it a coefficient rounds to the exact convolution. A coefficient outlined in red ' +
      'rounds wrongly.',
    coefficientsWrong: 'With the turn {turn}, {wrong} of {n} coefficients round wrongly.',
    deviationAxis: 'deviation coefficient − exact, scale ±{scale}',
    halfBand: '±½',
    halfBandOutside: '±½ reaches beyond the scale',
    coefficientMark: '{line}\nexact {exact}, deviation {deviation}',
    coefficientWrong: '{line}\nexact {exact}, deviation {deviation}, wrongly rounded',

    turnsHeading: 'Turns side by side',
    turnsTitle: 'Deviation of each coefficient from the exact convolution under two turns',
    turnsCaption: 'The size of each coefficient\'s deviation, logarithmic: under the turn ' +
      '{turn} (blue) and under 2π to the last bit (grey). Above the line ½ a coefficient ' +
      'rounds wrongly.',
    turnsExplanation: 'With 2π to the last bit the roots are true unit roots up to rounding: ' +
      'the deviation is then only the rounding of floating-point arithmetic.',
    turnsInUse: 'turn {turn}',
    turnsExact: '2π exact',
    turnsMark: 'coefficient {k}: deviation {deviation} under {turn}, {exact} under 2π',

    stepHeading: 'One sum step by step',
    stepTitle: 'The terms of a sum, arrow after arrow in the complex plane',
    stepSum: 'sum',
    stepSpectrum1: 'spectrum of m1',
    stepSpectrum2: 'spectrum of m2',
    stepInverse: 'coefficient (inverse DFT)',
    stepEntry: 'entry',
    stepButton: 'Step',
    stepAll: 'All terms',
    stepRestart: 'Start over',
    stepCaption: 'Each step puts one term as an arrow at the tip of the previous one; the tip ' +
      'of the last one is the entry as the transcript shows it.',
    stepForwardExplanation: 'Entry {k} of the spectrum of {operand}: the sum of the {terms} ' +
      'terms digit d_j times w with index j·{k} mod {n}.',
    stepInverseExplanation: 'Coefficient {k}: the sum of the {n} terms product entry P_j ' +
      'times the conjugate root with index j·{k} mod {n}, divided by {n}. Its real part is the ' +
      'cosine part plus the sine part: the coefficient. Its imaginary part, nearly 0, is not ' +
      'printed.',
    stepNone: 'No term yet: “Step” places the first.',
    stepForwardTerm: 'j = {j}: digit {digit} · w{m}, sum so far ({re} ; {im})',
    stepInverseTerm: 'j = {j}: P_{j} · conj(w{m}) / {n}, sum so far ({re} ; {im})',
    stepDone: 'All {terms} terms: {line}',
    stepInverseDone: 'All {n} terms: {inverse} → {line}',
    stepFft: 'The transcript is computed by the FFT here: this sum is the direct one and ends ' +
      'close to its line, not necessarily exactly on it.',

    butterfliesHeading: 'The FFT: butterflies',
    butterfliesTitle: 'Data flow of the FFT: log2 N stages of N/2 butterflies each',
    butterfliesCaption: 'The FFT computes the same sums in stages. On the left the entries ' +
      'stand in bit-reversed order; each butterfly takes two entries a and b and passes on ' +
      'a + w·b and a − w·b, w the table root with the exponent written beside it (entry m of ' +
      'the table). The forward transform takes the roots, the inverse their conjugates.',
    butterfliesTooLarge: 'At N = {n} the page does not draw the butterflies; it draws them ' +
      'up to N = 32.',
    butterflyStage: 'stage {stage}',
    butterflyMark: 'stage {stage}, butterfly of the entries {low} and {high}: root w{m} = ' +
      '({cos} ; {sin})',
    countsLine: 'Direct: N × N = {direct} terms per transform. FFT: (N/2) · log2 N = ' +
      '{butterflies} butterflies per transform.',

    countsHeading: 'Work as N grows',
    countsTitle: 'Terms of the direct transform and butterflies of the FFT up to N = 2^20, ' +
      'below them measured times',
    countsCaption: 'Above, counted: the N × N terms of the direct transform and the ' +
      '(N/2) · log2 N butterflies of the FFT, logarithmic. Below, measured in this browser: ' +
      'this page\'s runs (all stages, direct and by the FFT) up to N = 128, and the core\'s ' +
      'long FFT (forward and back, roots made beforehand) up to N = 2^20. Only what a dot ' +
      'shows is measured.',
    countsMeasure: 'Measure times',
    countsMeasuring: 'Measuring …',
    countsMeasured: 'Measured: per size the median of {runs} batches of calls.',
    countsDirect: 'N × N terms',
    countsFft: '(N/2) · log2 N butterflies',
    countsTimeDirect: 'run, direct',
    countsTimeFft: 'run by FFT',
    countsTimeLong: 'long FFT',
    countsCountAxis: 'count',
    countsTimeAxis: 'time',
    countsMark: 'N = {n}: {direct} terms direct, {butterflies} butterflies',
    countsTimeMark: 'N = {n}, {what}: {time} measured',
    countsNotMeasured: 'not measured yet',

    carriesHeading: 'Carries',
    carriesTitle: 'Carries from the rounded coefficients to the digits of the product',
    carriesCaption: 'Each coefficient is rounded to the nearest whole number and the carry ' +
      'of the place below is added: the last digit stays at the place, the rest goes on as ' +
      'carry. Place 0 is on the right, as in the written number. These are the steps of the ' +
      'product block; the check compares with the schoolbook method.',
    carriesExplanation: 'Place k gets the rounded coefficient k and the carry from place ' +
      'k − 1; so the {n} coefficients become the number.',
    carriesRounded: 'rounded',
    carriesCarry: 'carry',
    carriesDigit: 'digit',
    carriesPlace: 'place',
    carriesNegative: 'negative',
    carryNegativeLine: 'carry {carry} past the last place: the product is negative',
    carryStepRounded: 'rounded {rounded} + carry {carry} = {total}',
    carryStepCarry: 'carry {carry}',
    carryStepDigit: '{step}: digit {digit}, carry {out}',
    checkProduct: 'Product: ',
    checkSchoolbook: '; check (schoolbook method): {m1} · {m2} = ',
    checkRight: ', correct',
    checkWrong: ', wrong',
    checkNone: 'none',
    checkDifference: 'The first differing digit is marked (place {place}).',

    transcriptHeading: 'Transcript',
    transcriptCaption: 'What dftmul prints for these numbers, from the first line “length ' +
      'is:” to the last coefficient, with the product block to its end.',

    gapShort: 'gap {size} rad',
    gapOver: 'excess {size} rad',
    gapShortNote: 'red: what is missing to 2π',
    gapOverNote: 'red: what goes beyond 2π',
    gapSteps: '{n} steps',
    gapZoom: 'magnified {factor}{power} times',
    decimalPoint: '.',
  };

  const tables = {de, en};
  let table = de;

  // The text of key with its slots filled.
  function t(key, values = {}) {
    const text = table[key] ?? de[key];
    if (text === undefined) {
      throw new Error(`dftmul: kein Text für ${key}`);
    }
    return text.replace(/\{(\w+)\}/g, (slot, name) => (name in values ? String(values[name])
      : slot));
  }

  // Fills the texts of the page's elements under root.
  function fill(root) {
    for (const node of root.querySelectorAll('[data-text]')) {
      node.textContent = t(node.dataset.text);
    }
    for (const attribute of ['aria-label', 'title']) {
      const data = `data-text-${attribute}`;
      for (const node of root.querySelectorAll(`[${data}]`)) {
        node.setAttribute(attribute, t(node.getAttribute(data)));
      }
    }
  }

  let current = 'de';

  // Switches to the table of a language. A language of the catalogs that has
  // no table here yet gets the page's own texts in English.
  function use(language) {
    table = tables[language] ?? en;
    current = language;
    return true;
  }

  return {t, fill, use, languages: Object.keys(tables), language: () => current};
})();
