#!/usr/bin/env bash
# Builds the three libFuzzer targets with clang++ in a fresh folder and runs
# each for 40 seconds (two minutes in all) on a copy of the seed corpus, so
# the repository's corpus stays as it is:
#   dftmul_fuzz           the operand reader and the computation behind it
#   dftmul_dialogue_fuzz  the whole program: random arguments, input bytes
#                         in random reads, writes cut short or failing, any
#                         stream a terminal (the seeds are read as all that)
#   dftmul_quiet_fuzz     -q and --json on input bytes in random reads, a
#                         read error at the end or not
# A crash, a sanitizer report, a broken check or an input running longer
# than ten seconds fails the run. Run from anywhere; CXXFLAGS
# (e.g. -Werror) come from the caller.
set -euo pipefail
cd "$(dirname "$0")/.."

rm -rf build-ci/fuzz
CXX=clang++ cmake -S . -B build-ci/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDFTMUL_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build-ci/fuzz --parallel 2 --target dftmul_fuzz dftmul_dialogue_fuzz \
    dftmul_quiet_fuzz
for target in dftmul_fuzz dftmul_dialogue_fuzz dftmul_quiet_fuzz; do
    echo "--- $target"
    mkdir "build-ci/fuzz/corpus-$target"
    cp fuzz/corpus/* "build-ci/fuzz/corpus-$target/"
    "build-ci/fuzz/fuzz/$target" -max_total_time=40 -timeout=10 \
        -artifact_prefix="build-ci/fuzz/$target-" "build-ci/fuzz/corpus-$target"
done
