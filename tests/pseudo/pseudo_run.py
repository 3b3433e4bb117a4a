#!/usr/bin/env python3
"""Runs the program in the test-only pseudo-language and finds every English
word outside the marks ⟦ ⟧ that its catalog puts around each text.

A program built with -DDFTMUL_PSEUDO_LANGUAGE=ON speaks "pseudo": the
English catalog with each text marked and accented (pseudo_po.py). Whatever
a run prints outside the marks was written by the code itself, not taken
from a catalog, and is wrong in every other language. This runs --help,
--version, the dialogue, transcripts with --explain and --product (direct
and --fft, with wrongly rounded coefficients), the JSON document, -q with
and without --explain, -q refused for the memory it needs (two files of 10^8
digits, by their sizes, under a limit of 1 GiB of address space), and a run
of every message the command line and the input can give, and reports each
English word (one that the English catalog holds) found outside the marks.

Usage: pseudo_run.py DFTMUL EN_PO
"""
import os
import re
import resource
import subprocess
import sys
import tempfile

P64 = "3141592653589793238462643383279502884197169399375105820974944592"
E64 = "2718281828459045235360287471352662497757247093699959574966967627"

# (arguments, standard input, standard output to a full device)
RUNS = [
    (["--help"], "", False),
    (["--version"], "", False),
    ([], "12\n3x4\n-5\n" + "9" * 65 + "\n34\nx\n", False),
    ([], "12\n", False),
    ([], "12 34 x", True),
    (["--explain", "--product", "12", "34"], "", False),
    (["--explain", "--product", "--fft", "99", "99"], "", False),
    (["--explain", "--product", "--two-pi=6.28", P64, E64], "", False),
    (["--explain", "--product", "--two-pi=6.283185307179586", "5", "7"], "", False),
    (["--json"], "12 3x4", False),
    (["-q", "123456789", "987654321"], "", False),
    (["-q", "--explain", "123456789", "987654321"], "", False),
    (["-q", "@SPARSE", "@SPARSE"], "", False),
    (["-q"], "12 3x4", False),
    (["-q", "--group=9"], "9" * 200000 + " " + "9" * 200000, False),
    (["12"], "", False),
    (["1", "2", "3"], "", False),
    (["12", "3x4"], "", False),
    (["--two-pi=9", "1", "2"], "", False),
    (["--two-pi", "6.28", "1", "2"], "", False),
    (["--bogus"], "", False),
    (["--lang"], "", False),
    (["--lang=xx"], "", False),
    (["-q", "--two-pi=1", "1", "2"], "", False),
    (["-q", "--json", "1", "2"], "", False),
    (["--explain", "--json", "1", "2"], "", False),
    (["-q", "--group=10", "1", "2"], "", False),
    (["--group=3", "1", "2"], "", False),
    (["-q"], "1 " + "1" * 1000001, False),
]
# Words the program may print outside the marks: its name and the words of
# the runs' own arguments that its messages quote.
ALLOWED = {"dftmul", "bogus", "xx", "pseudo", "lang", "group", "two", "pi", "json", "explain"}


def english_words(en_po):
    words = set()
    for line in open(en_po, encoding="utf-8"):
        if line.startswith(("msgstr", '"')):
            words.update(w.lower() for w in re.findall(r"[A-Za-z]{2,}", line))
    return words - {"n", "nn"} - ALLOWED


def unmarked(text):
    """text without its marked parts; a filled placeholder may hold another."""
    while True:
        inner = re.sub(r"⟦[^⟦⟧]*⟧", " ", text)
        if inner == text:
            return text
        text = inner


# The address space of a run with @SPARSE: too little for the product of two
# files of 10^8 digits (1.5 GiB).
SPARSE_LIMIT = 1 << 30


def limit_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (SPARSE_LIMIT, SPARSE_LIMIT))


def main(program, en_po):
    english = english_words(en_po)
    failures = 0
    folder = tempfile.TemporaryDirectory()
    sparse = os.path.join(folder.name, "sparse")
    with open(sparse, "wb") as file:
        file.truncate(100000000)
    for arguments, stdin, full in RUNS:
        limited = "@SPARSE" in arguments
        arguments = ["@" + sparse if a == "@SPARSE" else a for a in arguments]
        with tempfile.TemporaryFile() as input_file:
            input_file.write(stdin.encode())
            input_file.seek(0)
            stdout = open(os.devnull if not full else "/dev/full", "wb") if full else subprocess.PIPE
            run = subprocess.run([program, "--lang=pseudo"] + arguments, stdin=input_file,
                                 stdout=stdout, stderr=subprocess.PIPE, timeout=120, check=False,
                                 preexec_fn=limit_address_space if limited else None)
            if full:
                stdout.close()
        output = (run.stdout or b"").decode("utf-8", "replace") + run.stderr.decode("utf-8", "replace")
        outside = unmarked(output)
        found = sorted({w for w in re.findall(r"[A-Za-z]{2,}", outside) if w.lower() in english})
        if found:
            failures += 1
            print(f"dftmul --lang=pseudo {' '.join(a[:20] for a in arguments)}: English outside "
                  f"the catalogs' texts: {', '.join(found)}")
            for line in output.splitlines():
                if any(re.search(rf"\b{w}\b", unmarked(line)) for w in found):
                    print("    " + line[:200])
    print(f"{len(RUNS) - failures} of {len(RUNS)} runs show only the catalogs' texts")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
