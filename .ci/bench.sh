#!/usr/bin/env bash
# Speed check: a fresh Release build of dftmul must cost at most 2.5 times the
# instructions of the floor program (bench/floor.c) for one whole run.
# Needs valgrind and gcc.
set -euo pipefail
cd "$(dirname "$0")/.."

rm -rf build-ci/bench
cmake -S . -B build-ci/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-ci/bench --parallel 2 --target dftmul
bench/instructions.sh --max-ratio 2.5 build-ci/bench/dftmul
