#!/usr/bin/env bash
# Both bodies of every kernel that x86-64 Linux builds twice (target_clones:
# AVX2 and the baseline). On a machine with AVX2 only the AVX2 body runs, so
# the same build runs again under qemu-x86_64 as a Nehalem (SSE4.2, no AVX),
# where the loader picks the baseline body, and as qemu's largest processor
# (AVX2 among its features), where it picks the other whatever this machine
# has: the long FFT's unit tests (its output bits pinned per length, the
# products and their checks), and -q's products at lengths that take one
# thread and two, bit for bit against the build run natively. A build and
# about a minute under qemu. Run from anywhere; CXXFLAGS (e.g. -Werror) come
# from the caller.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { printf 'baseline_kernels.sh: %s\n' "$*" >&2; exit 1; }

build=build-ci/baseline
rm -rf "$build"
# The default flags of a Release build: no -march, so the clones are built.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel 2 --target dftmul dftmul_tests

symbols=$(nm -C "$build/dftmul")
for body in avx2 default; do
    grep -q "\[clone \.$body\]" <<<"$symbols" || fail "no .$body clone in $build/dftmul"
done

tests='LongFft*:BigProduct*:QuietRun.*:QuietExplain.*'
for cpu in Nehalem max; do
    echo "--- unit tests of the long FFT, qemu-x86_64 -cpu $cpu"
    qemu-x86_64 -cpu "$cpu" "$build/tests/dftmul_tests" --gtest_filter="$tests" --gtest_brief=1
done

# Random operands (and all nines, every coefficient at its largest) at
# lengths from one group to transforms of 2^20 points, the largest on two
# threads (threads start at 2^19 points).
folder="$build/operands"
mkdir -p "$folder"
python3 - "$folder" <<'EOF'
import random
import sys

rng = random.Random(5)
for digits in (1, 20, 1000, 65536, 300000, 1200000):
    for name, make in (("random", lambda: "".join(rng.choice("0123456789") for _ in range(digits))),
                       ("nines", lambda: "9" * digits)):
        with open(f"{sys.argv[1]}/{name}-{digits}.txt", "w") as f:
            f.write(f"{make()} {make()}\n")
EOF
for operands in "$folder"/*.txt; do
    for threads in 1 2; do
        want=$("$build/dftmul" -q --threads=$threads <"$operands" | md5sum)
        for cpu in Nehalem max; do
            got=$(qemu-x86_64 -cpu "$cpu" "$build/dftmul" -q --threads=$threads <"$operands" | md5sum)
            [ "$got" = "$want" ] ||
                fail "-q --threads=$threads on $(basename "$operands"): $cpu differs from this machine"
        done
    done
done
echo "both kernel bodies: the unit tests pass and -q prints the same bytes"
