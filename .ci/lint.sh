#!/usr/bin/env bash
# Style and lint: every C and C++ file is formatted as .clang-format says, and
# clang-tidy (checks in .clang-tidy) finds nothing in the program, the tests,
# the benchmark or the fuzz harness.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files formatted"

# A compile database that holds every target, fuzz harness and benchmark included.
rm -rf build-lint
CXX=clang++ cmake -S . -B build-lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DDFTMUL_FUZZ=ON -DDFTMUL_BENCHMARKS=ON >/dev/null
run-clang-tidy-14 -p build-lint -quiet "$PWD/(src|tests|bench|fuzz)/"
echo "clang-tidy: no findings"
