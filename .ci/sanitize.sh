#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test on that build: the unit tests and the program's own runs.
# Run from the repository root; CXX and CXXFLAGS (e.g. -Werror) come from the
# caller.
set -euo pipefail

rm -rf build-asan
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDFTMUL_SANITIZE=ON
cmake --build build-asan --parallel 2
# Every report ends the process with a failure status (-fno-sanitize-recover),
# which each test notices; the stack shows where.
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure
