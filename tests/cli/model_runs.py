#!/usr/bin/env python3
"""Runs the program and compares its standard output with the independent
model in transcript_model.py, and its product and JSON document with exact
integer arithmetic. One group of runs per call:

    model_runs.py PROGRAM random [PAIRS]  random pairs of 1 to 10 digits through
                                          the dialogue (default 200)
    model_runs.py PROGRAM long            a table of pairs of 11 to 64 digits,
                                          through the dialogue and as arguments,
                                          with the product block
    model_runs.py PROGRAM turns           other turns (--two-pi) with the product
    model_runs.py PROGRAM json            --json from arguments and from standard
                                          input, and its refusals
    model_runs.py PROGRAM fft             --fft against the direct transcript and the
                                          model, for a table of pairs up to 64 digits

DFTMUL_WRAPPER works as in input_cases.py.
"""

import json
import os
import pathlib
import random
import re
import shlex
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import transcript_model as model  # noqa: E402

P64 = 3141592653589793238462643383279502884197169399375105820974944592
E64 = 2718281828459045235360287471352662497757247093699959574966967627
NINES = [10 ** d - 1 for d in range(65)]


def run(program, arguments, data=b""):
    command = shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program] + arguments
    return subprocess.run(command, input=data, capture_output=True, timeout=120)


def first_difference(got, want):
    at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    return f"from byte {at}: {got[at:at + 80]!r}, expected {want[at:at + 80]!r}"


def compare(name, result, expected):
    failures = []
    if result.returncode != 0:
        failures.append(f"exit status {result.returncode}")
    if result.stderr:
        failures.append(f"standard error {result.stderr[:200]!r}")
    if result.stdout != expected:
        failures.append("standard output differs " + first_difference(result.stdout, expected))
    return [f"{name}: {failure}" for failure in failures]


def product_line(output):
    match = re.search(rb"\nProdukt: (-?\d+|keines)\n", output)
    return match.group(1).decode() if match else None


def check_random(program, count=200):
    rng = random.Random(1215)
    failures = []
    for _ in range(count):
        m1, m2 = model.random_operand(rng), model.random_operand(rng)
        failures += compare(f"{m1} x {m2}", run(program, [], b"%d\n%d\nx\n" % (m1, m2)),
                            model.transcript(m1, m2))
    return count, failures


def long_pairs():
    """Pairs with 11 to 64 digits: one random pair of each length, with the
    other operand of any length, and the extremes."""
    rng = random.Random(6464)
    pairs = []
    for digits in range(11, 65):
        m1 = rng.randrange(10 ** (digits - 1), 10 ** digits)
        pairs.append((m1, model.random_operand(rng, 64)) if digits % 2 else (model.random_operand(rng, 64), m1))
    pairs += [(NINES[64], NINES[64]), (NINES[64], 1), (0, NINES[64]), (10 ** 63, 10 ** 63),
              (NINES[16], NINES[17]), (NINES[32], NINES[33]), (P64, E64), (NINES[11], NINES[11])]
    return pairs


def check_long(program):
    failures = []
    pairs = long_pairs()
    for number, (m1, m2) in enumerate(pairs):
        name = f"{m1} x {m2}"
        # Half through the dialogue, half as arguments; all with the product.
        if number % 2:
            result = run(program, ["--product"], b"%d\n%d\nx\n" % (m1, m2))
            expected = model.transcript(m1, m2, product=True)
        else:
            result = run(program, ["--product", str(m1), str(m2)])
            expected = model.transcript(m1, m2, product=True, arguments=True)
        failures += compare(name, result, expected)
        # The default turn gives the exact product for every accepted pair.
        if product_line(result.stdout) != str(m1 * m2) or not result.stdout.endswith(b", stimmt\n" if number % 2 == 0 else b", stimmt\nTaste und Return dr\xc3\xbccken"):
            failures.append(f"{name}: the product block does not end with the exact product {m1 * m2}")
    return len(pairs), failures


TURNS = [6.283185307179586, 6.28, 6.2831853, 3.0, 7.0, 8.0, 1.0, 0.001, 1e-6]


def check_turns(program):
    failures = []
    checked = 0
    for turn in TURNS:
        for m1, m2 in [(12, 34), (99, 99), (43, 71), (NINES[64], NINES[64]), (P64, E64)]:
            name = f"--two-pi={turn!r} {m1} x {m2}"
            result = run(program, [f"--two-pi={turn!r}", "--product", str(m1), str(m2)])
            failures += compare(name, result, model.transcript(m1, m2, turn, product=True, arguments=True))
            checked += 1
    # Near 2 pi the coefficients are whole numbers to about 1e-11 (1e-16 for
    # 12 x 34); 6.28 misses the product of two 64-digit operands.
    for m1, m2, limit in [(12, 34, 1e-15), (P64, E64, 1e-10), (NINES[64], NINES[64], 1e-10)]:
        run_ = model.Run(m1, m2, 6.283185307179586)
        worst = max(abs(c - r) for c, r in zip(run_.coefficients, run_.rounded()))
        if worst > limit:
            failures.append(f"2 pi, {m1} x {m2}: a coefficient is {worst} from a whole number")
    output = run(program, ["--two-pi=6.28", "--product", str(P64), str(E64)]).stdout
    if product_line(output) == str(P64 * E64) or not output.endswith(b", stimmt nicht\n"):
        failures.append("--two-pi=6.28: the check does not report the wrong product")
    return checked, failures


def same_bits(a, b):
    return struct.pack("<d", float(a)) == struct.pack("<d", float(b))


def javascript_form(x):
    """How the program writes a double: the digits of Python's repr (the
    shortest that read back, the nearest of those), without an exponent
    from 10^-6 to below 10^21, else d.ddde+x."""
    if x == 0:
        return "-0" if struct.pack("<d", x)[7] & 0x80 else "0"
    sign = "-" if x < 0 else ""
    mantissa, _, power = repr(abs(x)).partition("e")
    whole, _, fraction = mantissa.partition(".")
    digits = (whole + fraction).lstrip("0")
    exponent = len(whole) - 1 + (int(power) if power else 0)  # of the first digit of whole + fraction
    exponent -= len(whole + fraction) - len((whole + fraction).lstrip("0"))
    digits = digits.rstrip("0") or "0"
    if exponent >= 21 or exponent < -6:
        return sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "e" + ("-" if exponent < 0 else "+") + str(abs(exponent))
    if exponent >= 0:
        padded = digits.ljust(exponent + 1, "0")
        return sign + padded[:exponent + 1] + ("." + padded[exponent + 1:] if len(padded) > exponent + 1 else "")
    return sign + "0." + "0" * (-exponent - 1) + digits


def json_failures(text, m1, m2, turn, fft=False):
    """The document read back against the model: every real the same double,
    written in no more digits than the shortest form; the result against
    Python's integers."""
    try:
        document = json.loads(text, parse_int=lambda s: -0.0 if s == "-0" else int(s))
    except ValueError as error:
        return [f"not JSON: {error}"]
    expected = model.json_values(model.Run(m1, m2, turn, fft))
    failures = []
    if list(document) != list(expected):
        failures.append(f"keys {list(document)}, expected {list(expected)}")
        return failures
    for key, want in expected.items():
        got = document[key]
        if key in ("roots", "spectrum1", "spectrum2", "product"):
            if len(got) != len(want) or not all(len(g) == 2 and same_bits(g[0], w[0]) and same_bits(g[1], w[1])
                                                for g, w in zip(got, want)):
                failures.append(f"{key} differs from the model")
        elif key in ("cos_part", "sin_part", "coefficients", "two_pi"):
            listed = got if isinstance(got, list) else [got]
            wanted = want if isinstance(want, list) else [want]
            if len(listed) != len(wanted) or not all(same_bits(g, w) for g, w in zip(listed, wanted)):
                failures.append(f"{key} differs from the model")
        elif got != want:
            failures.append(f"{key}: {got!r}, expected {want!r}")
    result = document["result"]
    rounded = result["rounded"]
    if sum(r * 10 ** k for k, r in enumerate(rounded)) != int(result["product"]):
        failures.append("the rounded coefficients do not add up to the product")
    if result["schoolbook"] != str(m1 * m2) or result["exact"] != (result["product"] == str(m1 * m2)):
        failures.append("the schoolbook product or the verdict is wrong")
    # Every number in its shortest form, the nearest of those, as JavaScript
    # writes it.
    numbers = re.findall(r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?", re.sub(r'"[^"]*"', '""', text))
    other = [(t, javascript_form(float(t))) for t in numbers if t != javascript_form(float(t))]
    if other:
        failures.append(f"numbers not in their shortest form (written, expected): {other[:5]}")
    return failures


ENDS = "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind\n".encode()
RULE = "; erlaubt sind ganze Zahlen mit höchstens 64 Ziffern\n"


def check_json(program):
    failures = []
    cases = [(12, 34, None), (0, 0, None), (NINES[64], NINES[64], None), (P64, E64, None),
             (5, 12345, 3.0), (43, 71, 7.0), (P64, E64, 6.28), (99, 99, 1e-6)]
    for m1, m2, turn in cases:
        options = ["--json"] + ([f"--two-pi={turn!r}"] if turn else [])
        for how in ("arguments", "input"):
            name = f"{' '.join(options)} {m1} x {m2} from the {how}"
            with tempfile.TemporaryFile() as stdin:
                stdin.write(b"x\n" if how == "arguments" else b" %d\n\t%d \r\n\n" % (m1, m2))
                stdin.seek(0)
                command = shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program] + options
                result = subprocess.run(command + ([str(m1), str(m2)] if how == "arguments" else []),
                                        stdin=stdin, capture_output=True, timeout=120)
                offset = os.lseek(stdin.fileno(), 0, os.SEEK_CUR)
            problems = []
            if result.returncode != 0 or result.stderr:
                problems.append(f"status {result.returncode}, standard error {result.stderr!r}")
            if how == "arguments" and offset != 0:
                problems.append("standard input was read")
            if not result.stdout.endswith(b"}\n"):
                problems.append("the document does not end with a line end")
            problems += json_failures(result.stdout.decode("ascii", "replace"), m1, m2, turn or model.TWO_PI_APPROX)
            failures += [f"{name}: {problem}" for problem in problems]
    # From standard input: no prompts, no retry; a refused word ends the run,
    # and a third word is refused as a third argument is.
    refusals = [(b"12\nabc 34\n", 1, f'dftmul: "abc" ist keine gültige Zahl{RULE}'.encode()),
                (b"1" + b"0" * 64 + b" 1\n", 1,
                 f'dftmul: "1{"0" * 31}..." ist zu groß{RULE}'.encode()),
                (b"12\n", 1, ENDS), (b"", 1, ENDS),
                (b" 12\n\t34 x y\n", 2, 'dftmul: überzähliges Argument "x" (höchstens zwei '
                                         'Zahlen); Hilfe mit "dftmul --help"\n'.encode())]
    for data, status, message in refusals:
        result = run(program, ["--json"], data)
        if (result.returncode, result.stdout, result.stderr) != (status, b"", message):
            failures.append(f"--json with input {data[:20]!r}: status {result.returncode}, "
                            f"standard output {result.stdout[:40]!r}, standard error {result.stderr!r}")
    return 2 * len(cases) + len(refusals), failures


REAL = re.compile(rb"[+-]\d+\.\d{10}")
TWO_PI = "6.283185307179586"


def convolution(m1, m2):
    """The exact coefficients: the schoolbook sums of digit products."""
    d1, d2 = model.padded_digits(m1), model.padded_digits(m2)
    n = 2 * max(len(d1), len(d2))
    return [sum(d1[a] * d2[k - a] for a in range(len(d1)) if 0 <= k - a < len(d2)) for k in range(n)]


def fft_failures(program, m1, m2):
    """--fft against the direct sums: the same lines but for the reals, every
    coefficient rounding to the exact convolution and the product checking
    out under the default turn, every real within 2e-9 of the direct one
    under 2 pi, and both transcripts the model's bytes."""
    failures = []
    for turn in (None, TWO_PI):
        options = [f"--two-pi={turn}"] if turn else []
        direct = run(program, options + ["--product", str(m1), str(m2)])
        fast = run(program, ["--fft"] + options + ["--product", str(m1), str(m2)])
        failures += compare(" ".join(["--fft"] + options), fast,
                            model.transcript(m1, m2, float(turn or model.TWO_PI_APPROX), product=True,
                                             arguments=True, fft=True))
        if REAL.sub(b"R", direct.stdout) != REAL.sub(b"R", fast.stdout):
            failures.append(f"{' '.join(options)}: other lines than the direct transcript's")
            continue
        reals = [(float(a), float(b)) for a, b in zip(REAL.findall(direct.stdout), REAL.findall(fast.stdout))]
        if turn:
            worst = max(abs(a - b) for a, b in reals)
            if worst > 2e-9:
                failures.append(f"under 2 pi a real is {worst:.3g} from the direct one")
        else:
            coefficients = re.findall(rb"(?m)^\[\d+\]=([+-]\d+\.\d{10})$", fast.stdout)
            exact = convolution(m1, m2)
            if [round(float(c)) for c in coefficients[:len(exact)]] != exact:
                failures.append("a coefficient does not round to the exact convolution")
            if product_line(fast.stdout) != str(m1 * m2) or not fast.stdout.endswith(b", stimmt\n"):
                failures.append(f"the product block does not end with the exact product {m1 * m2}")
    return [f"{m1} x {m2}: {failure}" for failure in failures]


def check_fft(program):
    failures = []
    pairs = [(12, 34), (0, 0), (5, 7), (99, 99), (5, 12345), (NINES[8], 1)] + long_pairs()
    for m1, m2 in pairs:
        failures += fft_failures(program, m1, m2)
    # The dialogue and the JSON document, from arguments and from the input.
    for m1, m2 in [(12, 34), (P64, E64)]:
        failures += compare(f"--fft dialogue {m1} x {m2}", run(program, ["--fft"], b"%d\n%d\nx\n" % (m1, m2)),
                            model.transcript(m1, m2, fft=True))
        for options, data in [([str(m1), str(m2)], b""), ([], b"%d %d\n" % (m1, m2))]:
            result = run(program, ["--fft", "--json"] + options, data)
            failures += [f"--fft --json {m1} x {m2}: {problem}"
                         for problem in json_failures(result.stdout.decode("ascii", "replace"), m1, m2,
                                                      model.TWO_PI_APPROX, fft=True)]
    return len(pairs) + 6, failures


def main(argv):
    program, group = argv[1], argv[2]
    if group == "random":
        count, failures = check_random(program, int(argv[3]) if len(argv) > 3 else 200)
    else:
        count, failures = {"long": check_long, "turns": check_turns, "json": check_json,
                           "fft": check_fft}[group](program)
    for failure in failures:
        print(failure)
    print(f"{group}: {count} runs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
