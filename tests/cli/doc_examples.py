#!/usr/bin/env python3
"""Runs every example of README.md and doc/*.md and compares its output.

An example is a fenced block whose first line starts with "$ ": each such
line is a command for bash, with the program under test first on PATH as
`dftmul`, and the lines up to the next command or the end of the block are
what it prints, standard error included. A line "..." in them stands for any
number of lines, and "..." inside a line for any text (the manual shortens
long output so). The commands run in a scratch folder holding the input
files the manual's examples read.

Usage: doc_examples.py DFTMUL SOURCE_DIR
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

# The files the examples read, by name: their contents.
FIXTURES = {
    "two-numbers.txt": "123456789 987654321\n",
    "two-numbers-of-200000-nines.txt": "9" * 200000 + "\n" + "9" * 200000 + "\n",
    "two-numbers-of-200000-fours.txt": "4" * 200000 + "\n" + "4" * 200000 + "\n",
}


def examples(path):
    """Yields (line number, command, expected lines) for each example in path."""
    lines = open(path, encoding="utf-8").read().split("\n")
    in_block = False
    example = None
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            if example:
                yield example
            in_block, example = not in_block, None
            block_start = True
            continue
        if not in_block:
            continue
        if line.startswith("$ ") and (block_start or example):
            if example:
                yield example
            example = (number, line[2:], [])
        elif example:
            example[2].append(line)
        block_start = False


def pattern(expected):
    """The regular expression for the whole output that expected lines allow."""
    parts = []
    for line in expected:
        if line == "...":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            parts.append("[^\n]*".join(map(re.escape, line.split("..."))) + "\n")
    return "".join(parts)


def main():
    program, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    files = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "doc", "*.md")))
    failures = count = 0
    with tempfile.TemporaryDirectory() as scratch:
        for name, content in FIXTURES.items():
            with open(os.path.join(scratch, name), "w", encoding="ascii") as out:
                out.write(content)
        bin_dir = os.path.join(scratch, "bin")
        os.mkdir(bin_dir)
        os.symlink(program, os.path.join(bin_dir, "dftmul"))
        environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        for path in files:
            for number, command, expected in examples(path):
                count += 1
                run = subprocess.run(["bash", "-c", command], cwd=scratch, env=environment,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
                output = run.stdout.decode("utf-8", "replace")
                if not re.fullmatch(pattern(expected), output):
                    failures += 1
                    where = os.path.relpath(path, source)
                    print(f"{where}:{number}: $ {command}\n--- expected\n" + "\n".join(expected)
                          + "\n--- printed\n" + output)
    print(f"{count} examples, {failures} failed")
    if count == 0:
        print("no example found")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
