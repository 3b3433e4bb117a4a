#!/usr/bin/env python3
"""dftmul -q against an independent multiplication: GMP (a small program
linking libgmp, given with --oracle) or, without it, Python's integers for
short operands and its decimal module (exact, with unbounded precision) for
long ones.

    quiet.py PROGRAM [--oracle GMP_PROGRAM]

Checks random and all-nines operands from 1 to 1,000,000 digits, as
arguments and on standard input; zero, one, leading zeros and "+"; every
forced group size; a forced group size that cannot be exact (status 1, no
product); one that is not proved but passes the residue check; the
--explain lines, with the bound against the largest distance observed on
all nines; and the refusals with their statuses and messages.
"""

import argparse
import decimal
import os
import random
import re
import subprocess
import sys

LIMIT = 1000000
FAILURES = []


def fail(message):
    FAILURES.append(message)
    print("FAIL:", message)


class Oracle:
    def __init__(self, program):
        self.program = program
        if hasattr(sys, "set_int_max_str_digits"):
            sys.set_int_max_str_digits(0)

    def product(self, m1, m2):
        if self.program:
            run = subprocess.run([self.program], input=f"{m1}\n{m2}\n".encode(),
                                 capture_output=True, check=True)
            return run.stdout.decode().strip()
        if len(m1) + len(m2) < 20000:
            return str(int(m1) * int(m2))
        context = decimal.Context(prec=decimal.MAX_PREC, Emax=decimal.MAX_EMAX)
        return format(context.multiply(decimal.Decimal(m1), decimal.Decimal(m2)), "f")


def dftmul(program, arguments, data=b""):
    wrapper = os.environ.get("DFTMUL_WRAPPER", "").split()
    run = subprocess.run(wrapper + [program] + arguments, input=data, capture_output=True,
                         timeout=300)
    return run.returncode, run.stdout.decode(), run.stderr.decode()


def random_number(rng, digits):
    return str(rng.randint(1, 9)) + "".join(rng.choices("0123456789", k=digits - 1))


def check_product(program, oracle, name, m1, m2, arguments, data):
    status, out, err = dftmul(program, arguments, data)
    expected = oracle.product(m1, m2) + "\n"
    if status != 0 or err or out != expected:
        at = next((i for i, (a, b) in enumerate(zip(out, expected)) if a != b),
                  min(len(out), len(expected)))
        fail(f"{name}: status {status}, stderr {err[:200]!r}, product differs from byte "
             f"{at} of {len(expected)}")


def products(program, oracle, rng):
    # Argument strings are limited to 128 KiB by Linux: longer operands
    # come on standard input only.
    sizes = [1, 2, 3, 8, 9, 10, 64, 65, 1000, 4097, 65536, 100000, 333334, LIMIT]
    for digits in sizes:
        for kind in ("random", "nines"):
            m1 = random_number(rng, digits) if kind == "random" else "9" * digits
            m2 = random_number(rng, digits) if kind == "random" else "9" * digits
            name = f"{digits} digits, {kind}"
            check_product(program, oracle, name + ", stdin", m1, m2, ["-q"],
                          f"{m1}\n{m2}\n".encode())
            if digits <= 100000:
                check_product(program, oracle, name + ", arguments", m1, m2, ["-q", m1, m2], b"")
    # Lopsided lengths, zero, one, leading zeros and signs, blanks and a
    # byte order mark on the input.
    long = random_number(rng, LIMIT)
    cases = [("1", long), (long, "7"), ("0", long), ("9" * LIMIT, "1"), ("0", "0"),
             ("1", "1"), ("000123", "+0456"), ("+0", "99")]
    for m1, m2 in cases:
        name = f"{m1[:12]}({len(m1)}) x {m2[:12]}({len(m2)})"
        check_product(program, oracle, name, m1.lstrip("+"), m2.lstrip("+"), ["-q"],
                      b"\xef\xbb\xbf \t" + m1.encode() + b"\r\n\n  " + m2.encode())
    check_product(program, oracle, "arguments after --", "12", "34", ["-q", "--", "+12", "034"],
                  b"")
    check_product(program, oracle, "--quiet", "12345", "67", ["--quiet", "12345", "67"], b"")
    check_product(program, oracle, "blanks after the operands", "12345", "67", ["--quiet"],
                  b"12345 67 \t\r\n\n \v\f")
    # A word of leading zeros is not counted against the limit.
    check_product(program, oracle, "leading zeros beyond the limit", "5", "9" * LIMIT, ["-q"],
                  b"0" * (LIMIT + 10) + b"5 " + b"9" * LIMIT)


def explain_lines(out):
    lines = out.splitlines()
    comments = [line for line in lines if line.startswith("# ")]
    text = "\n".join(comments)
    numbers = {}
    match = re.search(r"N = (\d+) = 2\^(\d+) Punkte, K = (\d) ", text)
    bound = re.search(r"Fehlerschranke \(Percival 2003\): ([0-9.e+-]+)", text)
    observed = re.search(r"größter beobachteter Abstand von einer ganzen Zahl: ([0-9.e+-]+)", text)
    counts = re.search(r"direkt N\*N = (\d+) Terme,\n# FFT \(N/2\)\*log2 N = (\d+) Schmetterlinge",
                       text)
    if not (match and bound and observed and counts):
        return None
    numbers["N"], numbers["n"], numbers["K"] = (int(x) for x in match.groups())
    numbers["bound"] = float(bound.group(1))
    numbers["observed"] = float(observed.group(1))
    numbers["direct"], numbers["butterflies"] = (int(x) for x in counts.groups())
    numbers["proved"] = "nicht bewiesen" not in text
    numbers["times"] = len(re.findall(r"^# Zeit .*: [0-9.]+ ms$", text, re.M))
    numbers["product"] = lines[-1] if lines else ""
    return numbers


def explanations(program, oracle, rng):
    # All nines make every coefficient as large as the lengths allow: the
    # bound must still lie above the distance observed.
    print(f"{'digits':>8} {'K':>2} {'N':>8} {'bound':>10} {'observed':>10}")
    for digits in (10, 100, 1000, 10000, 100000, LIMIT):
        m = "9" * digits
        status, out, err = dftmul(program, ["-q", "--explain"], f"{m} {m}".encode())
        numbers = explain_lines(out)
        if status != 0 or numbers is None:
            fail(f"--explain, {digits} nines: status {status}, {err!r}, {out[:300]!r}")
            continue
        print(f"{digits:>8} {numbers['K']:>2} {numbers['N']:>8} {numbers['bound']:10.3e} "
              f"{numbers['observed']:10.3e}")
        n = numbers["N"]
        if n != 2 ** numbers["n"] or numbers["direct"] != n * n or \
                numbers["butterflies"] != n // 2 * numbers["n"]:
            fail(f"--explain, {digits} nines: operation counts {numbers}")
        if not numbers["proved"] or not numbers["bound"] < 0.5:
            fail(f"--explain, {digits} nines: the default group size is not proved")
        if not numbers["observed"] <= numbers["bound"]:
            fail(f"--explain, {digits} nines: observed {numbers['observed']} above the bound")
        if numbers["times"] < 8:
            fail(f"--explain, {digits} nines: the step times are missing")
        if numbers["product"] != oracle.product(m, m):
            fail(f"--explain, {digits} nines: wrong product")
        # One digit more per group breaks the proof at this length.
        if numbers["K"] < 9:
            bigger = dftmul(program, ["-q", "--explain", f"--group={numbers['K'] + 1}"],
                            f"{m} {m}".encode())
            more = explain_lines(bigger[1]) if bigger[0] == 0 else None
            if more is not None and more["proved"]:
                fail(f"--explain, {digits} nines: K + 1 = {numbers['K'] + 1} is proved too, "
                     "so K was not the largest")


def forced_groups(program, oracle, rng):
    # Every group size on all nines: a product only if it is right, and
    # otherwise status 1, a message and nothing on standard output.
    m1, m2 = "9" * 5000, "9" * 4000
    for group in range(1, 10):
        status, out, err = dftmul(program, ["-q", f"--group={group}"], f"{m1} {m2}".encode())
        if status == 0:
            if out != oracle.product(m1, m2) + "\n":
                fail(f"--group={group}: a wrong product")
        elif status != 1 or out or not err.startswith("dftmul: kein exaktes Produkt"):
            fail(f"--group={group}: status {status}, {out[:100]!r}, {err!r}")
    # Group sizes the bound does not prove, on all nines: each way a wrong
    # convolution is caught (a coefficient beyond 2^52, a product longer
    # than both factors, residues that disagree), and one that is right.
    cases = [(200000, 9, "ein Koeffizient der Faltung ist keine darstellbare ganze Zahl"),
             (1000000, 5, "das Produkt hätte mehr Stellen als beide Faktoren zusammen"),
             (600000, 5, "die Reste modulo großer Primzahlen passen nicht zu denen der Faktoren"),
             (300000, 5, None)]
    for digits, group, cause in cases:
        m = "9" * digits
        status, out, err = dftmul(program, ["-q", f"--group={group}"], f"{m} {m}".encode())
        name = f"--group={group} on {digits} nines"
        if cause is None:
            if status != 0 or err or out != oracle.product(m, m) + "\n":
                fail(f"{name}: status {status}, {err!r}, not the product")
        elif status != 1 or out or err != (f"dftmul: kein exaktes Produkt: {cause} (mit "
                                           f"--group={group} ist die Fehlerschranke nicht "
                                           "unter 1/2)\n"):
            fail(f"{name}: status {status}, {out[:100]!r}, {err!r}")
    # Four digits per group on a million: not proved, but checked.
    m1, m2 = random_number(rng, LIMIT), random_number(rng, LIMIT)
    status, out, err = dftmul(program, ["-q", "--group=4", "--explain"], f"{m1} {m2}".encode())
    numbers = explain_lines(out)
    if status != 0 or numbers is None or numbers["proved"] or \
            numbers["product"] != oracle.product(m1, m2):
        fail(f"--group=4 on a million digits: status {status}, {err!r}, {numbers}")


HELP = '; Hilfe mit "dftmul --help"'
AT_MOST_TWO = "(höchstens zwei Zahlen)"
GROUP = 'dftmul: ungültiger Wert "{}" für --group; erlaubt sind die Ziffernzahlen 1 bis 9' + HELP


def refusals(program):
    limit = "erlaubt sind ganze Zahlen mit höchstens 1000000 Ziffern"
    too_long = b"1" * (LIMIT + 1)
    cases = [
        (["-q", "12x", "3"], b"", 2, f'dftmul: Argument "12x" ist keine gültige Zahl; {limit}; '
                                     'Hilfe mit "dftmul --help"'),
        (["-q", "-5", "3"], b"", 2, 'dftmul: unbekannte Option "-5"; Hilfe mit "dftmul --help"'),
        (["-q", "7"], b"", 2, 'dftmul: nur eine Zahl "7" angegeben; nötig sind zwei oder keine '
                              f'(von der Standardeingabe){HELP}'),
        (["-q", "1", "2", "3"], b"", 2, f'dftmul: überzähliges Argument "3" {AT_MOST_TWO}{HELP}'),
        (["-q", "--two-pi=6.283185307179586", "1", "2"], b"", 2,
         f"dftmul: --two-pi gilt nicht mit -q: -q rechnet mit 2π auf volle Genauigkeit{HELP}"),
        (["-q", "--two-pi", "1", "2"], b"", 2,
         f'dftmul: Option "--two-pi" braucht einen Wert: --two-pi=WERT{HELP}'),
        (["-q", "--json", "1", "2"], b"", 2,
         f"dftmul: --json gilt nicht mit -q: -q gibt nur das Produkt aus{HELP}"),
        (["--numpy", "-q", "1", "2"], b"", 2,
         f"dftmul: --numpy gilt nicht mit -q: -q gibt nur das Produkt aus{HELP}"),
        (["--group=3", "1", "2"], b"", 2, f"dftmul: --group gilt nur mit -q{HELP}"),
        (["-q", "--group=0", "1", "2"], b"", 2, GROUP.format("0")),
        (["-q", "--group=10", "1", "2"], b"", 2, GROUP.format("10")),
        (["-q", "--group", "1", "2"], b"", 2, GROUP.format("")),
        (["--lang=en", "-q", "--group", "1", "2"], b"", 2,
         'dftmul: invalid value "" for --group; allowed are the digit counts 1 to 9; '
         'help with "dftmul --help"'),
        # A third word on standard input is a third argument.
        (["-q"], b"12 34 56\n", 2, f'dftmul: überzähliges Argument "56" {AT_MOST_TWO}{HELP}'),
        (["--quiet"], b"12\n34\n\nabc", 2,
         f'dftmul: überzähliges Argument "abc" {AT_MOST_TWO}{HELP}'),
        (["-q"], b"12 34 " + b"7" * 65, 2,
         f'dftmul: überzähliges Argument "{"7" * 64}..." {AT_MOST_TWO}{HELP}'),
        (["-q"], b"12 3x\n", 1, f'dftmul: "3x" ist keine gültige Zahl; {limit}'),
        (["-q"], b"+ 3\n", 1, f'dftmul: "+" ist keine gültige Zahl; {limit}'),
        (["-q"], too_long + b" 3\n", 1, f'dftmul: "{"1" * 32}..." ist zu groß; {limit}'),
        (["-q"], b"12\n", 1, "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind"),
        (["-q"], b"", 1, "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind"),
    ]
    for arguments, data, want_status, want_message in cases:
        status, out, err = dftmul(program, arguments, data)
        name = " ".join(a[:20] for a in arguments) + f" < {data[:20]!r}"
        if status != want_status or out or not err.startswith("dftmul: ") or \
                err.count("\n") != 1 or \
                (want_message is not None and err != want_message + "\n"):
            fail(f"{name}: status {status}, stdout {out[:60]!r}, stderr {err!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--oracle")
    args = parser.parse_args()
    oracle = Oracle(args.oracle)
    rng = random.Random(19)
    refusals(args.program)
    products(args.program, oracle, rng)
    forced_groups(args.program, oracle, rng)
    explanations(args.program, oracle, rng)
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    print("every -q product, explanation and refusal as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
