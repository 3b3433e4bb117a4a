#!/usr/bin/env python3
"""Runs two builds of the program on the same inputs and checks that they
print the same bytes, on standard output and standard error, and end with
the same exit status: every golden input (with its arguments), a few inputs
that are refused or end early, the options and refused arguments, random
operand pairs of 1 to 10 and of 11 to 64 digits, operands as arguments,
--product, turns given with --two-pi (and refused ones), --json, --explain
and --lang, every run of the long pairs once more with --fft, and -q
products of up to a few thousand digits (arguments, standard input, forced
group sizes and refusals).

    compare_builds.py [--pairs N] REFERENCE -- COMMAND...

REFERENCE is a native build; COMMAND is the other build, with the emulator
that runs it in front if it needs one (qemu-aarch64 -L ..., wine).
"""

import argparse
import pathlib
import random
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import transcript_model  # noqa: E402

GOLDEN = pathlib.Path(__file__).resolve().parent.parent / "golden"

# Inputs whose handling differs between systems if any stream is translated:
# a carriage return before each line end, a byte 0x1A (the end of a text
# file on Windows), bytes that are not text, and input that ends early.
EDGE_INPUTS = [
    b"12\r\n34\r\nx\r\n",
    b"12\n\x1a\n34\nx\n",
    b"\x1a12 34\n\xff\x00\n\nx\n",
    b"-5\n4294967296\n7\n0009\nx\n",
    b"1" + b"0" * 64 + b"\n" + b"9" * 64 + b"\n+00" + b"9" * 64 + b"\nx\n",
    b"12\n",
    b"",
]


# Command lines: the options, and arguments that are refused.
ARGUMENTS = [["--help"], ["--version"], ["--bogus"], ["12"], ["1", "2", "3"], ["12", "x"],
             ["--", "--help"], ["--two-pi=abc", "1", "2"], ["--two-pi=1e999", "1", "2"],
             ["--two-pi=8.000000000000002", "1", "2"], ["--two-pi", "1", "2"],
             ["--product"], ["--json"], ["--two-pi=0.000001", "12", "34"],
             ["--two-pi=8", "--product", "9" * 64, "9" * 64], ["--fft"],
             ["--fft", "--two-pi=6.283185307179586", "--product", "9" * 64, "9" * 64],
             ["--lang=en", "--bogus"], ["--lang=xx"], ["--explain", "--json", "1", "2"],
             ["--lang=en", "--product"], ["--explain", "--product"],
             ["--lang=en", "--explain", "--two-pi=7", "--product", "99", "99"],
             ["--lang=en", "--explain", "--fft", "--product", "99", "99"]]

# Turns for --two-pi: the better full turn, rounder and odder ones, the
# largest allowed and tiny ones.
TURNS = ["6.283185307179586", "6.28", "3", "7", "8", "0.001", "1e-6", "+.5e1"]


# (name, arguments, standard input) of every run.
def runs(pairs):
    for path in sorted(GOLDEN.glob("*.out")):
        input_path, arguments_path = path.with_suffix(".in"), path.with_suffix(".args")
        arguments = arguments_path.read_text().split() if arguments_path.exists() else []
        yield path.name, arguments, input_path.read_bytes() if input_path.exists() else b""
    for number, data in enumerate(EDGE_INPUTS):
        yield f"edge input {number}", [], data
    for arguments in ARGUMENTS:
        yield " ".join(arguments), arguments, b"12\n34\nx\n"
    rng = random.Random(42)
    for _ in range(pairs):
        m1, m2 = transcript_model.random_operand(rng), transcript_model.random_operand(rng)
        yield f"{m1} x {m2}", [], b"%d\n%d\nx\n" % (m1, m2)
    # Long operands, each mode in turn: the dialogue, arguments with the
    # product, other turns, and the JSON document from arguments and input;
    # each run by the direct sums and by the FFT.
    for number in range(max(pairs // 5, 12)):
        m1, m2 = transcript_model.random_operand(rng, 64), transcript_model.random_operand(rng, 64)
        for name, arguments, data in long_runs(number, m1, m2):
            yield name, arguments, data
            yield "--fft " + name, ["--fft"] + arguments, data
    yield from quiet_runs(rng)


def long_runs(number, m1, m2):
    """The runs of long pair number: one mode of four, in turn."""
    mode = number % 4
    if mode == 0:
        yield f"{m1} x {m2}", [], b"%d\n%d\nx\n" % (m1, m2)
    elif mode == 1:
        yield f"--product {m1} {m2}", ["--product", str(m1), str(m2)], b""
    elif mode == 2:
        turn = TURNS[number // 4 % len(TURNS)]
        arguments = [f"--two-pi={turn}", "--product", str(m1), str(m2)]
        yield " ".join(arguments), arguments, b""
        # With the explanations, in English every other time.
        arguments = ["--explain", "--lang=" + ("en" if number % 8 == 2 else "de")] + arguments
        yield " ".join(arguments), arguments, b""
    else:
        yield f"--json {m1} {m2}", ["--json", str(m1), str(m2)], b""
        yield f"--json < {m1} {m2}", ["--json"], b"%d %d\n" % (m1, m2)


# -q runs, small enough for an emulator: random digits and all nines, as
# arguments and on standard input, every forced group size, and refusals.
def quiet_runs(rng):
    for digits in (1, 2, 17, 64, 65, 300, 2000):
        m1 = str(rng.randint(1, 9)) + "".join(rng.choice("0123456789") for _ in range(digits - 1))
        m2 = "9" * digits
        yield f"-q {digits} digits", ["-q", m1, m2], b""
        yield f"-q < {digits} digits", ["-q"], (m1 + "\n" + m2 + "\n").encode()
    for group in range(1, 10):
        yield f"-q --group={group}", ["-q", f"--group={group}", "9" * 200, "9" * 150], b""
    for arguments, data in ((["-q", "12x", "3"], b""), (["-q"], b"12 x3\n"), (["-q"], b"7\n"),
                            (["-q", "--two-pi=3", "1", "2"], b""), (["-q", "--group=0"], b"")):
        yield " ".join(arguments), arguments, data


def run(command, data):
    result = subprocess.run(command, input=data, capture_output=True, timeout=120)
    return result.returncode, result.stdout, result.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pairs", type=int, default=300)
    # Under Wine a run now and then ends with status 1 and not a byte on
    # either stream: the program was never started (dftmul itself never
    # fails without a message). Such a run is tried again, twice at most,
    # and counted; any other difference counts at once.
    parser.add_argument("--retry-unstarted", action="store_true")
    parser.add_argument("reference")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    checked = 0
    retried = 0
    differences = []
    for name, arguments, data in runs(args.pairs):
        expected = run([args.reference] + arguments, data)
        actual = run(args.command + arguments, data)
        for _ in range(2):
            if not (args.retry_unstarted and actual[0] != 0 and actual[0] != expected[0] and
                    actual[1] == b"" and actual[2] == b""):
                break
            retried += 1
            print(f"{name}: status {actual[0]} without output, run again")
            actual = run(args.command + arguments, data)
        checked += 1
        for part, want, got in zip(("exit status", "standard output", "standard error"),
                                   expected, actual):
            if want != got:
                if isinstance(want, bytes):
                    at = next((i for i, (a, b) in enumerate(zip(want, got)) if a != b),
                              min(len(want), len(got)))
                    want, got = want[at:at + 60], got[at:at + 60]
                    part += f" from byte {at}"
                differences.append(f"{name}: {part}: {got!r}, expected {want!r}")
    for difference in differences[:20]:
        print(difference)
    command = " ".join(args.command)
    if differences:
        print(f"{command}: {len(differences)} differences in {checked} runs")
        return 1
    print(f"{command}: the same bytes and statuses as {args.reference} in {checked} runs"
          + (f" ({retried} runs started again)" if retried else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
