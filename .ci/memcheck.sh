#!/usr/bin/env bash
# Runs the program under valgrind's memcheck over every golden input, the
# table of input cases, the command-line cases, the JSON runs and the
# terminal scenarios.
# Any read of uninitialised memory (or another memcheck error) makes that
# run exit with status 99, which fails its case; the valgrind logs that
# report errors are printed. (A case that limits the size of the files the
# program writes cuts its log short as well; its exit status still counts.)
# A plain build, without sanitizers, as in the release. Needs valgrind. Run
# from anywhere; CXX and CXXFLAGS (e.g. -Werror) come from the caller.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-ci/memcheck
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" --parallel 2 --target dftmul
program="$build/dftmul"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

logs="$PWD/$build/valgrind"
mkdir -p "$logs"
# The reports go to one log per process, so that standard error stays the
# program's own and the cases can compare it.
export DFTMUL_WRAPPER="valgrind --tool=memcheck --error-exitcode=99 --track-origins=yes
    --log-file=$logs/%p.log"

failed=0
run() {
    echo "--- $*"
    if ! "$@"; then
        failed=1
    fi
}
for golden in tests/golden/*.out; do
    run python3 tests/cli/golden.py "$program" "$golden"
done
run python3 tests/cli/input_cases.py "$program"
run python3 tests/cli/arguments.py "$program" "$version"
run python3 tests/cli/model_runs.py "$program" json
run python3 tests/cli/terminal.py "$program"

reports=$(grep -l 'ERROR SUMMARY: [1-9]' "$logs"/*.log || true)
if [ -n "$reports" ]; then
    for log in $reports; do
        echo "=== $log"
        cat "$log"
    done
    failed=1
fi
echo "memcheck: $(ls "$logs" | wc -l) runs, $(echo -n "$reports" | grep -c . || true) with errors"
exit "$failed"
