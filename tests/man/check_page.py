#!/usr/bin/env python3
"""Checks a manual page: every byte is ASCII (umlauts and the sharp s are
written as roff characters, \\(:u and \\(ss), and groff formats it for a UTF-8
terminal, as man(1) does, without a single warning. Exits 77, which CTest
counts as skipped, when groff is not installed."""

import pathlib
import shutil
import subprocess
import sys

SKIPPED = 77


def main() -> int:
    page = pathlib.Path(sys.argv[1])
    failures = [f"line {number}: a byte outside ASCII"
                for number, line in enumerate(page.read_bytes().splitlines(), 1)
                if not line.isascii()]

    groff = shutil.which("groff")
    if groff is not None:
        run = subprocess.run([groff, "-man", "-Tutf8", "-ww", "-z", str(page)],
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            failures.append(f"groff exited with status {run.returncode}")
        failures += run.stderr.splitlines()

    for failure in failures:
        print(f"{page.name}: {failure}")
    if failures:
        return 1
    if groff is None:
        print("groff is not installed: the page was not formatted")
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
