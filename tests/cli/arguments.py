#!/usr/bin/env python3
"""Runs the program with command-line arguments and checks each exit status,
standard output and standard error, and that standard input was left unread
unless the dialogue runs (its offset in a shared file stays 0): the options,
operands as arguments, --two-pi values, and every refused command line;
and --help and --version byte for byte against the texts in tests/usage/,
one folder per language the program speaks (@VERSION@ stands for VERSION).

    arguments.py PROGRAM VERSION

DFTMUL_WRAPPER works as in input_cases.py.
"""

import dataclasses
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import transcript_model  # noqa: E402

HINT = '; Hilfe mit "dftmul --help"\n'

# --version in the form of GNU programs, with the copyright line of LICENSE.
HOLDER = re.search(r"^Copyright \(c\) (.+)$",
                   (pathlib.Path(__file__).resolve().parents[2] / "LICENSE").read_text(),
                   re.MULTILINE).group(1)
VERSION_TEXT = ("dftmul {version}\n"
                f"Copyright (C) {HOLDER}\n"
                "Lizenz MIT: <https://opensource.org/license/mit>\n"
                "Dies ist freie Software: Sie können sie verändern und weitergeben.\n"
                "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n").encode()
RULE = "; erlaubt sind ganze Zahlen mit höchstens 64 Ziffern"
TWO_PI_RULE = "; erlaubt sind Dezimalzahlen von 0.000001 bis 8"
HELP = "help"  # stands for the usage text, checked on its own
P64 = "3141592653589793238462643383279502884197169399375105820974944592"
E64 = "2718281828459045235360287471352662497757247093699959574966967627"


def unknown_option(shown):
    return f'dftmul: unbekannte Option "{shown}"{HINT}'.encode()


def not_a_number(shown):
    return f'dftmul: Argument "{shown}" ist keine gültige Zahl{RULE}{HINT}'.encode()


def too_large(shown):
    return f'dftmul: Argument "{shown}" ist zu groß{RULE}{HINT}'.encode()


def bad_two_pi(shown):
    return f'dftmul: ungültiger Wert "{shown}" für --two-pi{TWO_PI_RULE}{HINT}'.encode()


def one_operand(shown):
    return f'dftmul: nur eine Zahl "{shown}" angegeben; nötig sind zwei oder keine (für den Dialog){HINT}'.encode()


def surplus(shown):
    return f'dftmul: überzähliges Argument "{shown}" (höchstens zwei Zahlen){HINT}'.encode()


def stages(m1, m2, two_pi=transcript_model.TWO_PI_APPROX, product=False):
    return transcript_model.transcript(m1, m2, two_pi, product, arguments=True)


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
    Case("version", ["--version"], 0, VERSION_TEXT),
    Case("first_of_help_and_version_acts", ["--version", "--help"], 0, VERSION_TEXT),
    Case("help_with_operands_and_options", ["12", "--product", "--help", "34"], 0, HELP),
    Case("double_dash_alone_runs_the_dialogue", ["--"], 0, transcript_model.transcript(12, 34),
         reads_input=True),
    Case("options_shape_the_dialogue", ["--product", "--two-pi=8"], 0,
         transcript_model.transcript(12, 34, 8.0, product=True), reads_input=True),

    # Two operands: the stage lines only, nothing read; options anywhere.
    Case("operands", ["12", "34"], 0, stages(12, 34)),
    Case("operands_after_double_dash", ["--", "12", "34"], 0, stages(12, 34)),
    Case("product_first", ["--product", "12", "34"], 0, stages(12, 34, product=True)),
    Case("product_between", ["12", "--product", "34"], 0, stages(12, 34, product=True)),
    Case("product_last", ["12", "34", "--product"], 0, stages(12, 34, product=True)),
    Case("word_rules_of_the_dialogue", ["+0012", "000"], 0, stages(12, 0)),
    Case("sixty_four_digits", [P64, "0" + E64], 0, stages(int(P64), int(E64))),
    Case("other_turn", ["--two-pi=6.283185307179586", "99", "99"], 0,
         stages(99, 99, 6.283185307179586)),
    Case("last_turn_counts", ["--two-pi=1", "--two-pi=2", "5", "7"], 0, stages(5, 7, 2.0)),
    # Decimal forms that read as a number in range.
    *(Case(f"turn_{name}", [f"--two-pi={text}", "12", "34"], 0, stages(12, 34, float(text)))
      for name, text in [("plus", "+6.28"), ("largest", "8"), ("point_first", ".5"),
                         ("point_last", "5."), ("exponent", "628318E-5"), ("smallest", "0.000001"),
                         ("rounded_to_eight", "8.0000000000000001"),
                         ("long", "6.2831853071795864769252867665590057683943387987502116419498891846"),
                         ("exponent_sign", "0.0628318e+2")]),

    # Refused before anything is read, even when --help comes first.
    Case("one_operand", ["12"], 2, b"", one_operand("12")),
    Case("one_operand_with_help", ["--help", "12"], 2, b"", one_operand("12")),
    Case("three_operands", ["1", "2", "3"], 2, b"", surplus("3")),
    Case("empty_operand", ["12", ""], 2, b"", not_a_number("")),
    Case("operand_with_letters", ["12abc", "34"], 2, b"", not_a_number("12abc")),
    Case("negative_operand", ["--", "-5", "34"], 2, b"", not_a_number("-5")),
    Case("single_dash", ["-", "34"], 2, b"", not_a_number("-")),
    Case("sixty_five_digits", ["12", "1" + "0" * 64], 2, b"", too_large("1" + "0" * 63 + "...")),
    Case("no_option_after_double_dash", ["--", "--help"], 2, b"", not_a_number("--help")),
    Case("argument_bytes_escaped", [b"\xff\"\\\x01a", "1"], 2, b"", not_a_number(r"\xFF\x22\x5C\x01a")),
    Case("long_argument_shortened", ["y" * 65], 2, b"", not_a_number("y" * 64 + "...")),
    Case("unknown_option", ["--bogus"], 2, b"", unknown_option("--bogus")),
    Case("unknown_option_after_help", ["--help", "--bogus"], 2, b"", unknown_option("--bogus")),
    Case("negative_number_is_an_option", ["-5", "3"], 2, b"", unknown_option("-5")),
    Case("short_option", ["-h"], 2, b"", unknown_option("-h")),
    Case("no_abbreviations", ["--vers"], 2, b"", unknown_option("--vers")),
    Case("no_abbreviated_turn", ["--two=6"], 2, b"", unknown_option("--two=6")),
    Case("option_with_a_value", ["--help=1"], 2, b"", unknown_option("--help=1")),
    Case("product_with_a_value", ["--product=1"], 2, b"", unknown_option("--product=1")),
    Case("json_with_a_value", ["--json=1"], 2, b"", unknown_option("--json=1")),
    # Only the options as spelt in full: no prefix of one, no text glued on.
    *(Case(f"prefix_{option[2:]}_{length}", [option[:length], "12", "34"], 2, b"",
           unknown_option(option[:length]))
      for option in ["--help", "--version", "--product", "--json", "--two-pi"]
      for length in range(3, len(option))),
    *(Case(f"turn_spelt_{name}", [text, "12", "34"], 2, b"", unknown_option(shown))
      for name, text, shown in [
          ("glued_value", "--two-pi6.28", "--two-pi6.28"), ("prefix_with_value", "--two-p=6", "--two-p=6"),
          ("glued_letters", "--two-pix=6", "--two-pix=6"), ("glued_dash", "--two-pi-6", "--two-pi-6"),
          ("colon", "--two-pi:6", "--two-pi:6"), ("blank", "--two-pi 6", "--two-pi 6"),
          ("capitals", "--TWO-PI=6", "--TWO-PI=6"), ("single_dash", "-two-pi=6", "-two-pi=6"),
          ("triple_dash", "---two-pi=6", "---two-pi=6"), ("product_glued", "--productx", "--productx"),
          ("json_glued", "--json6", "--json6")]),
    Case("turn_without_value", ["--two-pi", "6.28"], 2, b"",
         'dftmul: Option "--two-pi" braucht einen Wert: --two-pi=WERT{HINT}'.replace("{HINT}", HINT).encode()),
    # Values of --two-pi that are no decimal number in (0, 8].
    *(Case(f"turn_{name}", [f"--two-pi={text}", "12", "34"], 2, b"", bad_two_pi(shown))
      for name, text, shown in [
          ("empty", "", ""), ("letters", "abc", "abc"), ("zero", "0", "0"), ("minus_zero", "-0", "-0"),
          ("negative", "-1", "-1"), ("infinity", "inf", "inf"), ("infinity_long", "infinity", "infinity"),
          ("not_a_number", "nan", "nan"), ("overflow", "1e999", "1e999"),
          ("underflow", "1e-400", "1e-400"), ("above_eight", "8.000000000000002", "8.000000000000002"),
          ("below_the_smallest", "0.00000099", "0.00000099"), ("subnormal", "1e-310", "1e-310"),
          ("exponent_without_digits", "6e", "6e"), ("exponent_sign_alone", "6e+", "6e+"),
          ("two_points", "6.2.8", "6.2.8"), ("point_alone", ".", "."),
          ("nine", "9", "9"), ("trailing_letters", "6.28x", "6.28x"),
          ("hexadecimal", "0x1p3", "0x1p3"), ("leading_blank", " 6", " 6"),
          ("trailing_blank", "6 ", "6 "), ("two_signs", "++6", "++6"), ("plus_minus", "+-6", "+-6"),
          ("decimal_comma", "6,28", "6,28"), ("control_byte", "6\x01", r"6\x01")]),
    # The scale counted without a cap: 100 KB values whose written exponent
    # and position of the first digit cancel, or do not.
    Case("turn_long_scale_cancels", ["--two-pi=0." + "0" * 99999 + "6e100000", "12", "34"], 0,
         stages(12, 34, 6.0)),
    Case("turn_long_scale_too_large", ["--two-pi=0." + "0" * 99999 + "6e1000000", "12", "34"], 2,
         b"", bad_two_pi("0." + "0" * 62 + "...")),
    Case("turn_long_scale_too_small", ["--two-pi=6" + "0" * 99999 + "e-1000000", "12", "34"], 2,
         b"", bad_two_pi("6" + "0" * 63 + "...")),
    Case("double_dash_after_double_dash", ["--", "--", "34"], 2, b"", not_a_number("--")),
    Case("space_inside_an_argument", ["1 2", "3"], 2, b"", not_a_number("1 2")),
    # Quoted up to 64 bytes, whatever they stand for when escaped.
    Case("argument_of_exactly_64_bytes", ["y" * 64, "1"], 2, b"", not_a_number("y" * 64)),
    Case("longest_message", [b"\x01" * 65, "1"], 2, b"", not_a_number(r"\x01" * 64 + "...")),

    Case("help_to_a_full_device", ["--help"], 1, b"",
         "dftmul: Fehler beim Schreiben der Standardausgabe: kein Platz mehr auf dem Gerät\n".encode(),
         stdout_path="/dev/full"),
    Case("operands_to_a_full_device", ["12", "34", "--product"], 1, b"",
         "dftmul: Fehler beim Schreiben der Standardausgabe: kein Platz mehr auf dem Gerät\n".encode(),
         stdout_path="/dev/full"),
]


def check_help(text):
    failures = []
    try:
        help_text = text.decode("utf-8")
    except UnicodeDecodeError:
        return ["the usage text is not UTF-8"]
    wanted = ["Aufruf: dftmul [OPTION...]", "dftmul [OPTION...] M1 M2", "64 Ziffern", "--help",
              "--version", "--product", "--two-pi=WERT", "--json", "--fft", "--explain",
              "--lang=SPRACHE", "Standardeingabe", "-q, --quiet", "--group=K",
              "Aufforderungen", "Exit-Status", "\n  0 ", "\n  1 ", "\n  2 "]
    failures += [f"the usage text lacks {w!r}" for w in wanted if w not in help_text]
    if not help_text.endswith("\n") or any(len(line) > 79 for line in help_text.splitlines()):
        failures.append("the usage text has a line over 79 characters or no final line end")
    elif '"man dftmul"' not in help_text.splitlines()[-1]:
        failures.append("the usage text does not end with where the manual is (man dftmul)")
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


USAGE = pathlib.Path(__file__).resolve().parents[1] / "usage"
# One folder per language, named as --lang names it; a folder whose name the
# program refuses fails, rather than being passed over.
# @LANGUAGES@ in a text stands for the catalogs' languages as the program
# lists them: German first, then the others in the order of their names.
CATALOGS = pathlib.Path(__file__).resolve().parents[2] / "src" / "catalog" / "po"
LANGUAGES = ", ".join(["de"] + sorted(p.stem for p in CATALOGS.glob("*.po") if p.stem != "de"))


def usage_cases():
    cases = []
    for folder in sorted(p for p in USAGE.iterdir() if p.is_dir()):
        for option in ["help", "version"]:
            text = (folder / f"{option}.txt").read_bytes()
            cases.append(Case(f"usage_{folder.name}_{option}", [f"--lang={folder.name}", f"--{option}"],
                              0, text.replace(b"@VERSION@", b"{version}")
                              .replace(b"@LANGUAGES@", LANGUAGES.encode())))
    return cases


def main(argv):
    program, version = argv[1], argv[2]
    failed = 0
    cases = CASES + usage_cases()
    for case in cases:
        failures = check(program, version, case)
        for failure in failures:
            print(f"{case.name}: {failure}")
        failed += bool(failures)
    print(f"{len(cases) - failed} of {len(cases)} command lines pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
