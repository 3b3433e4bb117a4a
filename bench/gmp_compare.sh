#!/bin/sh
# dftmul -q against a C program with GMP (bench/gmp_multiply.c: mpz_set_str,
# mpz_mul, mpz_get_str) on the same two random operands on standard input,
# for 10^4, 10^5 and 10^6 digits: the best of three wall-clock times of
# each, their ratio, dftmul's peak memory, and whether the products agree.
# GMP (Debian: libgmp-dev) is needed by this benchmark only, never by the
# program.
#
#   bench/gmp_compare.sh [DFTMUL] [DIGITS...]    (default: build/dftmul)
#
# Exits 1 when the products differ, when dftmul takes more than half GMP's
# time at 10^6 digits or more, or when its peak memory passes 128 MiB.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-build/dftmul}
[ $# -gt 0 ] && shift
sizes=${*:-10000 100000 1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! printf '#include <gmp.h>\n' | ${CC:-cc} -E - >/dev/null 2>&1; then
    echo "gmp_compare: gmp.h not found (Debian: libgmp-dev); skipped"
    exit 77
fi
${CC:-cc} -O2 -o "$work/gmp_multiply" "$here/gmp_multiply.c" -lgmp

python3 - "$program" "$work" $sizes <<'PYTHON'
import os, random, resource, subprocess, sys, time

program, work, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
gmp = os.path.join(work, "gmp_multiply")
random.seed(19)

def best_of_three(command, data):
    best = None
    output = None
    peak = 0
    for _ in range(3):
        start = time.perf_counter()
        run = subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
        output = run.stdout
        # ru_maxrss of the children so far: the largest of any of them.
        peak = max(peak, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
    return best, output, peak

failed = False
print(f"{'digits':>9} {'GMP s':>9} {'dftmul s':>9} {'ratio':>6} {'dftmul MiB':>10}")
for digits in sizes:
    def number():
        return str(random.randint(1, 9)) + "".join(random.choice("0123456789") for _ in range(digits - 1))
    data = (number() + "\n" + number() + "\n").encode()
    # dftmul first: the peak of the children is then its own.
    ours, product, peak = best_of_three([program, "-q"], data)
    theirs, expected, _ = best_of_three([gmp], data)
    ratio = ours / theirs
    mib = peak / 1024
    print(f"{digits:>9} {theirs:9.4f} {ours:9.4f} {ratio:6.2f} {mib:10.1f}")
    if product != expected:
        print(f"gmp_compare: the products of {digits} digits differ")
        failed = True
    if digits >= 1000000 and ratio > 0.5:
        print(f"gmp_compare: {digits} digits take {ratio:.2f} times GMP's time, more than 0.5")
        failed = True
    if mib > 128:
        print(f"gmp_compare: {mib:.1f} MiB, more than 128")
        failed = True
sys.exit(1 if failed else 0)
PYTHON
