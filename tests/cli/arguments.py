#!/usr/bin/env python3
"""Runs the program with command-line arguments and checks each exit status,
standard output and standard error, and that standard input was left unread
unless the dialogue runs (its offset in a shared file stays 0).

    arguments.py PROGRAM VERSION

DFTMUL_WRAPPER works as in input_cases.py.
"""

import dataclasses
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import reference  # noqa: E402

HINT = '; Hilfe mit "dftmul --help"\n'
NUMBERS_TYPED = " (die Zahlen werden nach den Aufforderungen eingegeben)"
HELP = "help"  # stands for the usage text, checked on its own


def unknown_option(shown):
    return f'dftmul: unbekannte Option "{shown}"{HINT}'.encode()


def unknown_argument(shown):
    return f'dftmul: unbekanntes Argument "{shown}"{NUMBERS_TYPED}{HINT}'.encode()


@dataclasses.dataclass
class Case:
    name: str
    arguments: list
    status: int
    stdout: bytes | str  # HELP, or the exact bytes ("{version}" filled in)
    stderr: bytes = b""
    reads_input: bool = False
    stdout_path: str | None = None


INPUT = b"12\n34\nx\n"

CASES = [
    Case("help", ["--help"], 0, HELP),
    Case("version", ["--version"], 0, b"dftmul {version}\n"),
    Case("first_of_help_and_version_acts", ["--version", "--help"], 0, b"dftmul {version}\n"),
    Case("double_dash_alone_runs_the_dialogue", ["--"], 0, reference.transcript(12, 34),
         reads_input=True),

    # Refused before anything is read, even when --help comes first.
    Case("numbers_as_arguments", ["12", "34"], 2, b"", unknown_argument("12")),
    Case("unknown_option", ["--bogus"], 2, b"", unknown_option("--bogus")),
    Case("unknown_option_after_help", ["--help", "--bogus"], 2, b"", unknown_option("--bogus")),
    Case("short_option", ["-h"], 2, b"", unknown_option("-h")),
    Case("no_abbreviations", ["--vers"], 2, b"", unknown_option("--vers")),
    Case("option_with_a_value", ["--help=1"], 2, b"", unknown_option("--help=1")),
    Case("no_option_after_double_dash", ["--", "--help"], 2, b"", unknown_argument("--help")),
    Case("double_dash_after_double_dash", ["--", "--"], 2, b"", unknown_argument("--")),
    Case("single_dash", ["-"], 2, b"", unknown_argument("-")),
    Case("empty_argument", [""], 2, b"", unknown_argument("")),
    Case("argument_bytes_escaped", [b"\xff\"\\\x01a"], 2, b"", unknown_argument(r"\xFF\x22\x5C\x01a")),
    Case("space_inside_an_argument", ["1 2"], 2, b"", unknown_argument("1 2")),
    # Quoted up to 64 bytes, whatever they stand for when escaped.
    Case("argument_of_exactly_64_bytes", ["y" * 64], 2, b"", unknown_argument("y" * 64)),
    Case("long_argument_shortened", ["y" * 65], 2, b"", unknown_argument("y" * 64 + "...")),
    Case("longest_message", [b"\x01" * 65], 2, b"", unknown_argument(r"\x01" * 64 + "...")),

    Case("help_to_a_full_device", ["--help"], 1, b"",
         "dftmul: Fehler beim Schreiben der Standardausgabe: kein Platz mehr auf dem Gerät\n".encode(),
         stdout_path="/dev/full"),
]


def check_help(text):
    failures = []
    try:
        help_text = text.decode("utf-8")
    except UnicodeDecodeError:
        return ["the usage text is not UTF-8"]
    wanted = ["Aufruf: dftmul [--help | --version]", "--help", "--version", "Standardeingabe",
              "Aufforderungen", "Exit-Status", "\n  0 ", "\n  1 ", "\n  2 "]
    failures += [f"the usage text lacks {w!r}" for w in wanted if w not in help_text]
    if not help_text.endswith("\n") or any(len(line) > 79 for line in help_text.splitlines()):
        failures.append("the usage text has a line over 79 characters or no final line end")
    return failures


def check(program, version, case):
    with tempfile.TemporaryFile() as stdin:
        stdin.write(INPUT)
        stdin.seek(0)
        stdout = subprocess.PIPE
        if case.stdout_path:
            stdout = open(case.stdout_path, "wb")  # noqa: SIM115
        try:
            run = subprocess.run(shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program]
                                 + [os.fsencode(a) if isinstance(a, str) else a for a in case.arguments],
                                 stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, timeout=30)
        finally:
            if case.stdout_path:
                stdout.close()
        offset = os.lseek(stdin.fileno(), 0, os.SEEK_CUR)

    failures = []
    if run.returncode != case.status:
        failures.append(f"exit status {run.returncode}, expected {case.status}")
    if run.stderr != case.stderr:
        failures.append(f"standard error {run.stderr!r}, expected {case.stderr!r}")
    if case.stdout == HELP:
        failures += check_help(run.stdout)
    elif run.stdout is not None:
        expected = case.stdout.replace(b"{version}", version.encode())
        if run.stdout != expected:
            failures.append(f"standard output {run.stdout[:200]!r}, expected {expected[:200]!r}")
    if (offset != 0) != case.reads_input:
        failures.append(f"standard input read up to byte {offset}")
    return failures


def main(argv):
    program, version = argv[1], argv[2]
    failed = 0
    for case in CASES:
        failures = check(program, version, case)
        for failure in failures:
            print(f"{case.name}: {failure}")
        failed += bool(failures)
    print(f"{len(CASES) - failed} of {len(CASES)} command lines pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
