#!/usr/bin/env bash
# The pseudo-language: a build with the test-only language "pseudo" (the
# English catalog with every text marked and accented, made at build time by
# tests/pseudo/pseudo_po.py), and a run in it of --help, the dialogue,
# transcripts with --explain and --product, -q and every message, in which
# no English word may stand outside the marks: every text comes from a
# catalog. The build is never installed or packaged.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-ci/pseudo
cmake -S . -B "$build" -DBUILD_TESTING=OFF -DDFTMUL_PSEUDO_LANGUAGE=ON >/dev/null
cmake --build "$build" --parallel 2 --target dftmul
python3 tests/pseudo/pseudo_run.py "$build/dftmul" src/catalog/po/en.po
