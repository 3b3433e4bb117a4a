#!/usr/bin/env python3
"""Runs the program on a golden case and compares its whole standard output,
byte for byte, with the golden transcript (<case>.out). <case>.in, if there
is one, is the standard input (else it is empty); <case>.args, if there is
one, holds command-line arguments for the run, separated by blanks.

    golden.py PROGRAM CASE...

CASE is the path of a case without suffix, or of any of its files, or a
folder, which stands for every case in it. DFTMUL_WRAPPER works as in
input_cases.py."""

import difflib
import os
import pathlib
import shlex
import subprocess
import sys


def check(program, case):
    """The failures of one case, each a line of text."""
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
    return failures


def cases(path):
    if path.is_dir():
        return sorted({p.with_suffix("") for p in path.iterdir()
                       if p.suffix in (".in", ".args", ".out")})
    return [path.with_suffix("") if path.suffix in (".in", ".args", ".out") else path]


def main() -> int:
    program = sys.argv[1]
    failed = 0
    for argument in sys.argv[2:]:
        for case in cases(pathlib.Path(argument)):
            failures = check(program, case)
            for failure in failures:
                print(f"{case.name}: {failure}")
            failed += bool(failures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
