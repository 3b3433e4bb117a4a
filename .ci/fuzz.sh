#!/usr/bin/env bash
# Builds the libFuzzer harness of the operand reader with clang++ in a fresh
# folder and runs it for a minute on a copy of the seed corpus, so the
# repository's corpus stays as it is. A crash, a sanitizer report, a broken
# check or an input running longer than ten seconds fails the run. Run from
# the repository root; CXXFLAGS (e.g. -Werror) come from the caller.
set -euo pipefail

rm -rf build-fuzz
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDFTMUL_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build-fuzz --parallel 2 --target dftmul_fuzz
mkdir build-fuzz/corpus
cp fuzz/corpus/* build-fuzz/corpus/
build-fuzz/fuzz/dftmul_fuzz -max_total_time=60 -timeout=10 \
    -artifact_prefix=build-fuzz/ build-fuzz/corpus
