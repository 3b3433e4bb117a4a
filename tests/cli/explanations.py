#!/usr/bin/env python3
"""What --explain states, checked with the printed numbers, as a student
would check it by hand, for a table of runs (the default turn, 6.28 and 2 pi
to the last bit; N = 4 to 128; the direct sums and --fft):

- the inverse's cosine and sine parts are (1 / N) * sum over m of Re C[m] *
  cos[m * k mod N] and of Im C[m] * sin[m * k mod N], with the printed table
  roots and the printed product (within what the printing's rounding allows),
  which the exact angles m * k * T / N would not give;
- A[1] = a(w[1]) worked out, the term C[1] * conj(w[1]) and the table's sum
  of the roots add up to what the text says, the term to the last printed
  decimal from the printed factors; under --fft every stage's values at the nodes against a
  model of the butterflies in Python, the last stage being the printed block;
- the coefficients' explanation, with and without --product, direct and
  --fft, in both languages: the largest distance from the convolution and
  the number of wrongly rounded coefficients (Python integers), no wrong
  rounding claimed where there is none; the same in --product's block;
- every explanation line, product block step, -q --explain line and --help
  line fits 79 columns, in both languages;
- --numpy's script passes under numpy, at 2 pi also against np.fft (at
  other turns it says why np.fft is not compared), and fails with one
  printed value changed (skipped, with a message, when numpy is missing).

    explanations.py PROGRAM
"""

import math
import os
from fractions import Fraction
import re
import shlex
import subprocess
import sys
import tempfile

P64 = "3141592653589793238462643383279502884197169399375105820974944592"
E64 = "2718281828459045235360287471352662497757247093699959574966967627"
TWO_PI = "6.283185307179586"
WIDTH = 79
HALF = 0.5e-10  # half a unit of the tenth decimal

# Operand pairs for N = 4, 8, 16, 32, 64 and 128.
PAIRS = [("12", "34"), ("1234", "5678"), ("99999999", "87654321"),
         ("3141592653589793", "2718281828459045"), (P64[:32], E64[:32]), (P64, E64)]
TURNS = [None, "6.28", TWO_PI]


def run(program, arguments):
    result = subprocess.run(shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program] + arguments,
                            capture_output=True, timeout=120)
    return result.stdout.decode()


def table():
    for m1, m2 in PAIRS:
        for turn in TURNS:
            for fft in (False, True):
                arguments = (["--fft"] if fft else []) + ([f"--two-pi={turn}"] if turn else [])
                yield m1, m2, turn or "6.28318", fft, arguments + [m1, m2]


COMPLEX = re.compile(r"^(?:w|\[)(\d+)\]?= \( (\S+) , (\S+)i \)$")
NODE = re.compile(r"^#   \[(\d+)\]= \( (\S+) , (\S+)i \)$")


def blocks(out):
    """The printed blocks: roots, spectrum 1, spectrum 2, product, inverse
    (lists of (re, im) texts) and the coefficients (texts)."""
    found, current = [], None
    coefficients = []
    for line in out.splitlines():
        match = COMPLEX.match(line)
        if match:
            if current is None:
                current = []
                found.append(current)
            current.append((match.group(2), match.group(3)))
            continue
        current = None
        single = re.match(r"^\[(\d+)\]=([-+]\d+\.\d{10})$", line)
        if single:
            coefficients.append(single.group(2))
    return found[:5] + [coefficients]


def paragraphs(out):
    """The explanation lines joined: the console breaks them at any blank."""
    return " ".join(line[2:] for line in out.splitlines() if line.startswith("# "))


def check_inverse(name, n, two_pi, roots, product, inverse):
    """The cosine and sine parts from the printed roots and product by the
    stated formula; the bound is what rounding each printed number by half a
    unit can change in the sum, plus the printed part's own half unit."""
    failures = []
    cosines = [float(c) for c, _ in roots]
    sines = [float(s) for _, s in roots]
    re_c = [float(r) for r, _ in product]
    im_c = [float(i) for _, i in product]
    exact_angle_misses = 0
    for k in range(n):
        for part, weights, table_values, printed in (
                ("cosine", re_c, cosines, float(inverse[k][0])),
                ("sine", im_c, sines, float(inverse[k][1]))):
            value = sum(weights[m] * table_values[m * k % n] for m in range(n)) / n
            bound = sum(abs(weights[m]) + abs(table_values[m * k % n]) + HALF
                        for m in range(n)) * HALF / n + HALF + 1e-12 * abs(printed)
            if abs(value - printed) > bound:
                failures.append(f"{name}: {part} part [{k}] is {printed}, the formula gives {value:.10f}")
            trig = math.cos if part == "cosine" else math.sin
            angle = sum(weights[m] * trig(m * k * two_pi / n) for m in range(n)) / n
            exact_angle_misses += abs(angle - printed) > bound
    return failures, exact_angle_misses


def butterfly_model(n, cosines, sines, sign, re, im):
    """Every stage's values, as lists of (re, im): radix 2, decimation in
    time, the input already in bit-reversed order."""
    stages = [list(zip(re, im))]
    half = 1
    while half < n:
        stride = n // (2 * half)
        for block in range(0, n, 2 * half):
            for position in range(half):
                c, s = cosines[position * stride], sign * sines[position * stride]
                low, high = block + position, block + position + half
                t_re = c * re[high] - s * im[high]
                t_im = c * im[high] + s * re[high]
                re[high], im[high] = re[low] - t_re, im[low] - t_im
                re[low], im[low] = re[low] + t_re, im[low] + t_im
        stages.append(list(zip(re, im)))
        half *= 2
    return stages


def bit_reversed(n):
    bits = n.bit_length() - 1
    return [int(format(j, f"0{bits}b")[::-1], 2) for j in range(n)]


def check_fft_nodes(name, n, two_pi, m1, m2, out, printed):
    """The node lines of the four FFTs against the model, which takes the
    roots from Python's cosine and sine of the same running-sum angles."""
    failures = []
    theta, cosines, sines = 0.0, [], []
    for _ in range(n):
        cosines.append(math.cos(theta))
        sines.append(math.sin(theta))
        theta += two_pi / n
    reverse = bit_reversed(n)
    inputs = []
    for number in (m1, m2):
        re = [0.0] * n
        for j, digit in enumerate(reversed(number)):
            re[reverse[j]] = float(digit)
        inputs.append((1.0, re, [0.0] * n))
    product = printed[3]
    re, im = [0.0] * n, [0.0] * n
    for j in range(n):
        re[reverse[j]] = float(product[j][0])
    inputs.append((-1.0, re, [0.0] * n))
    re, im = [0.0] * n, [0.0] * n
    for j in range(n):
        im[reverse[j]] = float(product[j][1])
    inputs.append((-1.0, re, im))
    stages = n.bit_length()
    nodes = [(int(m.group(1)), float(m.group(2)), float(m.group(3)))
             for m in map(NODE.match, out.splitlines()) if m]
    if len(nodes) != 4 * stages * n:
        return [f"{name}: {len(nodes)} node lines, not 4 FFTs of {stages} x {n}"]
    for fft, (sign, re, im) in enumerate(inputs):
        model = butterfly_model(n, cosines, sines, sign, re, im)
        for stage in range(stages):
            for position in range(n):
                index, node_re, node_im = nodes[(fft * stages + stage) * n + position]
                want_re, want_im = model[stage][position]
                # The inverse's input is the printed product, rounded.
                slack = 2e-10 * (stage + 1) * (fft >= 2) * max(1.0, abs(want_re) + abs(want_im))
                if index != position or any(abs(x - y) > HALF + 1e-13 * abs(y) + slack
                                            for x, y in ((node_re, want_re), (node_im, want_im))):
                    failures.append(f"{name}: FFT {fft} stage {stage} [{position}] is "
                                    f"({node_re}, {node_im}), the model gives ({want_re}, {want_im})")
                    break
    # The last stage of the forward transforms is the spectrum as printed.
    for fft in (0, 1):
        last = nodes[(fft * stages + stages - 1) * n:(fft * stages + stages) * n]
        if [(float(r), float(i)) for r, i in printed[1 + fft]] != [(r, i) for _, r, i in last]:
            failures.append(f"{name}: the last stage of FFT {fft} is not the spectrum printed")
    return failures


def check_worked_values(name, n, text, roots, spectrum1):
    failures = []
    worked = re.search(r"A\[1\] = a\(w\[1\]\) = ((?:\d+ \* w\[\d+\](?: \+ )?)+) = "
                       r"((?:\d+ \* \( \S+ , \S+i \)(?: \+ )?)+) = \( (\S+) , (\S+)i \)", text)
    if worked:
        terms = re.findall(r"(\d+) \* \( (\S+) , (\S+)i \)", worked.group(2))
        value = (sum(int(d) * float(c) for d, c, _ in terms), sum(int(d) * float(s) for d, _, s in terms))
        bound = sum(int(d) for d, _, _ in terms) * HALF + HALF
        shown = (float(worked.group(3)), float(worked.group(4)))
        if any(abs(x - y) > bound for x, y in zip(value, shown)):
            failures.append(f"{name}: A[1] worked out gives {value}, the text says {shown}")
    elif "+ ..." not in text:
        failures.append(f"{name}: A[1] = a(w[1]) is not worked out")
    total = re.search(r"add up to \( (\S+) , (\S+)i \)", text)
    if not total:
        return failures + [f"{name}: the sum of the roots is not given"]
    value = (sum(float(c) for c, _ in roots), sum(float(s) for _, s in roots))
    if any(abs(x - float(y)) > (n + 1) * HALF for x, y in zip(value, total.groups())):
        failures.append(f"{name}: the roots add up to {value}, the text says {total.groups()}")
    return failures


def check_inverse_term(name, text, roots, product):
    """The worked term C[1] * conj(w[1]): its factors are the printed C[1]
    and the conjugate of the printed w[1], and its value is their product
    worked out exactly in fractions, rounded to ten decimals, a half away
    from zero: what a reader gets from the printed numbers."""
    said = re.search(r"C\[1\] \* conj\(w\[1\]\) = \( (\S+) , (\S+)i \) \* \( (\S+) , (\S+)i \) = "
                     r"\( (\S+) , (\S+)i \)", text)
    if not said:
        return [f"{name}: the term C[1] * conj(w[1]) is not worked out"]
    c_re, c_im, w_re, w_im, t_re, t_im = said.groups()
    failures = []
    if (c_re, c_im) != product[1] or Fraction(w_re) != Fraction(roots[1][0]) or \
            Fraction(w_im) != -Fraction(roots[1][1]):
        failures.append(f"{name}: the term's factors are not the printed C[1] and conj(w[1])")

    def printed(value):
        tenths = (abs(value) * 10**10 + Fraction(1, 2)).__floor__()
        return f"{'-' if value < 0 else '+'}{tenths // 10**10}.{tenths % 10**10:010d}"

    a, b, c, d = (Fraction(x) for x in (c_re, c_im, w_re, w_im))
    worked = (printed(a * c - b * d), printed(a * d + b * c))
    if worked != (t_re, t_im):
        failures.append(f"{name}: C[1] * conj(w[1]) is {worked} from the printed numbers, "
                        f"the text says {(t_re, t_im)}")
    return failures


def check_runs(program):
    failures = []
    exact_angle_misses = 0
    for m1, m2, turn, fft, arguments in table():
        name = " ".join(arguments)
        out = run(program, ["--lang=en", "--explain"] + arguments)
        printed = blocks(out)
        n = len(printed[0])
        two_pi = float(turn)
        text = paragraphs(out)
        failures += check_worked_values(name, n, text, printed[0], printed[1])
        failures += check_inverse_term(name, text, printed[0], printed[3])
        if fft:
            failures += check_fft_nodes(name, n, two_pi, m1, m2, out, printed)
        else:
            found, misses = check_inverse(name, n, two_pi, printed[0], printed[3], printed[4])
            failures += found
            exact_angle_misses += misses
        # The two parts and the coefficients: the text says coefficient k is
        # their sum.
        for k in range(n):
            total = float(printed[4][k][0]) + float(printed[4][k][1])
            if abs(total - float(printed[5][k])) > 3 * HALF + 1e-12 * abs(total):
                failures.append(f"{name}: coefficient [{k}] is not the cosine part plus the sine part")
    if exact_angle_misses == 0:
        failures.append("no run tells the conjugated table roots from the exact angles")
    return failures


# What the coefficients' explanation says about their rounding, in either
# language: the largest distance from the convolution and the number that
# round wrongly; or, when none does, the distance from a whole number.
ROUNDS_WRONG = {"en": r"lie up to (\S+) from the convolution, and (\d+) of (\d+) coefficients "
                      r"round to the wrong number",
                "de": r"liegen bis zu (\S+) von der Faltung entfernt, und (\d+) von (\d+) "
                      r"Koeffizienten runden zur falschen Zahl"}
ROUNDS_RIGHT = {"en": r"Every coefficient lies within (\S+) of a whole number|"
                      r"every coefficient is a whole number to ten decimals()",
                "de": r"Jeder Koeffizient liegt höchstens (\S+) von einer ganzen Zahl|"
                      r"ist jeder Koeffizient auf zehn Dezimalen eine ganze Zahl()"}


def check_distance(program):
    failures = []
    for m1, m2, turn in [(P64, E64, "6.28"), ("99", "99", "7"), ("12", "34", None),
                         (P64[:20], E64[:30], "6.2832"), (P64, E64, TWO_PI)]:
        for product in (False, True):
            for fft in (False, True):
                for language in ("en", "de"):
                    options = ((["--product"] if product else []) + (["--fft"] if fft else []) +
                               ([f"--two-pi={turn}"] if turn else []))
                    name = " ".join([language] + options + [m1[:8], m2[:8]])
                    arguments = [f"--lang={language}", "--explain"] + options
                    out = run(program, arguments + [m1, m2])
                    failures += check_rounding(name, language, product, m1, m2, out)
                    # The estimate is the direct sums'; under --fft the text
                    # says so.
                    direct = {"en": "For the direct sums an estimate",
                              "de": "Für die direkten Summen ist eine Schätzung"}[language]
                    if product and (direct in paragraphs(out)) != fft:
                        failures.append(f"{name}: the estimate is {'not ' * fft}said to be "
                                        "the direct sums'")
    return failures


def check_rounding(name, language, product, m1, m2, out):
    """The explanation's distance and count against the printed coefficients
    and the convolution in Python integers."""
    failures = []
    coefficients = [float(c) for c in blocks(out)[5]]
    n = len(coefficients)
    a = [int(d) for d in reversed(m1)] + [0] * n
    b = [int(d) for d in reversed(m2)] + [0] * n
    exact = [sum(a[j] * b[k - j] for j in range(k + 1)) for k in range(n)]
    largest = max(abs(x - c) for x, c in zip(coefficients, exact))
    wrong = sum(int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1) != c
                for x, c in zip(coefficients, exact))
    text = paragraphs(out)
    said_wrong = re.search(ROUNDS_WRONG[language], text)
    said_right = re.search(ROUNDS_RIGHT[language], text)
    if wrong:
        if not said_wrong or said_right:
            failures.append(f"{name}: {wrong} round wrongly, the text does not say so")
        elif (abs(float(said_wrong.group(1)) - largest) > 2 * HALF or
              (int(said_wrong.group(2)), int(said_wrong.group(3))) != (wrong, n)):
            failures.append(f"{name}: the text says {said_wrong.group(0)}; from the printed "
                            f"coefficients {largest:.10f}, {wrong} of {n}")
    elif said_wrong or not said_right:
        failures.append(f"{name}: none rounds wrongly, the text says otherwise")
    elif abs(float(said_right.group(1) or "0") - largest) > 2 * HALF:
        failures.append(f"{name}: the text says {said_right.group(0)}, the printed coefficients "
                        f"lie up to {largest:.10f} from the convolution")
    if product and language == "en":
        said = re.search(r"lie at most (\S+) from their exact convolution, and (\d+) of (\d+) round",
                         text)
        if not said:
            failures.append(f"{name}: no distance from the convolution in the product block")
        elif abs(float(said.group(1)) - largest) > 2 * HALF or int(said.group(2)) != wrong:
            failures.append(f"{name}: product block: distance {said.group(1)}, {said.group(2)} "
                            f"wrong; from the printed coefficients {largest:.10f}, {wrong} wrong")
    return failures


STEP = re.compile(r"^\[\d+\]=\S+ (?:gerundet|rounded) ")


def check_whole_despite_gap(program):
    # Under a turn that is not 2 pi to the last bit, the last stage says
    # either how far the coefficients lie from whole numbers or, when each
    # printed one is whole to ten decimals, that the roots' errors cancel
    # out: which one, as the printed coefficients show.
    failures = []
    whole_seen = 0
    for turn in ("6.28318", "6.2831853072", "6.28318530718", "6.283185307", "7"):
        for m1, m2 in (("1", "1"), ("2", "3"), ("12", "34"), ("99", "99"), (P64[:9], E64[:7])):
            out = run(program, ["--lang=en", "--explain", f"--two-pi={turn}", m1, m2])
            whole = all(c.endswith(".0000000000") for c in blocks(out)[5])
            said = "Although T is not exactly 2 * pi, every coefficient is a whole number" \
                in paragraphs(out)
            whole_seen += whole
            if said != whole:
                failures.append(f"{m1} {m2} --two-pi={turn}: whole {whole}, the text says {said}")
    if whole_seen == 0:
        failures.append("no run had whole coefficients: the text was not tested")
    return failures


def too_wide(text, what):
    return [f"{what}: {len(line)} columns: {line}" for line in text.splitlines() if len(line) > WIDTH]


def check_widths(program):
    failures = []
    for language in ("de", "en"):
        for m1, m2, turn, fft, arguments in table():
            out = run(program, [f"--lang={language}", "--explain", "--product"] + arguments)
            explained = "\n".join(line for line in out.splitlines() if line.startswith("#"))
            failures += too_wide(explained, f"{language} {' '.join(arguments)}"[:60])
            # The product block's steps too, whose German labels once ran
            # to 86 columns for the pi/e pair.
            steps = "\n".join(line for line in out.splitlines() if STEP.match(line))
            failures += too_wide(steps, f"{language} {' '.join(arguments)} product"[:60])
        failures += too_wide(run(program, [f"--lang={language}", "--help"]), f"{language} --help")
        for m1, m2 in [("9" * 20, "8" * 30), ("7" * 5000, "3" * 4000)]:
            out = run(program, [f"--lang={language}", "-q", "--explain", m1, m2])
            explained = "\n".join(line for line in out.splitlines() if line.startswith("#"))
            failures += too_wide(explained, f"{language} -q --explain")
    return failures


def numpy_python():
    """A Python with numpy: this one, or the system's."""
    for python in (sys.executable, "/usr/bin/python3"):
        try:
            if subprocess.run([python, "-c", "import numpy"], capture_output=True).returncode == 0:
                return python
        except OSError:
            pass
    return None


HEX_LIST = re.compile(r"^(cos|sin) = np\.array\(\[float\.fromhex\(x\) for x in \[(.*?)\]\]\)$",
                      re.S | re.M)


def check_numpy_text(program):
    # The script's text, without numpy: its first comment is the run's
    # command line, --product included; the product only with --product, as
    # the run carries it; every root exactly, as float.hex writes it without
    # the fraction's trailing zeros, and the root the transcript prints.
    failures = []
    runs = [["12", "34"], ["--product", "12", "34"], ["--product", "--two-pi=6.28", P64, E64],
            ["--fft", "--product", "--two-pi=7", "99999999", "87654321"],
            ["--two-pi=0.5", P64[:20], E64[:3]]]
    for arguments in runs:
        name = "--numpy " + " ".join(a[:12] for a in arguments)
        script = run(program, ["--numpy"] + arguments)
        if script.splitlines()[1:2] != ["# dftmul --numpy " + " ".join(arguments)]:
            failures.append(f"{name}: first comment {script.splitlines()[1:2]}")
        product = re.search(r"^product = (.*)$", script, re.M)
        transcript = run(program, arguments)
        printed = re.search(r"^Produkt: (\S+)$", transcript, re.M) if "--product" in arguments \
            else None
        want = f'"{printed.group(1)}"' if printed else "None"
        if not product or product.group(1) != want:
            failures.append(f"{name}: {product.group(0) if product else 'no product line'}, "
                            f"the transcript's is {want}")
        roots = {match.group(1): re.findall(r'"([^"]*)"', match.group(2))
                 for match in HEX_LIST.finditer(script)}
        printed_roots = blocks(transcript)[0]
        if sorted(roots) != ["cos", "sin"] or len(roots["cos"]) != len(printed_roots):
            failures.append(f"{name}: the roots' lists are missing")
            continue
        for part, texts in roots.items():
            for k, text in enumerate(texts):
                value = float.fromhex(text)
                shown = printed_roots[k][0 if part == "cos" else 1]
                # float.hex's text with the fraction's trailing zeros dropped
                # but one: "0x1.0p+0", "-0x1.fffffffff842p-1".
                short = re.sub(r"\.([0-9a-f]*?)0*p", lambda m: f".{m.group(1) or '0'}p",
                               value.hex())
                if text != short or f"{value:+.10f}" != shown:
                    failures.append(f"{name}: {part}[{k}] written {text}, expected {short}, "
                                    f"printed {shown}")
    return failures


def check_numpy(program):
    python = numpy_python()
    if python is None:
        print("check_numpy: skipped, numpy is not installed (python3-numpy)")
        return []
    failures = []
    runs = [["12", "34"], ["--fft", "12", "34"], ["--product", "--two-pi=6.28", P64, E64],
            ["--fft", "--product", f"--two-pi={TWO_PI}", "99999999", "87654321"],
            ["--lang=en", "--fft", "--two-pi=7", "--product", P64[:32], E64[:32]],
            [f"--two-pi={TWO_PI}", P64, E64], ["--lang=en", f"--two-pi={TWO_PI}", "12", "34"]]
    # np.fft is compared at 2 pi and, at any other turn, only measured.
    said = {(False, True): "np.fft: A, B und c mit numpys eigener FFT bei T = 2 * pi verglichen",
            (False, False): "np.fft: nicht verglichen, T = ",
            (True, True): "np.fft: A, B and c compared with numpy's own FFT at T = 2 * pi",
            (True, False): "np.fft: not compared, T = "}
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "run.py")
        for arguments in runs:
            script = run(program, ["--numpy"] + arguments)
            with open(path, "w", encoding="utf-8") as file:
                file.write(script)
            result = subprocess.run([python, path], capture_output=True, timeout=120)
            if result.returncode != 0:
                failures.append(f"--numpy {' '.join(arguments)}: status {result.returncode}: "
                                f"{result.stdout.decode()[-300:]}{result.stderr.decode()[-300:]}")
            if said[("--lang=en" in arguments, f"--two-pi={TWO_PI}" in arguments)] not in \
                    result.stdout.decode():
                failures.append(f"--numpy {' '.join(arguments)}: np.fft not as expected: "
                                f"{result.stdout.decode()[-300:]}")
        # One printed value two units of the tenth decimal off: refused, by
        # the recomputation and, at 2 pi, by np.fft too.
        script = run(program, ["--numpy", "--fft", f"--two-pi={TWO_PI}", "1234", "5678"])
        planted = script.replace('"A.re": ["+10.0000000000"', '"A.re": ["+10.0000000002"', 1)
        if planted == script:
            failures.append("the planted value was not found in the script")
        with open(path, "w", encoding="utf-8") as file:
            file.write(planted)
        result = subprocess.run([python, path], capture_output=True, timeout=120)
        if result.returncode != 1 or not re.search(rb"^A\.re\[0\]", result.stdout, re.M) or \
                b"np.fft A.re[0]" not in result.stdout:
            failures.append(f"a planted wrong value passes: status {result.returncode}")
    return failures


def main(argv):
    program = argv[1]
    failed = 0
    for check in (check_runs, check_distance, check_whole_despite_gap, check_widths,
                  check_numpy_text, check_numpy):
        failures = check(program)
        for failure in failures[:20]:
            print(f"{check.__name__}: {failure}")
        failed += len(failures)
        print(f"{check.__name__}: {'ok' if not failures else 'FAILED'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
