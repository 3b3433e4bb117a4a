#!/usr/bin/env python3
"""Runs the program on a golden case and compares its whole standard output,
byte for byte, with the golden transcript (<case>.out). <case>.in, if there
is one, is the standard input (else it is empty); <case>.args, if there is
one, holds command-line arguments for the run, separated by blanks.

    golden.py PROGRAM CASE

CASE is the path of the case without suffix, or of any of its files.
DFTMUL_WRAPPER works as in input_cases.py."""

import difflib
import os
import pathlib
import shlex
import subprocess
import sys


def main() -> int:
    program, case = sys.argv[1], pathlib.Path(sys.argv[2])
    if case.suffix in (".in", ".args", ".out"):
        case = case.with_suffix("")
    input_path = case.with_name(case.name + ".in")
    arguments_path = case.with_name(case.name + ".args")
    expected = case.with_name(case.name + ".out").read_bytes()
    arguments = arguments_path.read_text().split() if arguments_path.exists() else []
    stdin = input_path.read_bytes() if input_path.exists() else b""
    command = shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program] + arguments
    run = subprocess.run(command, input=stdin, capture_output=True, timeout=60)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}, expected 0")
    if run.stderr:
        failures.append(f"unexpected standard error: {run.stderr!r}")
    if run.stdout != expected:
        diff = difflib.unified_diff(
            expected.decode("utf-8", "replace").splitlines(keepends=True),
            run.stdout.decode("utf-8", "replace").splitlines(keepends=True),
            "expected", "actual")
        failures.append("standard output differs:\n" + "".join(diff))
    for failure in failures:
        print(f"{case.name}: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
