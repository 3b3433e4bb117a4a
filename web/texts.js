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
    intro: 'Zwei ganze Zahlen, multipliziert über die diskrete Fourier-Transformation ihrer ' +
      'Ziffern. Jede Stufe wird mit dem Programm selbst berechnet und genau so ausgegeben wie ' +
      'auf der Konsole.',
    keyboard: 'Tastatur: Tab springt von Feld zu Feld und von Bild zu Bild; in einem Bild ' +
      'wählen die Pfeiltasten, Pos1 und Ende einen Eintrag, dessen Zeile darunter und in der ' +
      'Ausgabe erscheint. Ein gewählter Eintrag eines Spektrums oder Koeffizient wird zur ' +
      'Summe, die „Schritt“ Summand für Summand aufbaut.',
    m1Hint: 'Multiplikand',
    m2Hint: 'Multiplikator',
    turnLabel: 'volle Umdrehung',
    turnPresets: 'Vorschläge für die volle Umdrehung',
    turnExact: '2π genau',
    turnExactLabel: '2π auf das letzte Bit: 6.283185307179586',
    productLabel: 'Produktblock',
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
    rootsExplanation: 'N = {n}, doppelt so lang wie die längere aufgefüllte Zahl ({length} ' +
      'Ziffern). Die volle Umdrehung {turn} gibt den Winkelschritt {step}; w_k = cos θ_k + ' +
      'i · sin θ_k mit θ_k = k Schritte.',

    spectraHeading: 'Spektren',
    spectrum1Title: 'Spektrum von m1 in der komplexen Ebene',
    spectrum2Title: 'Spektrum von m2 in der komplexen Ebene',
    spectrumProductTitle: 'Produkt der beiden Spektren in der komplexen Ebene',
    spectrum1Caption: 'Die DFT der Ziffern von m1: Eintrag k ist die Summe der Ziffern d_j mal ' +
      'w mit Index j·k mod N, ein Punkt der komplexen Ebene.',
    spectrum2Caption: 'Die DFT der Ziffern von m2, ebenso berechnet.',
    spectrumProductCaption: 'Beide Spektren Eintrag für Eintrag komplex multipliziert: das ' +
      'Spektrum des Produkts der beiden Ziffernpolynome.',
    spectrum1Explanation: 'Die Ziffern von m1, die niedrigste zuerst, auf N = {n} aufgefüllt: ' +
      '[{digits}]. Jeder der {n} Einträge ist eine Summe von {n} Summanden: {n} × {n} = {work} ' +
      'für die ganze Transformation.',
    spectrum2Explanation: 'Die Ziffern von m2 ebenso: [{digits}].',
    spectrumProductExplanation: 'Eintrag k des Produkts ist Eintrag k von m1 mal Eintrag k von ' +
      'm2; das ist die Faltung der beiden Ziffernvektoren, in die Frequenzen übersetzt.',
    bigPlane: 'Betrag als Wurzel gestaucht',

    coefficientsHeading: 'Koeffizienten',
    coefficientsTitle: 'Koeffizienten des Produktpolynoms neben der exakten Faltung, darunter ' +
      'ihre Abweichung',
    coefficientsCaption: 'Die inverse DFT des Produktspektrums, geteilt durch N, gibt die ' +
      'Koeffizienten des Produktpolynoms (blau). Sie liegen dicht bei der exakten Faltung der ' +
      'Ziffern (grau); darunter ist ihre Abweichung vergrößert gezeichnet, mit dem Band ±½: ' +
      'wer darin liegt, rundet zur exakten Faltung. Ein rot umrandeter Koeffizient rundet falsch.',
    coefficientsExplanation: 'Koeffizient k ist Kosinusteil plus Sinusteil der inversen DFT, ' +
      'zwei reelle Summen über die {n} Einträge des Produktspektrums, geteilt durch {n}. Mit ' +
      'der Umdrehung {turn} runden {wrong} von {n} Koeffizienten falsch.',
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

  const tables = {de};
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

  // Switches to the table of a language; false (and no switch) if there is
  // none.
  function use(language) {
    if (!(language in tables)) {
      return false;
    }
    table = tables[language];
    return true;
  }

  return {t, fill, use, languages: Object.keys(tables)};
})();
