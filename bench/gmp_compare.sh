#!/bin/sh
# dftmul -q against two peers on the same two random operands of D digits
# each, decimal in and decimal out: GMP (tests/gmp_multiply.c: mpz_set_str,
# mpz_mul, mpz_get_str) and Python's decimal module (libmpdec: a
# number-theoretic transform on decimal words, no base conversion). For each:
# CPU time (user + system), wall time and peak memory, the best of three
# runs up to 10^7 digits and one run above (a first touch of fresh memory
# can cost a virtual machine three times the work at 10^7); dftmul once with
# --threads=1 and once with its default threads; then dftmul's own step
# times (-q --explain) on one thread. The operands come from files (@FILE
# for dftmul); every product must agree with GMP's. GMP (Debian:
# libgmp-dev) is needed by this benchmark only, never by the program.
#
# Above 10^8 digits (or at every size with --residues) GMP would take hours:
# there dftmul's products are checked by their residues modulo four primes
# drawn at random from [2^60, 2^61] for each run (bench/residues.c, which
# shares no code with dftmul), (A mod p)(B mod p) mod p == (A*B) mod p, for
# D x D, D x 1000 and 1 x D digits, one run each on the default threads; an
# operand of D + 1 digits must end with status 1 and nothing on standard
# output when D is dftmul's limit (10^9 once the number-theoretic transform
# is in). The operands are made by bench/random_digits.c. Python's decimal
# runs on D x D within DECIMAL_SECONDS (default 240; 0: not at all) and must
# print the same bytes; past that it is stopped and reported so.
#
#   bench/gmp_compare.sh [DFTMUL] [--residues] [DIGITS...]
#       (default: build/dftmul, 10^5 10^6 10^7 digits; 10^8 and 10^9 on
#       request; 10^9 takes 2 to 3 minutes and 7 GB of disk in $TMPDIR)
#
# Exits 1 when the products differ, when dftmul on one thread takes more than
# half GMP's CPU time at 10^6 digits or more, or when its peak memory passes
# 40 bytes per digit of both operands plus 16 MiB; 77 (skipped) without GMP
# where GMP is needed, when this dftmul refuses operands of D digits as too
# long (before the number-theoretic transform, the limit is 10^8), and when
# $TMPDIR has too little room for the files (5 D bytes, 7 D with decimal).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-build/dftmul}
[ $# -gt 0 ] && shift
residues_only=0
if [ "${1:-}" = "--residues" ]; then
    residues_only=1
    shift
fi
sizes=${*:-100000 1000000 10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need_gmp=0
for size in $sizes; do
    if [ "$residues_only" -eq 0 ] && [ "$size" -le 100000000 ]; then
        need_gmp=1
    fi
done
if [ "$need_gmp" -eq 1 ]; then
    if ! printf '#include <gmp.h>\n' | ${CC:-cc} -E - >/dev/null 2>&1; then
        echo "gmp_compare: gmp.h not found (Debian: libgmp-dev); skipped"
        exit 77
    fi
    ${CC:-cc} -O2 -o "$work/gmp_multiply" "$here/../tests/gmp_multiply.c" -lgmp
fi
${CC:-cc} -O2 -o "$work/measure" "$here/measure.c"
${CC:-cc} -O2 -o "$work/residues" "$here/residues.c"
${CC:-cc} -O2 -o "$work/random_digits" "$here/random_digits.c"

python3 - "$program" "$work" "$residues_only" $sizes <<'PYTHON'
import os, random, re, shutil, signal, subprocess, sys

program, work = sys.argv[1], sys.argv[2]
residues_only, sizes = sys.argv[3] == "1", [int(s) for s in sys.argv[4:]]
GMP_LIMIT = 100000000  # above this GMP takes hours: the residues check instead
gmp = os.path.join(work, "gmp_multiply")
residues_tool = os.path.join(work, "residues")
random_digits = os.path.join(work, "random_digits")
decimal_seconds = float(os.environ.get("DECIMAL_SECONDS", "240"))
DECIMAL = """
import decimal, sys
if len(sys.argv) > 1:
    first, second = (open(path, "rb").read().split()[0] for path in sys.argv[1:3])
else:
    first, second = sys.stdin.buffer.read().split()
context = decimal.Context(prec=decimal.MAX_PREC, Emax=decimal.MAX_EMAX)
product = context.multiply(decimal.Decimal(first.decode()), decimal.Decimal(second.decode()))
sys.stdout.write(format(product, "f") + "\\n")
"""
rng = random.Random(19)
DIGIT_OF_BYTE = bytes(48 + i % 10 for i in range(256))
failed = False
skipped = False


def measure(command, stdin_path, output_name="out", timeout=None):
    # Status, CPU seconds (user + system), wall seconds and peak MiB of one
    # run, as bench/measure.c reports them for that command alone; the
    # output goes to the file output_name in the work folder. Past timeout
    # seconds the run and its children are stopped: None.
    with open(stdin_path, "rb") as data, open(os.path.join(work, output_name), "wb") as out:
        run = subprocess.Popen([os.path.join(work, "measure"), *command], stdin=data, stdout=out,
                               stderr=subprocess.PIPE, start_new_session=True)
        try:
            _, errors = run.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
            run.communicate()
            return None
    lines = errors.decode(errors="replace").splitlines()
    cpu, wall, kib = lines[-1].split()
    return run.returncode, float(cpu), float(wall), int(kib) / 1024, "\n".join(lines[:-1])


def measured_output(command, stdin_path, runs):
    # The best of `runs` runs that must succeed, and the output of the first.
    results = []
    for _ in range(runs):
        status, cpu, wall, mib, errors = measure(command, stdin_path)
        if status != 0:
            sys.exit(f"gmp_compare: {command[0]} failed with status {status}: {errors}")
        results.append((cpu, wall, mib))
        if len(results) == 1:
            with open(os.path.join(work, "out"), "rb") as out:
                output = out.read()
    return min(r[0] for r in results), min(r[1] for r in results), \
        max(r[2] for r in results), output


def header():
    print(f"{'digits':>10} {'program':<18} {'CPU s':>8} {'wall s':>8} {'MiB':>8} "
          f"{'CPU/GMP':>8} {'B/digit':>8}")


def row(digits, name, cpu, wall, mib, ratio, operand_digits):
    per_digit = mib * 1048576 / operand_digits
    ratio_text = f"{ratio:8.3f}" if ratio is not None else f"{'-':>8}"
    print(f"{digits:>10} {name:<18} {cpu:8.3f} {wall:8.3f} {mib:8.1f} {ratio_text} "
          f"{per_digit:8.1f}", flush=True)


def memory_within_limit(mib, operand_digits):
    if mib > (40 * operand_digits) / 1048576 + 16:
        print(f"gmp_compare: {mib:.1f} MiB, more than 40 bytes per digit and 16 MiB")
        return False
    return True


def compare_with_gmp(digits):
    global failed
    paths = []
    for name in ("a", "b"):
        paths.append(os.path.join(work, name))
        with open(paths[-1], "wb") as file:
            file.write(str(rng.randint(1, 9)).encode() +
                       rng.randbytes(digits - 1).translate(DIGIT_OF_BYTE) + b"\n")
    both = os.path.join(work, "both")
    with open(both, "wb") as file:
        for path in paths:
            with open(path, "rb") as part:
                file.write(part.read())
    empty = os.path.join(work, "empty")
    open(empty, "wb").close()
    runs = 3 if digits <= 10000000 else 1
    gmp_cpu, gmp_wall, gmp_mib, expected = measured_output([gmp], both, runs)
    rows = [("GMP", gmp_cpu, gmp_wall, gmp_mib, expected)]
    files = [f"@{path}" for path in paths]
    rows.append(("dftmul --threads=1",) +
                measured_output([program, "-q", "--threads=1", *files], empty, runs))
    rows.append(("dftmul",) + measured_output([program, "-q", *files], empty, runs))
    rows.append(("Python decimal",) + measured_output([sys.executable, "-c", DECIMAL], both, runs))
    for name, cpu, wall, mib, output in rows:
        row(digits, name, cpu, wall, mib, cpu / gmp_cpu, 2 * digits)
        if output != expected:
            print(f"gmp_compare: {name}'s product of {digits} digits differs from GMP's")
            failed = True
    _, ours_cpu, _, ours_mib, _ = rows[1]
    if digits >= 1000000 and ours_cpu > 0.5 * gmp_cpu:
        print(f"gmp_compare: {digits} digits take {ours_cpu / gmp_cpu:.2f} times GMP's CPU time "
              "on one thread, more than 0.5")
        failed = True
    failed = not memory_within_limit(ours_mib, 2 * digits) or failed
    explain = subprocess.run([program, "-q", "--explain", "--lang=en", "--threads=1", *files],
                             capture_output=True, check=True).stdout.decode()
    for line in explain.splitlines():
        if line.startswith("# Time ") or line.startswith("# N = "):
            print(f"{'':>10} {line[2:]}")


def file_residues(path, primes):
    run = subprocess.run([residues_tool, path, *map(str, primes)], capture_output=True, check=True)
    return [int(r) for r in run.stdout.split()]


def residue_tool_agrees_with_python(primes):
    # The residue tool against Python's integers, on texts across its blocks
    # of 18 digits: a tool that computed wrong residues would pass a wrong
    # product as readily as a right one.
    if hasattr(sys, "set_int_max_str_digits"):
        sys.set_int_max_str_digits(0)
    path = os.path.join(work, "small")
    for length in (1, 17, 18, 19, 36, 37, 1000):
        text = str(rng.randint(1, 9)) + "".join(rng.choice("0123456789")
                                                for _ in range(length - 1))
        with open(path, "w") as file:
            file.write(text + "\n")
        if file_residues(path, primes) != [int(text) % p for p in primes]:
            sys.exit(f"gmp_compare: residues of {length} digits differ from Python's")


def make_operand(name, digits):
    path = os.path.join(work, name)
    with open(path, "wb") as file:
        subprocess.run([random_digits, str(digits), str(rng.getrandbits(63))], stdout=file,
                       check=True)
    return path


def digit_limit():
    # The most digits this dftmul takes per operand, from its refusal of a
    # word that is no number.
    run = subprocess.run([program, "--lang=en", "-q"], input=b"x 1", capture_output=True)
    match = re.search(r"at most (\d+) digits", run.stderr.decode(errors="replace"))
    if not match:
        sys.exit(f"gmp_compare: no limit in {run.stderr!r}")
    return int(match.group(1))


def check_by_residues(digits):
    # dftmul's products at D digits, checked by residues modulo primes of
    # this run; from the limit on, one digit more refused.
    global failed, skipped
    # At the peak the folder holds both operands (2 D bytes), the product
    # (2 D), the product of D x 1000 (D) and Python's product (2 D).
    needed = (7 if decimal_seconds > 0 else 5) * digits + (1 << 20)
    if shutil.disk_usage(work).free < needed:
        print(f"gmp_compare: {digits} digits need {needed / 1e9:.1f} GB in {work}, which has "
              f"{shutil.disk_usage(work).free / 1e9:.1f} GB free: skipped")
        skipped = True
        return
    limit = digit_limit()
    if digits >= limit:
        # Status 1 and nothing on standard output, whether the limit is D or
        # below it (before the number-theoretic transform).
        over = make_operand("over", digits + 1)
        run = subprocess.run([program, "--lang=en", "-q", f"@{over}", "7"], capture_output=True)
        os.remove(over)
        print(f"{digits + 1:>10} {'dftmul':<18} status {run.returncode}, "
              f"{len(run.stdout)} bytes on standard output")
        if run.returncode != 1 or run.stdout:
            print(f"gmp_compare: {digits + 1} digits must end with status 1 and no output")
            failed = True
    if digits > limit:
        print(f"gmp_compare: this dftmul takes at most {limit} digits per operand and refuses "
              f"{digits}: above 10^8 digits -q needs the number-theoretic transform; "
              f"the products of {digits} digits are skipped")
        skipped = True
        return
    primes = [int(p) for p in subprocess.run(
        [residues_tool, "primes", "4", str(random.SystemRandom().getrandbits(63))],
        capture_output=True, check=True).stdout.split()]
    # Fermat's test in six bases, Python's own arithmetic against the tool's
    # Miller-Rabin.
    if len(primes) != 4 or not all(2**60 <= p < 2**61 and all(pow(a, p - 1, p) == 1 for a in
                                                                (2, 3, 5, 7, 11, 13))
                                   for p in primes):
        sys.exit(f"gmp_compare: {primes} are not four primes in [2^60, 2^61)")
    residue_tool_agrees_with_python(primes)
    print(f"{'':>10} residues modulo {', '.join(map(str, primes))}")
    empty = os.path.join(work, "empty")
    open(empty, "wb").close()
    a, b = make_operand("a", digits), make_operand("b", digits)
    short, one = make_operand("short", 1000), make_operand("one", 1)
    operand_residues = {}
    for first, second, name in ((a, b, "D x D"), (a, short, "D x 1000"), (one, b, "1 x D")):
        result = measure([program, "--lang=en", "-q", f"@{first}", f"@{second}"], empty)
        status, cpu, wall, mib, errors = result
        operand_digits = os.path.getsize(first) + os.path.getsize(second) - 2
        if status != 0:
            print(f"gmp_compare: dftmul -q on {name} ({digits} digits) failed with status {status}: "
                  f"{errors.strip()}")
            failed = True
            continue
        row(digits, f"dftmul {name}", cpu, wall, mib, None, operand_digits)
        for path in (first, second):
            if path not in operand_residues:
                operand_residues[path] = file_residues(path, primes)
        product = file_residues(os.path.join(work, "out"), primes)
        expected = [x * y % p for x, y, p in
                    zip(operand_residues[first], operand_residues[second], primes)]
        if product != expected:
            print(f"gmp_compare: the product of {name} ({digits} digits) has the wrong residues")
            failed = True
        failed = not memory_within_limit(mib, operand_digits) or failed
        if first == a and second == b:
            os.replace(os.path.join(work, "out"), os.path.join(work, "product"))
    product_path = os.path.join(work, "product")
    if decimal_seconds > 0 and os.path.exists(product_path):
        result = measure([sys.executable, "-c", DECIMAL, a, b], empty, "decimal",
                         timeout=decimal_seconds)
        if result is None:
            print(f"{digits:>10} {'Python decimal':<18} stopped after {decimal_seconds:.0f} s")
        elif result[0] != 0:
            print(f"{digits:>10} {'Python decimal':<18} failed with status {result[0]}")
        else:
            row(digits, "Python decimal", *result[1:4], None, 2 * digits)
            with open(os.path.join(work, "decimal"), "rb") as theirs, \
                    open(product_path, "rb") as ours:
                while True:
                    block, other = theirs.read(1 << 24), ours.read(1 << 24)
                    if block != other:
                        print(f"gmp_compare: Python decimal's product of {digits} digits "
                              "differs from dftmul's")
                        failed = True
                        break
                    if not block:
                        break
        os.remove(os.path.join(work, "decimal"))
    for path in (b, product_path):
        if os.path.exists(path):
            os.remove(path)


header()
for digits in sizes:
    if residues_only or digits > GMP_LIMIT:
        check_by_residues(digits)
    else:
        compare_with_gmp(digits)
sys.exit(1 if failed else 77 if skipped else 0)

PYTHON
