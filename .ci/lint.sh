#!/usr/bin/env bash
# Style and lint: the catalogs pass msgfmt --check; every C and C++ file is formatted as .clang-format says, and
# clang-tidy (checks in .clang-tidy) finds nothing in the program, the tests,
# the benchmark or the fuzz harness.
set -euo pipefail
cd "$(dirname "$0")/.."

# The catalogs of the texts are valid gettext catalogs, as translators' tools
# read them.
for catalog in $(git ls-files 'src/catalog/po/*.po'); do
    msgfmt --check --output-file=/dev/null "$catalog"
done
echo "msgfmt: catalogs checked"

mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files formatted"

# A compile database that holds every target, fuzz harness and benchmark included.
rm -rf build-ci/lint
CXX=clang++ cmake -S . -B build-ci/lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DDFTMUL_FUZZ=ON -DDFTMUL_BENCHMARKS=ON >/dev/null
# The catalogs' header is made at build time; the sources include it.
cmake --build build-ci/lint --target dftmul_catalog >/dev/null
# Only findings are shown: left out are the command line run-clang-tidy
# prints for every file and clang's count of the warnings it found, and did
# not show, in code that is not the project's (library headers). Any finding
# fails the run (WarningsAsErrors in .clang-tidy).
run-clang-tidy-14 -p build-ci/lint -quiet "$PWD/(src|tests|bench|fuzz)/" 2>&1 |
    { grep -v -E '^(clang-tidy-14 .* -quiet /|[0-9]+ (warning|error)s? (and [0-9]+ errors? )?generated\.$)' || true; }
echo "clang-tidy: no findings"
