#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test on that build: the unit tests and the program's own runs.
# Then builds with ThreadSanitizer (clang++) and runs what uses threads: the
# unit tests of -q, the long FFT and the number-theoretic transform (but the
# one that reads words of 10^8 digits on one thread), the runs of -q
# (tests/cli/quiet.py, as quiet.products: one thread against two, files read
# at once), and -q on two threads at lengths whose transforms have 2^19 and
# 2^21 points (threads start at 2^19).
#   .ci/sanitize.sh [address|thread]
# runs both parts (default) or the one named. Run from anywhere; CXX (the
# first part's compiler) and CXXFLAGS (e.g. -Werror) come from the caller.
set -euo pipefail
cd "$(dirname "$0")/.."

parts=("$@")
if [ ${#parts[@]} -eq 0 ]; then
    parts=(address thread)
fi

address() {
    rm -rf build-ci/asan
    cmake -S . -B build-ci/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDFTMUL_SANITIZE=ON
    cmake --build build-ci/asan --parallel 2
    # Every report ends the process with a failure status (-fno-sanitize-recover),
    # which each test notices; the stack shows where.
    UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-ci/asan --output-on-failure --parallel 2
}

thread() {
    local build=build-ci/tsan
    rm -rf "$build"
    CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDFTMUL_SANITIZE=thread
    cmake --build "$build" --parallel 2 --target dftmul dftmul_tests
    # A race, or any other report, ends the process with status 66.
    export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
    "$build/tests/dftmul_tests" --gtest_brief=1 \
        --gtest_filter='LongFft*:Ntt*:BigProduct*:Quiet*:ReadError.*:ThirdWord.*:DescriptorLayer.*:-QuietOptions.LongWordsAtTheLimit'
    python3 tests/cli/quiet.py "$build/dftmul" --sanitized
    local operands="$build/operands.txt" digits explained
    for digits in 1100000 4000000; do
        # Nines: every group at its largest, the carries' longest chains.
        python3 -c "import sys; n = '9' * int(sys.argv[1]); print(n, n)" "$digits" >"$operands"
        explained=$("$build/dftmul" -q --threads=2 --explain <"$operands")
        grep -E '^# (N =|Threads)' <<<"$explained"
        grep -q '^# Threads: 2$' <<<"$explained" || {
            echo "sanitize.sh: $digits digits took one thread" >&2
            exit 1
        }
    done
    # Two files of 2^25 bytes and more are read at once, on two threads:
    # leading zeros make them that long and the product small.
    python3 -c "print('0' * (1 << 25) + '12345')" >"$build/first.txt"
    python3 -c "print('0' * (1 << 25) + '678')" >"$build/second.txt"
    [ "$("$build/dftmul" -q --threads=2 "@$build/first.txt" "@$build/second.txt")" = 8369910 ]
}

for part in "${parts[@]}"; do
    case $part in
    address | thread) "$part" ;;
    *)
        echo "sanitize.sh: no part \"$part\" (address or thread)" >&2
        exit 2
        ;;
    esac
done
