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
    turnExactLabel: '2π genau, auf das letzte Bit: 6.283185307179586',
    productLabel: 'Produktblock',
    fftLabel: 'Transformationen mit der FFT',
    noFft: 'Dieser Rechenkern rechnet nicht mit der FFT.',
    turnOnly: 'Dieser Rechenkern kennt nur die volle Umdrehung {turn}.',
    noProduct: 'Dieser Rechenkern gibt keinen Produktblock aus.',
    bothNeeded: 'Beide Felder brauchen eine Zahl.',
    turnNeeded: 'Die volle Umdrehung braucht einen Wert.',
    tooLong: 'Mit {size} Zeichen ist das Feld {field} zu lang für diese Seite.',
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
      'Spitze des letzten ist der Eintrag, wie ihn die Ausgabe zeigt (rot umringt).',
    stepInverseCaption: 'Jeder Schritt setzt einen Summanden als Pfeil an die Spitze des ' +
      'vorigen. Die Spitze des letzten ist eine komplexe Zahl: ihr Realteil ist der ' +
      'Koeffizient (rot umringt), die Summe aus Kosinusteil und Sinusteil, die die Zeile der ' +
      'inversen DFT einzeln zeigt; ihr Imaginärteil wird nicht ausgegeben.',
    stepForwardExplanation: 'Eintrag {k} des Spektrums von {operand}: {name}[{k}] = Summe ' +
      'über j von {vector}[j] * w[j * {k} mod {n}], {terms} Summanden.',
    stepInverseExplanation: 'Koeffizient [{k}]: die Summe über m von C[m] * ' +
      'konj(w[m * {k} mod {n}]) / {n}, {n} Summanden. Ihr Realteil ist Kosinusteil plus ' +
      'Sinusteil: der Koeffizient. Ihr Imaginärteil, beinahe 0, druckt die Ausgabe nicht.',
    stepNone: 'Noch kein Summand: „Schritt“ setzt den ersten.',
    stepForwardTerm: 'j = {j}: {vector}[{j}] * w[{m}] = {digit} * {root}, Summe bisher {sum}',
    stepInverseTerm: 'm = {j}: C[{j}] * konj(w[{m}]) / {n}, Summe bisher {sum}',
    stepAtEnd: 'Hier endet die Summe: „Schritt“ geht nicht weiter, „Von vorn“ beginnt neu.',
    stepDone: 'Alle {terms} Summanden: {line}',
    stepInverseDone: 'Alle {n} Summanden: {inverse} → {line}',

    stepFftCaption: 'Die Ausgabe rechnet hier mit der FFT: jeder Schritt ist ein ' +
      'Schmetterling, in der Reihenfolge, in der das Programm sie rechnet. Der Pfeil a geht ' +
      'von 0 aus, w·b von a nach a + w·b, gestrichelt −w·b nach a − w·b; der rote Ring ist ' +
      'der Eintrag, bei dem die Schritte enden.',
    stepFftExplanation: 'Eintrag {k} des Spektrums von {operand} mit der FFT: die {steps} ' +
      'Schmetterlinge, von denen er abhängt, Stufe für Stufe.',
    stepFftInverseExplanation: 'Koeffizient {k} mit der FFT: erst die FFT der Realteile von ' +
      'C mit konjugierten Wurzeln (Kosinusteil), dann die von i mal den Imaginärteilen ' +
      '(Sinusteil), je die Schmetterlinge, von denen Eintrag {k} abhängt: {steps} Schritte. ' +
      'Die Realteile der beiden Ergebnisse, geteilt durch {n}, sind die beiden Teile.',
    stepFftM1: 'FFT von m1',
    stepFftM2: 'FFT von m2',
    stepFftCos: 'Kosinus-FFT',
    stepFftSin: 'Sinus-FFT',
    stepFftConjugate: ', konjugiert',
    stepFftButterfly: '{transform}, Stufe {stage}, Zeilen {low} und {high}:\na = {a}\n' +
      'b = {b}\nw[{m}]{conj} = {w}\nw·b = {wb}\na + w·b = {plus}\na − w·b = {minus}',
    stepFftEntry: 'Eintrag {k} nach der letzten Stufe: {value}',
    stepFftDone: 'Die Zeile der Ausgabe: {line}',
    stepFftInverseDone: 'Beide Realteile geteilt durch {n}: {inverse} → {line}',

    butterfliesHeading: 'Die FFT: Schmetterlinge',
    butterfliesTitle: 'Datenfluss der FFT: log2 N Stufen zu je N/2 Schmetterlingen',
    butterfliesCaption: 'Die FFT rechnet dieselben Summen in Stufen. Links stehen die Einträge ' +
      'in bitumgekehrter Reihenfolge; jeder Schmetterling nimmt zwei Einträge a und b und ' +
      'gibt a + w·b und a − w·b weiter, w die Wurzel der Tabelle mit dem angeschriebenen ' +
      'Exponenten (Eintrag m der Tabelle). Die Hintransformation nimmt die Wurzeln, die ' +
      'Rücktransformation ihre Konjugierten. Jeder Punkt zeigt, gewählt oder berührt, seine ' +
      'Werte in den vier FFTs dieses Laufs.',
    butterfliesTooLarge: 'Bei N = {n} zeichnet die Seite die Schmetterlinge nicht; sie ' +
      'zeichnet sie bis N = 32.',
    butterflyStage: 'Stufe {stage}',
    butterflyFirst: 'Stufe {stage}, Schmetterling der Einträge [{input}] und [{inputHigh}] ' +
      '(Zeilen {low} und {high}): Wurzel w[{m}] = {root}',
    butterflyMark: 'Stufe {stage}, Schmetterling der Zeilen {low} und {high}: ' +
      'Wurzel w[{m}] = {root}',
    butterflyLast: 'Stufe {stage}, Schmetterling der Zeilen {low} und {high}, er gibt die ' +
      'Einträge [{low}] und [{high}] aus: Wurzel w[{m}] = {root}',
    butterflyInput: 'Eintrag [{entry}]',
    butterflyOutput: 'Eintrag [{entry}]',
    butterflyRow: 'Zeile {row}',
    butterflyNodeInput: 'Vor Stufe 1, {row}: FFT von m1 {m1}, FFT von m2 {m2}, ' +
      'Kosinus-FFT {cos}, Sinus-FFT {sin}',
    butterflyNode: 'Nach Stufe {stage}, {row}: FFT von m1 {m1}, FFT von m2 {m2}, ' +
      'Kosinus-FFT {cos}, Sinus-FFT {sin}',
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
    checkDifference: 'Markiert ist die erste abweichende Ziffer, von den Einern an gezählt: ' +
      'die Stelle {place}.',
    exerciseHeading: 'Übung',
    exerciseRe: 'Realteil',
    exerciseIm: 'Imaginärteil',
    exerciseValue: 'Wert',
    exerciseCheck: 'Prüfen',
    exercise_forward1: 'Ein Wert fehlt: Eintrag A[{k}] des Spektrums von m1, in der Ausgabe und ' +
      'den Bildern durch „?“ ersetzt. Berechne ihn aus den Ziffern von m1 und den Wurzeln.',
    exercise_forward2: 'Ein Wert fehlt: Eintrag B[{k}] des Spektrums von m2, in der Ausgabe und ' +
      'den Bildern durch „?“ ersetzt. Berechne ihn aus den Ziffern von m2 und den Wurzeln.',
    exercise_pointwise: 'Ein Wert fehlt: Eintrag C[{k}] des Produkts der Spektren, in der ' +
      'Ausgabe und den Bildern durch „?“ ersetzt. Berechne ihn aus A[{k}] und B[{k}].',
    exercise_inverse: 'Ein Wert fehlt: Koeffizient [{k}] des Produktpolynoms (Kosinusteil plus ' +
      'Sinusteil), in der Ausgabe und den Bildern durch „?“ ersetzt, seine Zeile der inversen ' +
      'DFT ebenso. Berechne ihn aus C und den Wurzeln.',
    exercise_carry: 'Ein Wert fehlt: der Übertrag, den die Stelle [{k}] an die Stelle [{next}] ' +
      'weitergibt. Die Stelle [{k}] addiert den Koeffizienten [{k}], gerundet {rounded}, und den ' +
      'Übertrag, den sie bekommt. {where} Berechne ihn.',
    carryWhereBlock: 'Er ist in der Zeile [{k}] des Produktblocks durch „?“ ersetzt (ebenso in ' +
      'der Zeile [{next}], die ihn bekommt) und im Bild der Überträge an der Stelle [{k}].',
    carryWherePicture: 'Er ist im Bild der Überträge an der Stelle [{k}] durch „?“ ersetzt; ' +
      'diese Ausgabe hat keinen Produktblock.',
    exerciseBadStage: 'stage={stage} ist keine Stufe einer Übung ({stages}): die Stufe wählt ' +
      'der Seed.',
    exerciseBadIndex: 'index={index} ist hier keine Stelle dieser Stufe (0 bis {last}): die ' +
      'Stelle wählt der Seed.',
    exerciseTolerance: 'Richtig ist, was höchstens {tolerance} vom ausgegebenen Wert abweicht ' +
      '(Komma oder Punkt). Enter prüft.',
    exerciseWhole: 'Gefragt ist eine ganze Zahl. Enter prüft.',
    exerciseRight: 'Richtig: {value}.',
    exerciseWrong: 'Leider falsch. Ein Hinweis steht darunter; noch ein Versuch?',
    exerciseWrongWorked: 'Leider wieder falsch. So rechnet es sich:',
    exerciseNotNumber: '„{typed}“ im Feld {field}: das ist keine Zahl (Ziffern, ein ' +
      'Dezimalpunkt oder -komma). Das kostet keinen Versuch.',
    exerciseEmpty: 'Das Feld {field} ist leer: das ist keine Zahl (Ziffern, ein Dezimalpunkt ' +
      'oder -komma). Das kostet keinen Versuch.',
    exerciseTeacher: 'Für Lehrende: Jeder Seed ist eine eigene Übung. Mit key=1&seeds=1-30 ' +
      'statt exercise=1&seed={seed} in der Adresse zeigt die Seite den Lösungsbogen und je ' +
      'Seed den Link, den ein Schüler bekommt; stage= und index= legen Stufe und Stelle für ' +
      'alle fest.',
    hintForward: 'Hinweis: {name}[{k}] = Summe über j von {vector}[j] * w[j * {k} mod {n}]. ' +
      'Die Ziffern {vector}[0] bis {vector}[{last}] von {operand}, die Einer zuerst, sind ' +
      '{digits}; die Wurzeln dazu sind der Reihe nach {roots}, aus dem Block der ' +
      'Einheitswurzeln.',
    hintPointwise: 'Hinweis: C[{k}] = A[{k}] * B[{k}] als komplexe Zahlen: (Re A * Re B - ' +
      'Im A * Im B , Re A * Im B + Im A * Re B), mit A[{k}] und B[{k}] aus den Zeilen [{k}] ' +
      'der beiden Spektren.',
    hintInverse: 'Hinweis: Koeffizient [{k}] = Kosinusteil + Sinusteil = (1 / {n}) * Summe ' +
      'über m von Re C[m] * cos[m * {k} mod {n}] + (1 / {n}) * Summe über m von ' +
      'Im C[m] * sin[m * {k} mod {n}], mit C[0] bis C[{last}] aus dem Produkt der Spektren ' +
      'und für m = 0 bis {last} den Wurzeln {roots} aus dem Block der Einheitswurzeln.',
    hintCarry: 'Hinweis: An der Stelle [{k}] ergeben der gerundete Koeffizient {rounded} und ' +
      'der Übertrag {carry}, den sie bekommt, eine Summe. Ihre letzte Ziffer bleibt an der ' +
      'Stelle; weiter geht die Summe durch 10, abgerundet (auch unter 0).',
    workedForward: '{name}[{k}] = {named} = {terms} = {value}',
    workedPointwise: 'C[{k}] = A[{k}] * B[{k}] = {a} * {b} = ({re} , {im}) = {value}',
    workedInverse: 'Kosinusteil = (1 / {n}) * ({cosTerms}) = {cos}; Sinusteil = (1 / {n}) * ' +
      '({sinTerms}) = {sin}; Koeffizient [{k}] = {cos} + {sinFactor} = {value}',
    workedCarry: 'Zeile [{k}]: gerundet {rounded} + Übertrag {carry} = {total}; die Ziffer ' +
      '{digit} bleibt, weiter geht {total} durch 10 abgerundet = {value}',
    key_forward1: 'A[{k}], Eintrag {k} des Spektrums von m1',
    key_forward2: 'B[{k}], Eintrag {k} des Spektrums von m2',
    key_pointwise: 'C[{k}], Eintrag {k} des Produkts der Spektren',
    key_inverse: 'Koeffizient [{k}] des Produktpolynoms',
    key_carry: 'Übertrag der Stelle [{k}] (Koeffizient [{k}], gerundet {rounded})',
    keyHeading: 'Lösungsbogen',
    keyHowTo: 'So verteilt man die Übung: Jeder Schüler bekommt einen Link, einen Seed je ' +
      'Schüler; die Seeds unten sind diese Links (Rechtsklick, Link kopieren). Dieselbe ' +
      'Adresse mit exercise=1&seed=S statt key=1&seeds=… ist die Übung von Seed S. Gedruckt ' +
      'ist diese Seite der Lösungsbogen.',
    keyCaption: 'Je Seed die Frage seiner Übung und die Antwort, wie die Ausgabe sie druckt; ' +
      'die Übung nimmt jede Antwort an, die höchstens {tolerance} davon abweicht, einen ' +
      'Übertrag nur genau.',
    keySeed: 'Seed (Link)',
    keyQuestion: 'Frage',
    keyAnswer: 'Antwort (Realteil)',
    keyAnswerIm: 'Imaginärteil',
    keyBadSeeds: 'seeds={seeds} ist kein Bereich von Seeds: etwa seeds=1-30 (Seeds von 0 bis ' +
      '{last}).',
    keyTooMany: 'seeds={seeds} sind {count} Seeds; der Bogen zeigt höchstens {rows} auf ' +
      'einmal, hier {from} bis {to}.',

    sweepHeading: 'Wann eine Umdrehung scheitert',
    sweepTitle: 'Falsch gerundete Koeffizienten für jede Umdrehung von 6,28 bis 6,2832',
    sweepCaption: 'Für diese beiden Zahlen: wie viele der {n} Koeffizienten falsch runden, ' +
      'wenn die Wurzeln aus der Umdrehung T kommen, für {points} Umdrehungen von {from} bis ' +
      '{to}. Die blaue Linie ist die Umdrehung im Feld, die gestrichelte 2π.',
    sweepExplanation: 'Je weiter T von 2π liegt, desto weiter liegen die Wurzeln von echten ' +
      'Einheitswurzeln, und die Abweichung der Koeffizienten wächst mit |T − 2π|, mit N und ' +
      'mit den Ziffern. Sobald sie ½ erreicht, runden Koeffizienten falsch.',
    sweepAxis: 'volle Umdrehung T',
    sweepCurrent: '{turn}: {wrong} falsch',
    sweepOutside: '{turn} liegt außerhalb',
    sweepMark: 'Umdrehung {turn}: {wrong} von {n} Koeffizienten runden falsch',

    handout: 'dftmul: m1 = {m1}, m2 = {m2}, volle Umdrehung {turn}; Optionen: {options}; ' +
      'Sprache: {language}',
    handoutNoOptions: 'keine',
    handoutExercise: 'Übung mit seed={seed}',
    handoutKey: 'Lösungsbogen für seeds={seeds}',
    handoutOne: 'Gedruckt ist diese Seite ein Blatt zu einer Stufe: {stage} mit ihrer ' +
      'Erklärung, dazu die Ausgabe.',
    handoutUnknown: 'handout={stage} ist keine Stufe ({stages}): gedruckt wird die ganze Seite.',
    handout_roots: 'die Einheitswurzeln',
    handout_forward: 'die Spektren von m1 und m2',
    handout_pointwise: 'das Produkt der Spektren',
    handout_inverse: 'die Koeffizienten',
    handout_carry: 'die Überträge',


    transcriptHeading: 'Ausgabe',
    transcriptCaption: 'Was dftmul für diese Zahlen ausgibt, von der ersten Zeile „laenge ' +
      'ist:“ bis zum letzten Koeffizienten, mit dem Produktblock bis zu dessen Ende.',
    numpyHeading: 'Nachrechnen mit numpy',
    numpyCaption: 'Ein kurzes Python-Skript, dasselbe wie von dftmul --numpy mit diesen ' +
      'Einstellungen: Es rechnet diesen Lauf mit numpy aus denselben Ziffern und ' +
      'Einheitswurzeln nach und endet mit Status 1, wenn ein Wert der Ausgabe um mehr als eine ' +
      'halbe Einheit seiner letzten Dezimale abweicht.',
    numpyCopy: 'Kopieren',
    numpyCopied: 'In die Zwischenablage kopiert.',
    numpySelected: 'Der Browser lässt die Seite nicht in die Zwischenablage schreiben: Das ' +
      'Skript ist markiert, Strg+C kopiert es.',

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
    turnExactLabel: '2π exact, to the last bit: 6.283185307179586',
    productLabel: 'product block',
    fftLabel: 'transforms by the FFT',
    noFft: 'This core does not compute with the FFT.',
    turnOnly: 'This core knows only the full turn {turn}.',
    noProduct: 'This core writes no product block.',
    bothNeeded: 'Both fields need a number.',
    turnNeeded: 'The full turn needs a value.',
    tooLong: 'With {size} characters, the field {field} is too long for this page.',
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
      'of the last one is the entry as the transcript shows it (ringed in red).',
    stepInverseCaption: 'Each step puts one term as an arrow at the tip of the previous one. ' +
      'The tip of the last one is a complex number: its real part is the coefficient (ringed ' +
      'in red), the sum of the cosine part and the sine part that the inverse DFT\'s line ' +
      'shows separately; its imaginary part is not printed.',
    stepForwardExplanation: 'Entry {k} of the spectrum of {operand}: {name}[{k}] = sum ' +
      'over j of {vector}[j] * w[j * {k} mod {n}], {terms} terms.',
    stepInverseExplanation: 'Coefficient [{k}]: the sum over m of C[m] * ' +
      'conj(w[m * {k} mod {n}]) / {n}, {n} terms. Its real part is the cosine part plus the ' +
      'sine part: the coefficient. Its imaginary part, nearly 0, is not printed.',
    stepNone: 'No term yet: “Step” places the first.',
    stepForwardTerm: 'j = {j}: {vector}[{j}] * w[{m}] = {digit} * {root}, sum so far {sum}',
    stepInverseTerm: 'm = {j}: C[{j}] * conj(w[{m}]) / {n}, sum so far {sum}',
    stepAtEnd: 'This is the end of the sum: “Step” goes no further, “Start over” begins again.',
    stepDone: 'All {terms} terms: {line}',
    stepInverseDone: 'All {n} terms: {inverse} → {line}',

    stepFftCaption: 'The transcript is computed by the FFT here: each step is one butterfly, ' +
      'in the order the program computes them. The arrow a starts at 0, w·b goes from a to ' +
      'a + w·b, and the dashed −w·b from a to a − w·b; the red ring is the entry where the ' +
      'steps end.',
    stepFftExplanation: 'Entry {k} of the spectrum of {operand} by the FFT: the {steps} ' +
      'butterflies it depends on, stage by stage.',
    stepFftInverseExplanation: 'Coefficient {k} by the FFT: first the FFT of the real parts ' +
      'of C with conjugate roots (cosine part), then that of i times the imaginary parts ' +
      '(sine part), each through the butterflies entry {k} depends on: {steps} steps. The ' +
      'real parts of the two results, divided by {n}, are the two parts.',
    stepFftM1: 'FFT of m1',
    stepFftM2: 'FFT of m2',
    stepFftCos: 'cosine FFT',
    stepFftSin: 'sine FFT',
    stepFftConjugate: ', conjugated',
    stepFftButterfly: '{transform}, stage {stage}, rows {low} and {high}:\na = {a}\n' +
      'b = {b}\nw[{m}]{conj} = {w}\nw·b = {wb}\na + w·b = {plus}\na − w·b = {minus}',
    stepFftEntry: 'entry {k} after the last stage: {value}',
    stepFftDone: 'The transcript\'s line: {line}',
    stepFftInverseDone: 'Both real parts divided by {n}: {inverse} → {line}',

    butterfliesHeading: 'The FFT: butterflies',
    butterfliesTitle: 'Data flow of the FFT: log2 N stages of N/2 butterflies each',
    butterfliesCaption: 'The FFT computes the same sums in stages. On the left the entries ' +
      'stand in bit-reversed order; each butterfly takes two entries a and b and passes on ' +
      'a + w·b and a − w·b, w the table root with the exponent written beside it (entry m of ' +
      'the table). The forward transform takes the roots, the inverse their conjugates. ' +
      'Each dot, chosen or pointed at, shows its values in this run\'s four FFTs.',
    butterfliesTooLarge: 'At N = {n} the page does not draw the butterflies; it draws them ' +
      'up to N = 32.',
    butterflyStage: 'stage {stage}',
    butterflyFirst: 'stage {stage}, butterfly of the entries [{input}] and [{inputHigh}] ' +
      '(rows {low} and {high}): root w[{m}] = {root}',
    butterflyMark: 'stage {stage}, butterfly of the rows {low} and {high}: root w[{m}] = ' +
      '{root}',
    butterflyLast: 'stage {stage}, butterfly of the rows {low} and {high}, giving the entries ' +
      '[{low}] and [{high}]: root w[{m}] = {root}',
    butterflyInput: 'entry [{entry}]',
    butterflyOutput: 'entry [{entry}]',
    butterflyRow: 'row {row}',
    butterflyNodeInput: 'before stage 1, {row}: FFT of m1 {m1}, FFT of m2 {m2}, ' +
      'cosine FFT {cos}, sine FFT {sin}',
    butterflyNode: 'after stage {stage}, {row}: FFT of m1 {m1}, FFT of m2 {m2}, ' +
      'cosine FFT {cos}, sine FFT {sin}',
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
    checkDifference: 'Marked is the first differing digit, counted from the units: the ' +
      'place {place}.',
    exerciseHeading: 'Exercise',
    exerciseRe: 'real part',
    exerciseIm: 'imaginary part',
    exerciseValue: 'value',
    exerciseCheck: 'Check',
    exercise_forward1: 'A value is missing: entry A[{k}] of the spectrum of m1, replaced by ' +
      '“?” in the transcript and the pictures. Work it out from the digits of m1 and the roots.',
    exercise_forward2: 'A value is missing: entry B[{k}] of the spectrum of m2, replaced by ' +
      '“?” in the transcript and the pictures. Work it out from the digits of m2 and the roots.',
    exercise_pointwise: 'A value is missing: entry C[{k}] of the product of the spectra, ' +
      'replaced by “?” in the transcript and the pictures. Work it out from A[{k}] and B[{k}].',
    exercise_inverse: 'A value is missing: coefficient [{k}] of the product polynomial (the ' +
      'cosine part plus the sine part), replaced by “?” in the transcript and the pictures, ' +
      'and so is its line of the inverse DFT. Work it out from C and the roots.',
    exercise_carry: 'A value is missing: the carry that place [{k}] passes on to place ' +
      '[{next}]. Place [{k}] adds coefficient [{k}], rounded to {rounded}, and the carry it ' +
      'receives. {where} Work it out.',
    carryWhereBlock: 'It is replaced by “?” in line [{k}] of the product block (and in line ' +
      '[{next}], which receives it) and in the carries picture at place [{k}].',
    carryWherePicture: 'It is replaced by “?” in the carries picture at place [{k}]; this ' +
      'transcript has no product block.',
    exerciseBadStage: 'stage={stage} is no stage of an exercise ({stages}): the seed chooses ' +
      'the stage.',
    exerciseBadIndex: 'index={index} is no place of this stage here (0 to {last}): the seed ' +
      'chooses the place.',
    exerciseTolerance: 'An answer within {tolerance} of the printed value is right (decimal ' +
      'point or comma). Enter checks.',
    exerciseWhole: 'The answer is a whole number. Enter checks.',
    exerciseRight: 'Right: {value}.',
    exerciseWrong: 'Not right. A hint is below; try again?',
    exerciseWrongWorked: 'Not right again. Here is how it is worked out:',
    exerciseNotNumber: '“{typed}” in the field {field}: that is not a number (digits, one ' +
      'decimal point or comma). It costs no try.',
    exerciseEmpty: 'The field {field} is empty: that is not a number (digits, one decimal ' +
      'point or comma). It costs no try.',
    exerciseTeacher: 'For teachers: each seed is an exercise of its own. With ' +
      'key=1&seeds=1-30 in place of exercise=1&seed={seed} in the address the page shows the ' +
      'answer key and, per seed, the link a student gets; stage= and index= fix the stage and ' +
      'the place for all.',
    hintForward: 'Hint: {name}[{k}] = sum over j of {vector}[j] * w[j * {k} mod {n}]. The ' +
      'digits {vector}[0] to {vector}[{last}] of {operand}, units first, are {digits}; the ' +
      'roots to take are, in this order, {roots}, from the block of unit roots.',
    hintPointwise: 'Hint: C[{k}] = A[{k}] * B[{k}] as complex numbers: (Re A * Re B - ' +
      'Im A * Im B , Re A * Im B + Im A * Re B), with A[{k}] and B[{k}] from the lines [{k}] ' +
      'of the two spectra.',
    hintInverse: 'Hint: coefficient [{k}] = cosine part + sine part = (1 / {n}) * sum over m ' +
      'of Re C[m] * cos[m * {k} mod {n}] + (1 / {n}) * sum over m of ' +
      'Im C[m] * sin[m * {k} mod {n}], with C[0] to C[{last}] from the product of the ' +
      'spectra and, for m = 0 to {last}, the roots {roots} from the block of unit roots.',
    hintCarry: 'Hint: at place [{k}] the rounded coefficient {rounded} and the carry {carry} ' +
      'the place receives make a sum. Its last digit stays at the place; what goes on is the ' +
      'sum divided by 10, rounded down (below 0 too).',
    workedForward: '{name}[{k}] = {named} = {terms} = {value}',
    workedPointwise: 'C[{k}] = A[{k}] * B[{k}] = {a} * {b} = ({re} , {im}) = {value}',
    workedInverse: 'cosine part = (1 / {n}) * ({cosTerms}) = {cos}; sine part = (1 / {n}) * ' +
      '({sinTerms}) = {sin}; coefficient [{k}] = {cos} + {sinFactor} = {value}',
    workedCarry: 'line [{k}]: rounded {rounded} + carry {carry} = {total}; the digit {digit} ' +
      'stays, and {total} divided by 10, rounded down, = {value} is passed on',
    key_forward1: 'A[{k}], entry {k} of the spectrum of m1',
    key_forward2: 'B[{k}], entry {k} of the spectrum of m2',
    key_pointwise: 'C[{k}], entry {k} of the product of the spectra',
    key_inverse: 'coefficient [{k}] of the product polynomial',
    key_carry: 'carry of place [{k}] (coefficient [{k}], rounded to {rounded})',
    keyHeading: 'Answer key',
    keyHowTo: 'How to hand out the exercise: each student gets one link, one seed per ' +
      'student; the seeds below are these links (right-click, copy link). The same address ' +
      'with exercise=1&seed=S in place of key=1&seeds=… is the exercise of seed S. Printed, ' +
      'this page is the answer sheet.',
    keyCaption: 'Per seed the question of its exercise and the answer as the transcript ' +
      'prints it; the exercise takes any answer within {tolerance} of it as right, a carry ' +
      'only exactly.',
    keySeed: 'seed (link)',
    keyQuestion: 'question',
    keyAnswer: 'answer (real part)',
    keyAnswerIm: 'imaginary part',
    keyBadSeeds: 'seeds={seeds} is no range of seeds: say seeds=1-30 (seeds from 0 to ' +
      '{last}).',
    keyTooMany: 'seeds={seeds} are {count} seeds; the key shows at most {rows} at once, here ' +
      '{from} to {to}.',

    sweepHeading: 'When a turn fails',
    sweepTitle: 'Wrongly rounded coefficients for each turn from 6.28 to 6.2832',
    sweepCaption: 'For these two numbers: how many of the {n} coefficients round wrongly when ' +
      'the roots come from the turn T, for {points} turns from {from} to {to}. The blue line ' +
      'is the turn in the field, the dashed one 2π.',
    sweepExplanation: 'The further T lies from 2π, the further the roots lie from true unit ' +
      'roots, and the deviation of the coefficients grows with |T − 2π|, with N and with the ' +
      'digits. Once it reaches ½, coefficients round wrongly.',
    sweepAxis: 'full turn T',
    sweepCurrent: '{turn}: {wrong} wrong',
    sweepOutside: '{turn} lies outside',
    sweepMark: 'turn {turn}: {wrong} of {n} coefficients round wrongly',

    handout: 'dftmul: m1 = {m1}, m2 = {m2}, full turn {turn}; options: {options}; ' +
      'language: {language}',
    handoutNoOptions: 'none',
    handoutExercise: 'exercise with seed={seed}',
    handoutKey: 'answer key for seeds={seeds}',
    handoutOne: 'Printed, this page is a handout of one stage: {stage} with its explanation, ' +
      'and the transcript.',
    handoutUnknown: 'handout={stage} is no stage ({stages}): the whole page is printed.',
    handout_roots: 'the unit roots',
    handout_forward: 'the spectra of m1 and m2',
    handout_pointwise: 'the product of the spectra',
    handout_inverse: 'the coefficients',
    handout_carry: 'the carries',


    transcriptHeading: 'Transcript',
    transcriptCaption: 'What dftmul prints for these numbers, from the first line “length ' +
      'is:” to the last coefficient, with the product block to its end.',
    numpyHeading: 'Check it with numpy',
    numpyCaption: 'A short Python script, the one dftmul --numpy prints with these settings: ' +
      'it recomputes this run with numpy from the same digits and unit roots, and exits with ' +
      'status 1 if any printed value differs from numpy\'s by more than half a unit in its ' +
      'last decimal.',
    numpyCopy: 'Copy',
    numpyCopied: 'Copied to the clipboard.',
    numpySelected: 'The browser does not let the page write to the clipboard: the script is ' +
      'selected, and Ctrl+C copies it.',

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
