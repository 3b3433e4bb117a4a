#!/usr/bin/env bash
# Builds the libFuzzer harness of the operand reader with clang++ in a fresh
# folder and runs it for a minute on a copy of the seed corpus, so the
# repository's corpus stays as it is. A crash, a sanitizer report, a broken
# check or an input running longer than ten seconds fails the run. Run from
# anywhere; CXXFLAGS (e.g. -Werror) come from the caller.
set -euo pipefail
cd "$(dirname "$0")/.."

rm -rf build-ci/fuzz
CXX=clang++ cmake -S . -B build-ci/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDFTMUL_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build-ci/fuzz --parallel 2 --target dftmul_fuzz
mkdir build-ci/fuzz/corpus
cp fuzz/corpus/* build-ci/fuzz/corpus/
build-ci/fuzz/fuzz/dftmul_fuzz -max_total_time=60 -timeout=10 \
    -artifact_prefix=build-ci/fuzz/ build-ci/fuzz/corpus
