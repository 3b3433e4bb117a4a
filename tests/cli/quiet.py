#!/usr/bin/env python3
"""dftmul -q against an independent multiplication: GMP (a small program
linking libgmp, given with --oracle) or, without it, Python's integers for
short operands and its decimal module (exact, with unbounded precision) for
long ones.

    quiet.py PROGRAM [--oracle GMP_PROGRAM] [--large]

Checks random and all-nines operands from 1 to 1,000,000 digits, as
arguments, on standard input and in files (@FILE); sizes on both sides of
each change of the group size K and of the transform length; one thread
against two; zero, one, leading zeros and "+"; every forced group size; a
forced group size that cannot be exact (status 1, no product); one that is
not proved but passes the residue check; the --explain lines, with the bound
against the largest distance observed on all nines; the refusals with their
statuses and messages, and the errors of file operands; under ulimit -v
(not with --sanitized, whose shadow memory needs more address space, nor
under DFTMUL_WRAPPER), products too large refused from their files' sizes
before any work, with both figures, and small ones from files still shown.
With --large (for the benchmark step of CI, minutes): all nines at 10^7
digits, 10^7 digits on one thread and two, one digit times 10^8 digits, and
10^8 times 10^8 digits.
"""

import argparse
import decimal
import os
import random
import re
import subprocess
import sys
import tempfile
import time

LIMIT = 1000000000
MILLION = 1000000
HUNDRED_MILLION = 100000000
# The largest equal lengths that K = 5 and K = 4 prove (plan_largest_proved).
K5_LAST = 33420
K4_LAST = 1870388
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


DIGIT_OF_BYTE = bytes(48 + i % 10 for i in range(256))


def random_number(rng, digits):
    if digits > 100000:
        # Random bytes to digits (a byte's value mod 10: nearly uniform).
        return str(rng.randint(1, 9)) + rng.randbytes(digits - 1).translate(DIGIT_OF_BYTE).decode()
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
    sizes = [1, 2, 3, 8, 9, 10, 64, 65, 1000, 4097, 65536, 100000, 333334, MILLION]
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
    long = random_number(rng, MILLION)
    cases = [("1", long), (long, "7"), ("0", long), ("9" * MILLION, "1"), ("0", "0"),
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
    check_product(program, oracle, "leading zeros beyond the limit", "5", "9" * MILLION, ["-q"],
                  b"0" * (LIMIT + 10) + b"5 " + b"9" * MILLION)


def open_input(program):
    # On a terminal: both words typed on one line, the input kept open; the
    # product comes at the line's end, without waiting for the input's end.
    # (From a pipe the program reads on to the end, where a third word would
    # be refused.)
    import pty
    master, slave = pty.openpty()
    wrapper = os.environ.get("DFTMUL_WRAPPER", "").split()
    run = subprocess.Popen(wrapper + [program, "-q"], stdin=slave, stdout=subprocess.PIPE)
    os.close(slave)
    os.write(master, b"6")
    time.sleep(0.2)
    os.write(master, b" 7\n")
    # The product and the end of standard output arrive while the input is
    # still open.
    out = run.stdout.read()
    status = run.wait()
    os.close(master)
    if status != 0 or out != b"42\n":
        fail(f"-q on a terminal kept open: {out!r}")


def boundaries(program, oracle, rng):
    # Both sides of each change of K (5 to 4, 4 to 3) and of the transform
    # length at K = 4 (2^18 to 2^19 points), random digits; and one thread
    # against two, the transform split among them, byte for byte.
    for digits in (K5_LAST, K5_LAST + 1, 1048572, 1048573, K4_LAST, K4_LAST + 1):
        m1, m2 = random_number(rng, digits), random_number(rng, digits)
        data = f"{m1}\n{m2}\n".encode()
        check_product(program, oracle, f"{digits} digits", m1, m2, ["-q"], data)
        if digits in (1048573, K4_LAST + 1):
            one = dftmul(program, ["-q", "--threads=1"], data)
            two = dftmul(program, ["-q", "--threads=2"], data)
            if one != two or one[0] != 0:
                fail(f"{digits} digits: one thread and two differ: {one[0]}, {two[0]}")
    # All nines on five threads (2^19 points, where the threads start): the
    # carries ripple through every part.
    m1, m2 = "9" * 1500000, "9" * 1499999
    check_product(program, oracle, "nines on five threads", m1, m2, ["-q", "--threads=5"],
                  f"{m1}\n{m2}\n".encode())


def files(program, oracle, rng):
    # Operands in files (@FILE), alone or beside an argument, and each way a
    # file operand fails: status 1, one line, nothing on standard output.
    with tempfile.TemporaryDirectory() as folder:
        def write(name, data):
            path = os.path.join(folder, name)
            with open(path, "wb") as file:
                file.write(data)
            return path
        # Short files are read one after the other, two of 32 MiB or more
        # (READ_AT_ONCE_FROM in quiet_run.cpp; here leading zeros) at once
        # when there are two threads.
        for padding in (1 << 25, 0):
            m1, m2 = random_number(rng, 200000), random_number(rng, 150000)
            a = write("a", b"\xef\xbb\xbf" + b"0" * padding + m1.encode() + b"\r\n")
            b = write("b", b"  +000" + b"0" * padding + m2.encode())
            for threads in ("--threads=1", "--threads=2"):
                check_product(program, oracle, f"two files, {padding} zeros first, {threads}", m1,
                              m2, ["-q", threads, f"@{a}", f"@{b}"], b"")
        check_product(program, oracle, "a file and an argument", m1, "12", ["-q", f"@{a}", "12"],
                      b"")
        missing = os.path.join(folder, "missing")
        empty = write("empty", b" \n\n")
        two = write("two", b"123\n456\n")
        limit = "erlaubt sind ganze Zahlen mit höchstens 1000000000 Ziffern"
        cases = [
            (missing, f'dftmul: "{missing}" kann nicht geöffnet werden: '),
            (folder, f'dftmul: Fehler beim Lesen von "{folder}": '),
            (empty, f'dftmul: "{empty}" enthält keine Zahl'),
            (write("blank", b""), None),
            (write("letter", b"12a"), f'dftmul: in "{folder}/letter": "12a" ist keine gültige '
                                      f"Zahl; {limit}"),
            (two, f'dftmul: "{two}" enthält mehr als eine Zahl'),
        ]
        english = [
            (missing, f'dftmul: cannot open "{missing}": '),
            (folder, f'dftmul: error reading "{folder}": '),
            (empty, f'dftmul: "{empty}" holds no number'),
            (f"{folder}/letter", f'dftmul: in "{folder}/letter": "12a" is not a valid number'),
            (two, f'dftmul: "{two}" holds more than one number'),
        ]
        runs = [(path, message, []) for path, message in cases] + \
            [(path, message, ["--lang=en"]) for path, message in english]
        for path, message, language in runs:
            status, out, err = dftmul(program, ["-q", *language, "7", f"@{path}"])
            if status != 1 or out or err.count("\n") != 1 or not err.startswith("dftmul: ") or \
                    (message is not None and not err.startswith(message)):
                fail(f"@{path} {language}: status {status}, stdout {out[:60]!r}, stderr {err!r}")
        # Two files are read at once: when both fail, the message is the
        # first operand's, on one thread and on two.
        for threads in ("--threads=1", "--threads=2"):
            for first, second, message in ((two, missing, cases[-1][1]),
                                           (missing, two, cases[0][1])):
                status, out, err = dftmul(program, ["-q", threads, f"@{first}", f"@{second}"])
                if status != 1 or out or err.count("\n") != 1 or not err.startswith(message):
                    fail(f"@{first} @{second} {threads}: status {status}, stderr {err!r}")
        # One pipe under two names is read one name after the other: the
        # first takes the whole number, and the second finds nothing (read at
        # once, each would take some of its blocks and multiply the pieces).
        if os.path.exists("/dev/stdin"):
            status, out, err = dftmul(program, ["-q", "--threads=2", "@/dev/stdin", "@/dev/stdin"],
                                      m1.encode())
            if status != 1 or out or not err.startswith('dftmul: "/dev/stdin" enthält keine Zahl'):
                fail(f"@/dev/stdin twice: status {status}, stdout {out[:60]!r}, stderr {err!r}")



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


def explanations(program, oracle, rng, sanitized=False):
    # All nines make every coefficient as large as the lengths allow: the
    # bound must still lie above the distance observed. At 1,870,388 nines
    # the bound is 0.49999938: the figure that claims to be below 1/2 must
    # be (4.999994e-01, not 5.000e-01 rounded to nearest), its line still
    # within 79 columns in both languages.
    print(f"{'digits':>8} {'K':>2} {'N':>8} {'bound':>10} {'observed':>10}")
    for digits in (10, 100, 1000, 10000, 100000, MILLION, 1870388):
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
        if digits == 1870388 and "4.999994e-01 < 1/2" not in out:
            fail(f"--explain, {digits} nines: the bound is not shown as 4.999994e-01")
        english = dftmul(program, ["--lang=en", "-q", "--explain"], f"{m} {m}".encode())[1]
        for line in out.splitlines() + english.splitlines():
            if line.startswith("# ") and len(line) > 79:
                fail(f"--explain, {digits} nines: a line of {len(line)} columns: {line!r}")
        if "# Grenze: 10^9 Ziffern je Faktor" not in out:
            fail(f"--explain, {digits} nines: the line about the limit is missing")
        # The peak resident size: at least the product's vectors and
        # tables, 6N doubles, all written; at most those, the input's digits
        # twice (read, then grouped and copied) and 64 MiB for the program.
        peak = re.search(r"^# Speicherspitze: (\d+),(\d) (MiB|GiB)$", out, re.M)
        if peak is None:
            fail(f"--explain, {digits} nines: no line of the peak memory")
        else:
            shown = (int(peak.group(1)) + int(peak.group(2)) / 10) * \
                (2 ** 30 if peak.group(3) == "GiB" else 2 ** 20)
            # (A sanitizer's shadow memory counts too: only the lower end
            # holds under one.)
            high = float("inf") if sanitized else 48 * n + 8 * digits + 64 * 2 ** 20
            if not 48 * n * 0.95 <= shown <= high:
                fail(f"--explain, {digits} nines: peak memory {peak.group(0)!r} for N = {n}")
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
    # Group sizes the bound does not prove: a coefficient beyond what a
    # double holds exactly is caught (the residues that disagree are caught
    # in the unit tests, with a planted fault), and one that is right.
    cases = [(200000, 9, "random", "ein Koeffizient der Faltung ist keine darstellbare ganze Zahl"),
             (100000, 6, "4", "ein Koeffizient der Faltung ist keine darstellbare ganze Zahl"),
             (300000, 6, "random", None)]
    for digits, group, kind, cause in cases:
        m = random_number(rng, digits) if kind == "random" else kind * digits
        status, out, err = dftmul(program, ["-q", f"--group={group}"], f"{m} {m}".encode())
        name = f"--group={group} on {digits} digits ({kind})"
        if cause is None:
            if status != 0 or err or out != oracle.product(m, m) + "\n":
                fail(f"{name}: status {status}, {err!r}, not the product")
        elif status != 1 or out or err != (f"dftmul: kein exaktes Produkt: {cause} (mit "
                                           f"--group={group} ist die Fehlerschranke nicht "
                                           "unter 1/2)\n"):
            fail(f"{name}: status {status}, {out[:100]!r}, {err!r}")
    # Five digits per group on 10^5: not proved, but checked.
    m1, m2 = random_number(rng, 100000), random_number(rng, 100000)
    status, out, err = dftmul(program, ["-q", "--group=5", "--explain"], f"{m1} {m2}".encode())
    numbers = explain_lines(out)
    if status != 0 or numbers is None or numbers["proved"] or \
            numbers["product"] != oracle.product(m1, m2):
        fail(f"--group=5 on 10^5 digits: status {status}, {err!r}, {numbers}")


HELP = '; Hilfe mit "dftmul --help"'
AT_MOST_TWO = "(höchstens zwei Zahlen)"
GROUP = 'dftmul: ungültiger Wert "{}" für --group; erlaubt sind die Ziffernzahlen 1 bis 9 und 18' + HELP


def refusals(program):
    limit = "erlaubt sind ganze Zahlen mit höchstens 1000000000 Ziffern"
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
         'dftmul: invalid value "" for --group; allowed are the digit counts 1 to 9 and 18; '
         'help with "dftmul --help"'),
        # A third word on standard input is a third argument.
        (["-q"], b"12 34 56\n", 2, f'dftmul: überzähliges Argument "56" {AT_MOST_TWO}{HELP}'),
        (["--quiet"], b"12\n34\n\nabc", 2,
         f'dftmul: überzähliges Argument "abc" {AT_MOST_TWO}{HELP}'),
        (["-q"], b"12 34 " + b"7" * 65, 2,
         f'dftmul: überzähliges Argument "{"7" * 64}..." {AT_MOST_TWO}{HELP}'),
        (["-q", "--threads=0", "1", "2"], b"", 2,
         f'dftmul: ungültige Zahl der Threads "0"; erlaubt sind 1 bis 64{HELP}'),
        (["-q", "--threads=65", "1", "2"], b"", 2,
         f'dftmul: ungültige Zahl der Threads "65"; erlaubt sind 1 bis 64{HELP}'),
        (["-q", "--threads=x", "1", "2"], b"", 2,
         f'dftmul: ungültige Zahl der Threads "x"; erlaubt sind 1 bis 64{HELP}'),
        (["--threads=2", "1", "2"], b"", 2, f"dftmul: --threads gilt nur mit -q{HELP}"),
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


def progress(program, folder):
    # Standard error a terminal, a run of more than a second (the files of
    # the run before: 10^7 nines): a bar drawn there and erased, the product
    # alone on standard output.
    import pty
    master, slave = pty.openpty()
    start = time.monotonic()
    run = subprocess.Popen([program, "-q", "--threads=1", f"@{folder}/0", f"@{folder}/1"],
                           stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    out = run.stdout.read()
    run.wait()
    seconds = time.monotonic() - start
    shown = b""
    while True:
        try:
            part = os.read(master, 65536)
        except OSError:
            break
        if not part:
            break
        shown += part
    os.close(master)
    # The line comes a second after the start, redrawn every second and as
    # each step begins, with the time left: a run of little more than a
    # second may end before the first.
    if not shown and seconds < 1.5:
        print(f"progress on a terminal: none in a run of {seconds:.2f} s", flush=True)
    elif run.returncode != 0 or not out.endswith(b"1\n") or b"#" not in shown or \
            b"] noch " not in shown or not shown.startswith(b"\r[") or \
            not shown.endswith(b" \r"):
        fail(f"progress on a terminal: status {run.returncode}, {shown[:80]!r}...{shown[-20:]!r}")
    else:
        print("progress on a terminal: drawn and erased", flush=True)


def words_of_18(program, oracle, rng):
    # The exact transforms modulo primes (--group=18) at the edges of their
    # method: operands cut into words of 18 digits in every way, products
    # whose coefficients fill the transform exactly (words1 + words2 - 1 =
    # 2^k) and pass it by one, one thread against two from 2^17 points on
    # (the carries split in two parts), lopsided operands, zero, and nines
    # whose carries run through every word.
    sizes = [1, 17, 18, 19, 36, 37, 18 * 64, 18 * 64 + 1, 18 * 65535, 18 * 65536 + 1,
             18 * 65537, MILLION + 1]
    for digits in sizes:
        m1, m2 = random_number(rng, digits), random_number(rng, digits)
        data = f"{m1}\n{m2}\n".encode()
        check_product(program, oracle, f"--group=18, {digits} digits", m1, m2,
                      ["-q", "--group=18"], data)
        if digits >= 18 * 65535:
            one = dftmul(program, ["-q", "--group=18", "--threads=1"], data)
            two = dftmul(program, ["-q", "--group=18", "--threads=2"], data)
            if one != two or one[0] != 0:
                fail(f"--group=18, {digits} digits: one thread and two differ")
    long = random_number(rng, 2 * MILLION)
    nines = "9" * (2 * MILLION)
    for m1, m2 in ((long, "7"), ("3", long), ("0", long), (nines, nines), (nines, "9" * 18)):
        check_product(program, oracle, f"--group=18, {len(m1)} x {len(m2)} digits", m1, m2,
                      ["-q", "--group=18", "--threads=2"], f"{m1}\n{m2}\n".encode())


def large(program, oracle, rng):
    # From files: the sizes that no command line and no quick test takes.
    with tempfile.TemporaryDirectory() as folder:
        def run(name, m1, m2, arguments=()):
            paths = []
            for i, m in enumerate((m1, m2)):
                paths.append(os.path.join(folder, f"{i}"))
                with open(paths[-1], "w") as file:
                    file.write(m + "\n")
            outputs = []
            for extra in arguments or ((),):
                status, out, err = dftmul(program, ["-q", *extra, *(f"@{p}" for p in paths)])
                outputs.append(out)
                if status != 0 or err:
                    fail(f"{name} {extra}: status {status}, {err!r}")
            if len(set(outputs)) != 1:
                fail(f"{name}: the thread counts give different bytes")
            expected = oracle.product(m1, m2) + "\n"
            if outputs[0] != expected:
                fail(f"{name}: not the product")
            print(f"{name}: checked", flush=True)
        ten_million = 10 * MILLION
        run("10^7 nines", "9" * ten_million, "9" * ten_million)
        progress(program, folder)
        run("10^7 random, 1 and 2 threads", random_number(rng, ten_million),
            random_number(rng, ten_million), (["--threads=1"], ["--threads=2"]))
        run("1 digit x 10^8 digits", "7", random_number(rng, HUNDRED_MILLION))
        run("10^8 x 10^8 random", random_number(rng, HUNDRED_MILLION),
            random_number(rng, HUNDRED_MILLION))


def leading_zeros(program):
    # One rule for every number of the command line: leading zeros are
    # allowed (an operand "007", --threads=02, --group=04), and a value
    # that is zero after them is refused as zero is.
    for option, value, shown in (("--group", "04", "K = 4 "), ("--group", "0009", "K = 9 "),
                                 ("--threads", "02", "K = 7 "), ("--threads", "0064", "K = 7 ")):
        status, out, err = dftmul(program, ["-q", "--explain", f"{option}={value}", "0123", "456"])
        if status != 0 or shown not in out or not out.endswith("\n56088\n") or err:
            fail(f"{option}={value}: status {status}, {err!r}, {out[:120]!r}")
    for option, value in (("--group", "00"), ("--group", "010"), ("--threads", "00"),
                          ("--threads", "065")):
        status, out, err = dftmul(program, ["-q", f"{option}={value}", "1", "2"])
        if status != 2 or out or f'"{value}"' not in err:
            fail(f"{option}={value}: status {status}, stdout {out!r}, stderr {err!r}")


def endless_inputs(program):
    # An endless word is refused by its first bytes (/dev/zero) or by its
    # first digit past the limit (an endless pipe of ones), status 1, one
    # line, nothing on standard output; the rest is never read, so the run
    # ends by itself, long before the timeout that stands for "hangs".
    limit = "erlaubt sind ganze Zahlen mit höchstens 1000000000 Ziffern"
    nul = '"' + r"\x00" * 32 + '..."'
    ones = '"' + "1" * 32 + '..."'
    wrapper = os.environ.get("DFTMUL_WRAPPER", "").split()
    cases = [
        (["-q", "@/dev/zero", "7"], "/dev/zero", f'dftmul: in "/dev/zero": {nul} ist keine gültige '
                                                 f"Zahl; {limit}"),
        (["-q", "7", "@/dev/zero"], None, f'dftmul: in "/dev/zero": {nul} ist keine gültige '
                                          f"Zahl; {limit}"),
        (["-q"], "/dev/zero", f"dftmul: {nul} ist keine gültige Zahl; {limit}"),
        (["-q"], "ones", f"dftmul: {ones} ist zu groß; {limit}"),
        (["-q"], "seven ones", f"dftmul: {ones} ist zu groß; {limit}"),
        (["--json"], "/dev/zero", f"dftmul: {nul} ist keine gültige Zahl; erlaubt sind ganze "
                                  "Zahlen mit höchstens 64 Ziffern"),
        (["--json"], "ones", f"dftmul: {ones} ist zu groß; erlaubt sind ganze Zahlen mit "
                             "höchstens 64 Ziffern"),
    ]
    for arguments, source, want in cases:
        name = " ".join(arguments) + f" < {source}"
        feeder = None
        if source in ("ones", "seven ones"):
            # A writer that never stops: killed once the program has ended.
            prefix = "printf '7 '; " if source == "seven ones" else ""
            feeder = subprocess.Popen(["sh", "-c", prefix + "yes 1 | tr -d '\\n'"],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            stdin = feeder.stdout
        else:
            stdin = open(source, "rb") if source else subprocess.DEVNULL
        try:
            run = subprocess.run(wrapper + [program] + arguments, stdin=stdin,
                                 capture_output=True, timeout=60)
            status, out, err = run.returncode, run.stdout, run.stderr.decode()
        except subprocess.TimeoutExpired:
            status, out, err = "none (still running after 60 s)", b"", ""
        finally:
            if feeder is not None:
                feeder.kill()
                feeder.wait()
                feeder.stdout.close()
            elif source:
                stdin.close()
        if status != 1 or out or err != want + "\n":
            fail(f"{name}: status {status}, stdout {out[:60]!r}, stderr {err!r}")


def memory_limits(program):
    # Under a limit of the address space, set by the shell's ulimit -v: files
    # too long for it are refused from their sizes alone, before a byte is
    # read (sparse files, which hold no digit: read, they would be refused
    # as no number), with what the run needs and what is left of the limit;
    # short files still give their product, the buffer for their words sized
    # from the files rather than for two words at the limit (2 GB), and so
    # do two words on standard input.
    def under_limit(kib, arguments, data=b""):
        run = subprocess.run(["sh", "-c", f'ulimit -v {kib} && exec "$0" "$@"', program] +
                             arguments, input=data, capture_output=True, timeout=60)
        return run.returncode, run.stdout.decode(), run.stderr.decode()

    def allocation(size):
        # allocate_large: whole 2 MiB pages from 1 MiB on, and one page more.
        page = 2 ** 21
        return size if size < 2 ** 20 else -(-size // page) * page + page

    def product_bytes(digits, group):
        # 4N doubles of the vectors and 2N + 66 of the tables (N >= 64), N
        # the least power of two with 2N >= both operands' groups, one more
        # each, less one.
        groups = 2 * (-(-digits // group) + 1) - 1
        n = 1
        while 2 * n < groups:
            n *= 2
        return 8 * (6 * n + 66)

    def ntt_product_bytes(digits):
        # Words of 18 digits; three residue vectors, a work vector and the
        # table of N words each, and both operands' words; the product's
        # digits from the third vector on.
        words = -(-digits // 18)
        n = 2
        while n < 2 * words - 1:
            n *= 2
        total = max(5 * n + 2 * words, 2 * n + -(-(18 * (2 * words + 2) + 1) // 8))
        return 8 * total

    def tenths_up(size):
        # One decimal, rounded up, in GiB from 1 GiB on and else in MiB.
        unit, name = (2 ** 30, "GiB") if size >= 2 ** 30 else (2 ** 20, "MiB")
        tenths = -(-size * 10 // unit)
        return f"{tenths // 10},{tenths % 10} {name}"

    block = 32768
    with tempfile.TemporaryDirectory() as folder:
        paths = {}
        for name, size in (("hundred_million", HUNDRED_MILLION), ("limit", LIMIT)):
            paths[name] = os.path.join(folder, name)
            with open(paths[name], "wb") as sparse:
                sparse.truncate(size)
        cases = [
            # 10^8 digits each: K = 3, the buffer of both files and the
            # product's own memory, under 1 GiB.
            (2 ** 20, "hundred_million", 3, HUNDRED_MILLION),
            # 10^9 each: the exact transforms modulo primes, 7.7 GiB with the
            # buffer: under 4 GiB.
            (2 ** 22, "limit", 18, LIMIT),
        ]
        for kib, name, group, digits in cases:
            vectors = ntt_product_bytes(digits) if group == 18 else product_bytes(digits, group)
            needs = allocation(block + 2 * digits) + allocation(vectors)
            started = time.monotonic()
            status, out, err = under_limit(kib, ["-q", "--threads=1", f"@{paths[name]}",
                                                 f"@{paths[name]}"])
            took = time.monotonic() - started
            refusal = re.fullmatch(r"dftmul: das Produkt braucht (\S+ [MG]iB) Speicher, "
                                   r"verfügbar sind aber nur (\d+),(\d) (MiB|GiB)\n", err)
            if status != 1 or out or refusal is None or took > 5:
                fail(f"ulimit -v {kib}, {name}: status {status}, {took:.1f} s, {out[:40]!r}, "
                     f"{err!r}")
                continue
            if refusal.group(1) != tenths_up(needs):
                fail(f"ulimit -v {kib}, {name}: needs {refusal.group(1)}, not {tenths_up(needs)}")
            left = (int(refusal.group(2)) + int(refusal.group(3)) / 10) * \
                (2 ** 30 if refusal.group(4) == "GiB" else 2 ** 20)
            # The limit less what the program has mapped, rounded down.
            tenth = (2 ** 30 if refusal.group(4) == "GiB" else 2 ** 20) / 10
            if not kib * 1024 - 64 * 2 ** 20 - tenth <= left <= kib * 1024:
                fail(f"ulimit -v {kib}, {name}: {left} bytes available")
        english = under_limit(2 ** 20, ["--lang=en", "-q", f"@{paths['hundred_million']}",
                                        f"@{paths['hundred_million']}"])
        if english[0] != 1 or not re.fullmatch(r"dftmul: the product needs \d+\.\d GiB of memory, "
                                               r"but \d+\.\d MiB is available\n", english[2]):
            fail(f"ulimit -v, in English: {english}")
        # Two words on standard input get half of the address space left.
        got = under_limit(2 ** 20, ["-q"], b"12 34\n")
        if got != (0, "408\n", ""):
            fail(f"ulimit -v 1048576, standard input: {got}")
        # Short files, and a file with an argument, fit the same limit.
        small = os.path.join(folder, "small")
        with open(small, "w") as file:
            file.write("123456789\n")
        for arguments in (["-q", f"@{small}", f"@{small}"], ["-q", f"@{small}", "1000"]):
            got = under_limit(2 ** 20, arguments)
            want = str(123456789 * (123456789 if arguments[2].startswith("@") else 1000))
            if got != (0, want + "\n", ""):
                fail(f"ulimit -v 1048576, {arguments}: {got}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--oracle")
    parser.add_argument("--large", action="store_true")
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()
    oracle = Oracle(args.oracle)
    rng = random.Random(19)
    refusals(args.program)
    endless_inputs(args.program)
    leading_zeros(args.program)
    products(args.program, oracle, rng)
    forced_groups(args.program, oracle, rng)
    explanations(args.program, oracle, rng, args.sanitized)
    open_input(args.program)
    boundaries(args.program, oracle, rng)
    words_of_18(args.program, oracle, rng)
    files(args.program, oracle, rng)
    if not args.sanitized and not os.environ.get("DFTMUL_WRAPPER"):
        memory_limits(args.program)
    if args.large:
        large(args.program, oracle, rng)
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    print("every -q product, explanation and refusal as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
