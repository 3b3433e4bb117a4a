#!/usr/bin/env python3
"""Runs the program on a golden input and compares its whole standard output,
byte for byte, with the golden transcript next to it (same name, .out)."""

import difflib
import pathlib
import subprocess
import sys


def main() -> int:
    program, input_path = sys.argv[1], pathlib.Path(sys.argv[2])
    expected = input_path.with_suffix(".out").read_bytes()
    run = subprocess.run([program], input=input_path.read_bytes(), capture_output=True, timeout=30)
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
