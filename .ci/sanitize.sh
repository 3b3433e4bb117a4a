#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test on that build: the unit tests and the program's own runs.
# Run from anywhere; CXX and CXXFLAGS (e.g. -Werror) come from the
# caller.
set -euo pipefail
cd "$(dirname "$0")/.."

rm -rf build-ci/asan
cmake -S . -B build-ci/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDFTMUL_SANITIZE=ON
cmake --build build-ci/asan --parallel 2
# Every report ends the process with a failure status (-fno-sanitize-recover),
# which each test notices; the stack shows where.
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-ci/asan --output-on-failure --parallel 2
