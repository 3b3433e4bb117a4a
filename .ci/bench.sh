#!/usr/bin/env bash
# Speed check on a fresh Release build of dftmul, in instructions of one
# whole run against the floor program (bench/floor.c):
# - 999999999 x 999999999 (N = 32): at most 2.0 times the floor;
# - two operands of 64 nines (N = 128): at most 3.9 times the floor, once the
#   program accepts operands of 64 digits (before that the check reports
#   itself skipped);
# and, for the record, the instructions of the stages at N = 128 without the
# dialogue (bench/kernel_instructions.sh); then dftmul -q against GMP and
# Python's decimal module (bench/gmp_compare.sh at 10^5, 10^6 and 10^7
# digits: the same products, on one thread at most half GMP's CPU time from
# 10^6 digits on, at most 40 bytes per digit), and the products of 10^7 and
# 10^8 digits against GMP (tests/cli/quiet.py --large: all nines at 10^7, one
# thread against two, one digit times 10^8 digits, 10^8 times 10^8); both
# skipped without libgmp-dev; then, once, the products of 10^9 digits checked
# by residues modulo random primes (bench/gmp_compare.sh 1000000000: 10^9 x
# 10^9, 10^9 x 1000, 1 x 10^9 and 10^9 + 1 digits refused; 1 to 3 minutes,
# 7 GB of disk, up to 9 GiB of memory; Python's decimal left out for time),
# reported skipped by a dftmul whose limit is still 10^8. Needs valgrind and
# gcc.
set -euo pipefail
cd "$(dirname "$0")/.."

rm -rf build-ci/bench
cmake -S . -B build-ci/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-ci/bench --parallel 2 --target dftmul
# The limits were 1.6 and 3.5 until -q took threads: the standard library's
# thread support, linked in statically, imports about twenty more functions
# from the C library, and the dynamic linker binds every import at each start
# (BIND_NOW, a hardening flag): about 32,000 instructions more per run, the
# same at every N, all of it before main.
bench/instructions.sh --max-ratio 2.0 build-ci/bench/dftmul

nines=$(printf '9%.0s' $(seq 64))
if printf '%s\n%s\nx\n' "$nines" "$nines" | build-ci/bench/dftmul > /dev/null 2>&1; then
    bench/instructions.sh --max-ratio 3.9 --operands "$nines $nines" build-ci/bench/dftmul
else
    echo "N = 128 check skipped: this dftmul does not accept operands of 64 digits"
fi

bench/kernel_instructions.sh build-ci/bench 128

status=0
bench/gmp_compare.sh build-ci/bench/dftmul 100000 1000000 10000000 || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    exit "$status"
fi
if [ "$status" -eq 0 ]; then
    gcc -O2 -o build-ci/bench/gmp_multiply tests/gmp_multiply.c -lgmp
    python3 tests/cli/quiet.py build-ci/bench/dftmul --oracle build-ci/bench/gmp_multiply --large
fi

status=0
DECIMAL_SECONDS=0 bench/gmp_compare.sh build-ci/bench/dftmul 1000000000 || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    exit "$status"
fi
