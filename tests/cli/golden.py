#!/usr/bin/env python3
"""Runs the program on a golden input and compares its whole standard output,
byte for byte, with the golden transcript next to it (same name, .out). A
file of the same name with the suffix .args holds command-line arguments
for the run, separated by blanks. DFTMUL_WRAPPER works as in input_cases.py."""

import difflib
import os
import pathlib
import shlex
import subprocess
import sys


def main() -> int:
    program, input_path = sys.argv[1], pathlib.Path(sys.argv[2])
    expected = input_path.with_suffix(".out").read_bytes()
    arguments_path = input_path.with_suffix(".args")
    arguments = arguments_path.read_text().split() if arguments_path.exists() else []
    command = shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program] + arguments
    run = subprocess.run(command, input=input_path.read_bytes(), capture_output=True, timeout=60)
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
        print(f"{input_path.name}: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
