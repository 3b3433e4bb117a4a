#!/usr/bin/env python3
"""The lesson options against the plain runs and against exact integer
arithmetic:

- --explain: taking out the lines that start "# " leaves the plain output
  byte for byte (operands as arguments, the dialogue, --product, --two-pi,
  English), and the key facts of the run are in the explanations: N, both
  padded digit vectors, the turn as given, N * N and the butterflies;
- --lang=en against German: the same numbers in the same order on every
  line, and no German word; German whatever the locale says;
- the product block's marks: under turns that round wrongly, exactly the
  coefficients whose rounded value differs from the exact convolution
  (Python integers) carry "falsch gerundet" / "wrongly rounded", and a
  failed check names the first place where the products differ;
- the refusals of --lang, of --explain with --json and of --numpy with --json.

    lessons.py PROGRAM
"""

import os
import random
import re
import shlex
import subprocess
import sys

P64 = "3141592653589793238462643383279502884197169399375105820974944592"
E64 = "2718281828459045235360287471352662497757247093699959574966967627"
GERMAN_WORDS = ["laenge", "Einheitswurzel", "Vektor", "Multiplikation", "Ergebnis", "Polynom",
                "gerundet", "Uebertrag", "Ziffer", "Produkt", "Probe", "stimmt", "Taste",
                "eingeben", " und ", " ist ", "Faltung", "Summe", "Hilfe", "Zahl", "Fehler"]


def run(program, arguments, stdin=b"", env=None):
    full_env = dict(os.environ if env is None else env)
    return subprocess.run(shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program] + arguments,
                          input=stdin, capture_output=True, timeout=60, env=full_env)


def without_explanations(text):
    return b"".join(line for line in text.splitlines(keepends=True) if not line.startswith(b"# "))


def padded(number, n):
    digits = [int(d) for d in reversed(number.lstrip("0") or "0")] if number.strip("0") else []
    return digits + [0] * (n - len(digits))


def transform_size(m1, m2):
    def padded_length(m):
        count = max(len(m.lstrip("0")), 1)
        length = 2
        while length < count:
            length *= 2
        return length
    return 2 * max(padded_length(m1), padded_length(m2))


def convolution(m1, m2, n):
    a, b = padded(m1, n), padded(m2, n)
    return [sum(a[j] * b[k - j] for j in range(k + 1)) for k in range(n)]


EXPLAIN_RUNS = [  # (arguments, standard input)
    (["12", "34"], b""),
    (["--product", "0", "0"], b""),
    (["--two-pi=6.28", "--product", P64, E64], b""),
    (["--two-pi=7", "--product", "99", "99"], b""),
    (["--two-pi=6.283185307179586", "5", "12345"], b""),
    (["--lang=en", "--product", "123", "4567"], b""),
    ([], b"12\n34\nx\n"),
    (["--product"], b"abc\n999999999 1\nx\n"),
    (["--lang=en", "--product"], b"4294967295\n4294967295\nx\n"),
]


def check_explain(program):
    failures = []
    for arguments, stdin in EXPLAIN_RUNS:
        plain = run(program, arguments, stdin)
        explained = run(program, ["--explain"] + arguments, stdin)
        name = " ".join(arguments) or repr(stdin)
        if (explained.returncode, explained.stderr) != (plain.returncode, plain.stderr):
            failures.append(f"{name}: --explain changes the status or the messages")
        if without_explanations(explained.stdout) != plain.stdout:
            failures.append(f"{name}: without its '# ' lines --explain is not the plain output")
        if explained.stdout == plain.stdout:
            failures.append(f"{name}: --explain adds nothing")
    # The key facts, for 12 x 34 and for two operands of 64 digits.
    for m1, m2, turn in [("12", "34", "6.28318"), (P64, E64, "6.28"), ("7", "8", "2")]:
        n = transform_size(m1, m2)
        log2 = n.bit_length() - 1
        out = run(program, ["--explain", f"--two-pi={turn}", m1, m2]).stdout.decode()
        # The lines of a paragraph joined: they break at any blank.
        lines = " ".join(line[2:] for line in out.splitlines() if line.startswith("# "))
        facts = [f"N = 2 * {n // 2} = {n}", f"T = {turn} (wie angegeben)",
                 f"N * N = {n * n} ", f"(N / 2) * log2 N = {n // 2 * log2} ",
                 "[" + ", ".join(map(str, padded(m1, n))) + "]",
                 "[" + ", ".join(map(str, padded(m2, n))) + "]",
                 ", ".join(map(str, convolution(m1, m2, n))) + "."]
        failures += [f"{m1} {m2}: the explanations lack {f!r}" for f in facts if f not in lines]
    out = run(program, ["--explain", "12", "34"]).stdout.decode()
    if "# a = [2, 1, 0, 0] (12)\n" not in out or "# b = [4, 3, 0, 0] (34)\n" not in out:
        failures.append("12 34: the digit vectors are not shown as [2, 1, 0, 0] and [4, 3, 0, 0]")
    return failures


NUMBER = re.compile(rb"[-+]?\d+(?:\.\d+)?")

LANGUAGE_RUNS = [
    (["12", "34"], b""),
    (["--product", "--two-pi=6.28", P64, E64], b""),
    (["--product", "--two-pi=7", "99", "99"], b""),
    (["--product", "--explain", "--two-pi=6.28", P64, E64], b""),
    (["--explain", "--product"], b"x1\n29931282\n207168081\nx\n"),
    (["--help"], b""),
    (["--version"], b""),
    (["12"], b""),
    (["--bogus"], b""),
    (["--two-pi=9", "1", "2"], b""),
    ([], b"12\n"),
    ([], b"99999999999999999999999999999999999999999999999999999999999999999\n"),
]


def numbers(text):
    # The whole text's: explanation lines break at other places in English.
    return NUMBER.findall(text)


def check_languages(program):
    failures = []
    for arguments, stdin in LANGUAGE_RUNS:
        name = " ".join(arguments) or repr(stdin)
        german = run(program, ["--lang=de"] + arguments, stdin)
        english = run(program, arguments + ["--lang=en"], stdin)
        if english.returncode != german.returncode:
            failures.append(f"{name}: English ends with {english.returncode}, German with {german.returncode}")
        for stream in ("stdout", "stderr"):
            de, en = getattr(german, stream), getattr(english, stream)
            if arguments not in (["--help"],) and numbers(de) != numbers(en):
                failures.append(f"{name}: {stream} has other numbers in English")
            text = en.decode("utf-8", "replace")
            found = [w for w in GERMAN_WORDS if w in text]
            if found or any(ord(c) > 127 for c in text):
                failures.append(f"{name}: German in the English {stream}: {found or 'non-ASCII'}")
    # German whatever the locale says.
    env = dict(os.environ, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8", LANGUAGE="en")
    if run(program, ["12", "34"], env=env).stdout != run(program, ["--lang=de", "12", "34"]).stdout:
        failures.append("an English locale changes the default language")
    if b"Multiplikand" not in run(program, [], b"1 2 x\n", env=env).stdout:
        failures.append("the dialogue's prompts are not German under an English locale")
    return failures


STEP = re.compile(r"^\[(\d+)\]=\S+ (?:gerundet|rounded) (-?\d+),")
MARK = re.compile(r"^# \[(\d+)\] (?:Faltung|convolution) (-?\d+)(.*)$")


COMPARED = re.compile(r"^# (Produkt|Schulmethode): +(-?\d*)$")


def check_compare_rows(program, rng):
    # A failed check shows both products in rows of 60 places, the highest
    # first: for products of exactly 60 and 120 digits (and around them) the
    # rows hold every digit once, none is empty, and they are as few as can
    # be.
    failures = []
    for width in (59, 60, 61, 119, 120, 121):
        for attempt in range(200):
            a = rng.randint((width + 1) // 2, min(width, 64))
            m1 = str(rng.randint(10 ** (a - 1), 10 ** a - 1))
            m2 = str(rng.randint(10 ** (width - a - 1), 10 ** (width - a) - 1)) if width > a else "1"
            school = str(int(m1) * int(m2))
            if len(m2) > 64 or len(school) != width:
                continue
            turn = rng.choice(["6.28", "6.283", "6.2832"])
            out = run(program, ["--explain", "--product", f"--two-pi={turn}", m1, m2]).stdout.decode()
            product = next(line.split(": ", 1)[1] for line in out.splitlines()
                           if line.startswith("Produkt: "))
            if product == school or len(product) != width:
                continue
            rows = {"Produkt": [], "Schulmethode": []}
            for line in out.splitlines():
                match = COMPARED.match(line)
                if match:
                    rows[match.group(1)].append(line[len(match.group(0)) - len(match.group(2)):])
            want = (width + 59) // 60
            for name, number in (("Produkt", product), ("Schulmethode", school)):
                got = rows[name]
                if len(got) != want or any(not row.strip() or len(row) > 60 for row in got) or \
                        "".join(got).strip() != number:
                    failures.append(f"compared rows, {width} digits ({m1} x {m2}): {name} {got}")
            break
        else:
            failures.append(f"no wrongly rounded product of {width} digits found")
    return failures


def check_marks(program):
    failures = []
    rng = random.Random(18)
    runs = [(P64, E64, "6.28"), (P64, E64, "6.2"), ("99", "99", "7")]
    runs += [("".join(rng.choice("0123456789") for _ in range(rng.randint(20, 64))),
              "".join(rng.choice("0123456789") for _ in range(rng.randint(20, 64))),
              rng.choice(["6.28", "6.2", "6.3", "7"])) for _ in range(6)]
    wrong_seen = 0
    for m1, m2, turn in runs:
        for language, word in [("de", "falsch gerundet"), ("en", "wrongly rounded")]:
            out = run(program, [f"--lang={language}", "--explain", "--product",
                                f"--two-pi={turn}", m1, m2]).stdout.decode()
            lines = out.splitlines()
            exact = convolution(m1, m2, transform_size(m1, m2))
            name = f"{language} {turn} {m1[:8]}... {m2[:8]}..."
            marked, wrong = set(), set()
            for i, line in enumerate(lines):
                step = STEP.match(line)
                if step:
                    k, rounded = int(step.group(1)), int(step.group(2))
                    mark = MARK.match(lines[i + 1])
                    if not mark or int(mark.group(1)) != k or int(mark.group(2)) != exact[k]:
                        failures.append(f"{name}: step {k} is not followed by its convolution {exact[k]}")
                        continue
                    if rounded != exact[k]:
                        wrong.add(k)
                    if word in mark.group(3):
                        marked.add(k)
            if marked != wrong:
                failures.append(f"{name}: marked {sorted(marked ^ wrong)} wrongly")
            if sum(word in line for line in lines) != len(wrong):
                failures.append(f"{name}: {word!r} stands on other lines too")
            wrong_seen += len(wrong)
            # A failed check: the first place, from the units, where the
            # products differ.
            product = next((line.split(": ", 1)[1] for line in lines
                            if line.startswith(("Produkt: ", "Product: "))), None)
            school = str(int(m1) * int(m2))
            if product is not None and product != school:
                place = next(k for k in range(max(len(product), len(school)))
                             if (product[::-1] + " " * 200)[k] != (school[::-1] + " " * 200)[k])
                if not re.search(rf"10\^{place}\b", out):
                    failures.append(f"{name}: the first difference at 10^{place} is not named")
    if wrong_seen == 0:
        failures.append("no run rounded wrongly: the marks were not tested")
    failures += check_compare_rows(program, rng)
    # The pi/e pair under 6.28: 93 of its 128 coefficients round wrongly.
    out = run(program, ["--explain", "--product", "--two-pi=6.28", P64, E64]).stdout.decode()
    if out.count("falsch gerundet") != 93 or "# 93 von 128 " not in out:
        failures.append("pi/e under 6.28: not 93 of 128 coefficients marked")
    return failures


# The catalogs' languages as the messages list them: German first, then the
# others in the order of their files' names.
CATALOGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "catalog", "po")
LANGUAGES = ", ".join(["de"] + sorted(name[:-3] for name in os.listdir(CATALOGS)
                                      if name.endswith(".po") and name != "de.po"))

REFUSALS = [  # arguments, standard error
    (["--lang=zz", "12", "34"], f'dftmul: unbekannte Sprache "zz" für --lang; erlaubt sind {LANGUAGES}; Hilfe mit "dftmul --help"\n'),
    (["--lang=", "12", "34"], f'dftmul: unbekannte Sprache "" für --lang; erlaubt sind {LANGUAGES}; Hilfe mit "dftmul --help"\n'),
    # A language is named whole: no region, no prefix, no other case.
    (["--lang=en_GB", "12", "34"], f'dftmul: unbekannte Sprache "en_GB" für --lang; erlaubt sind {LANGUAGES}; Hilfe mit "dftmul --help"\n'),
    (["--lang=de-DE", "12", "34"], f'dftmul: unbekannte Sprache "de-DE" für --lang; erlaubt sind {LANGUAGES}; Hilfe mit "dftmul --help"\n'),
    (["--lang=e", "12", "34"], f'dftmul: unbekannte Sprache "e" für --lang; erlaubt sind {LANGUAGES}; Hilfe mit "dftmul --help"\n'),
    (["--lang=EN", "12", "34"], f'dftmul: unbekannte Sprache "EN" für --lang; erlaubt sind {LANGUAGES}; Hilfe mit "dftmul --help"\n'),
    (["--lang", "en"], f'dftmul: Option "--lang" braucht einen Wert: --lang=SPRACHE ({LANGUAGES}); Hilfe mit "dftmul --help"\n'),
    (["--lang=en", "--lang=xx"], f'dftmul: unknown language "xx" for --lang; allowed are {LANGUAGES}; help with "dftmul --help"\n'),
    (["--explain", "--json", "1", "2"], 'dftmul: --explain und --json gehen nicht zusammen: das JSON-Dokument hat keine Erkl\u00e4rungen; Hilfe mit "dftmul --help"\n'),
    # The script and the JSON document are each a whole output.
    (["--numpy", "--json", "1", "2"], 'dftmul: --numpy und --json gehen nicht zusammen: jedes von beiden ist die ganze Ausgabe; Hilfe mit "dftmul --help"\n'),
    (["--json", "--lang=en", "--numpy"], 'dftmul: --numpy and --json cannot be combined: each of them is the whole output; help with "dftmul --help"\n'),
    # A message about an argument before --lang=en is English too.
    (["12", "3x4", "--lang=en"], 'dftmul: argument "3x4" is not a valid number; allowed are whole numbers of at most 64 digits; help with "dftmul --help"\n'),
    (["--two-pi", "--lang=en"], 'dftmul: option "--two-pi" needs a value: --two-pi=VALUE; help with "dftmul --help"\n'),
    # After "--" it is an operand.
    (["--", "--lang=en", "1"], 'dftmul: Argument "--lang=en" ist keine g\u00fcltige Zahl; erlaubt sind ganze Zahlen mit h\u00f6chstens 64 Ziffern; Hilfe mit "dftmul --help"\n'),
]


def check_refusals(program):
    failures = []
    for arguments, stderr in REFUSALS:
        result = run(program, arguments, b"1 2 x\n")
        if (result.returncode, result.stdout, result.stderr.decode()) != (2, b"", stderr):
            failures.append(f"{' '.join(arguments)}: status {result.returncode}, {result.stderr!r}")
    return failures


def main(argv):
    program = argv[1]
    failed = 0
    for check in (check_explain, check_languages, check_marks, check_refusals):
        failures = check(program)
        for failure in failures:
            print(f"{check.__name__}: {failure}")
        failed += len(failures)
        print(f"{check.__name__}: {'ok' if not failures else 'FAILED'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
