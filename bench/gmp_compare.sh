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
#   bench/gmp_compare.sh [DFTMUL] [DIGITS...]
#       (default: build/dftmul, 10^5 10^6 10^7 digits; 10^8 on request)
#
# Exits 1 when the products differ, when dftmul on one thread takes more than
# half GMP's CPU time at 10^6 digits or more, or when its peak memory passes
# 40 bytes per digit of both operands plus 16 MiB.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-build/dftmul}
[ $# -gt 0 ] && shift
sizes=${*:-100000 1000000 10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! printf '#include <gmp.h>\n' | ${CC:-cc} -E - >/dev/null 2>&1; then
    echo "gmp_compare: gmp.h not found (Debian: libgmp-dev); skipped"
    exit 77
fi
${CC:-cc} -O2 -o "$work/gmp_multiply" "$here/../tests/gmp_multiply.c" -lgmp
${CC:-cc} -O2 -o "$work/measure" "$here/measure.c"

python3 - "$program" "$work" $sizes <<'PYTHON'
import os, random, subprocess, sys

program, work, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
gmp = os.path.join(work, "gmp_multiply")
DECIMAL = """
import decimal, sys
first, second = sys.stdin.buffer.read().split()
context = decimal.Context(prec=decimal.MAX_PREC, Emax=decimal.MAX_EMAX)
product = context.multiply(decimal.Decimal(first.decode()), decimal.Decimal(second.decode()))
sys.stdout.write(format(product, "f") + "\\n")
"""
rng = random.Random(19)
DIGIT_OF_BYTE = bytes(48 + i % 10 for i in range(256))


def measure(command, stdin_path):
    # CPU seconds (user + system), wall seconds, peak MiB and the output of
    # one run, as bench/measure.c reports them for that command alone.
    with open(stdin_path, "rb") as data, open(os.path.join(work, "out"), "wb") as out:
        run = subprocess.run([os.path.join(work, "measure"), *command], stdin=data, stdout=out,
                             stderr=subprocess.PIPE)
    if run.returncode != 0:
        sys.exit(f"gmp_compare: {command[0]} failed with status {run.returncode}")
    cpu, wall, kib = run.stderr.decode().split()[-3:]
    with open(os.path.join(work, "out"), "rb") as out:
        output = out.read()
    return float(cpu), float(wall), int(kib) / 1024, output


def best(command, stdin_path, runs):
    results = [measure(command, stdin_path) for _ in range(runs)]
    return min(r[0] for r in results), min(r[1] for r in results), \
        max(r[2] for r in results), results[0][3]


failed = False
print(f"{'digits':>10} {'program':<18} {'CPU s':>8} {'wall s':>8} {'MiB':>8} "
      f"{'CPU/GMP':>8} {'B/digit':>8}")
for digits in sizes:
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
    gmp_cpu, gmp_wall, gmp_mib, expected = best([gmp], both, runs)
    rows = [("GMP", gmp_cpu, gmp_wall, gmp_mib, expected)]
    files = [f"@{path}" for path in paths]
    rows.append(("dftmul --threads=1",) + best([program, "-q", "--threads=1", *files], empty, runs))
    rows.append(("dftmul",) + best([program, "-q", *files], empty, runs))
    rows.append(("Python decimal",) + best([sys.executable, "-c", DECIMAL], both, runs))
    for name, cpu, wall, mib, output in rows:
        per_digit = mib * 1048576 / (2 * digits)
        print(f"{digits:>10} {name:<18} {cpu:8.3f} {wall:8.3f} {mib:8.1f} "
              f"{cpu / gmp_cpu:8.3f} {per_digit:8.1f}")
        if output != expected:
            print(f"gmp_compare: {name}'s product of {digits} digits differs from GMP's")
            failed = True
    _, ours_cpu, _, ours_mib, _ = rows[1]
    if digits >= 1000000 and ours_cpu > 0.5 * gmp_cpu:
        print(f"gmp_compare: {digits} digits take {ours_cpu / gmp_cpu:.2f} times GMP's CPU time "
              "on one thread, more than 0.5")
        failed = True
    if ours_mib > (40 * 2 * digits) / 1048576 + 16:
        print(f"gmp_compare: {ours_mib:.1f} MiB, more than 40 bytes per digit and 16 MiB")
        failed = True
    explain = subprocess.run([program, "-q", "--explain", "--lang=en", "--threads=1", *files],
                             capture_output=True, check=True).stdout.decode()
    for line in explain.splitlines():
        if line.startswith("# Time ") or line.startswith("# N = "):
            print(f"{'':>10} {line[2:]}")
sys.exit(1 if failed else 0)
PYTHON
