#!/usr/bin/env python3
"""Runs the program on one table of inputs, valid and invalid, and checks for
each its exit status, its whole standard error and its whole standard output:
only prompts when no valid pair comes, otherwise the prompts (one per attempt)
followed by the model's stage blocks from transcript_model.py.

    input_cases.py PROGRAM

With DFTMUL_WRAPPER set (for example to a valgrind command line), every run
goes through that command: the words of the variable, then the program.
"""

import dataclasses
import os
import pathlib
import resource
import shlex
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import transcript_model  # noqa: E402

PROMPT1 = b"Multiplikand  m1 eingeben:"
PROMPT2 = b"Multiplikator m2 eingeben:"
RANGE = "; erlaubt sind ganze Zahlen mit höchstens 64 Ziffern\n"
ENDS = "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind\n".encode()


def read_fails(cause):
    return f"dftmul: Fehler beim Lesen der Standardeingabe: {cause}\n".encode()


def write_fails(cause):
    return f"dftmul: Fehler beim Schreiben der Standardausgabe: {cause}\n".encode()


BAD_DESCRIPTOR = "ungültiger Dateideskriptor"


def bad(shown):
    return f'dftmul: "{shown}" ist keine gültige Zahl{RANGE}'.encode()


def big(shown):
    return f'dftmul: "{shown}" ist zu groß{RANGE}'.encode()


@dataclasses.dataclass
class Case:
    name: str
    stdin: bytes | list  # a list: pieces that reach the program one by one
    status: int
    stderr: bytes  # the whole of it
    prompts: tuple[int, int]  # how often each prompt is shown
    pair: tuple[int, int] | None = None  # the operands multiplied, if any
    stdin_path: str | None = None  # read from this path instead of stdin bytes
    stdout_path: str | None = None  # write here instead of capturing
    stdout_limit: int | None = None  # capture in a file that may grow no larger
    closed: tuple[int, ...] = ()  # descriptors closed when the program starts


THOUSAND_NINES = b"9" * 1000
NINES_64 = b"9" * 64
BYTE_ORDER_MARK = b"\xef\xbb\xbf"

# The six blank characters the reader skips, each alone between the words.
BLANKS = {"space": b" ", "tab": b"\t", "line_feed": b"\n", "vertical_tab": b"\v",
          "form_feed": b"\f", "carriage_return": b"\r"}

CASES = [
    # Valid words, their separators and the closing prompt.
    Case("one_line_with_tabs_and_blanks", b"  12\t34  \nx\n", 0, b"", (1, 1), (12, 34)),
    Case("plus_sign_and_leading_zeros", b"+12\n0004294967295\nx\n", 0, b"", (1, 1), (12, 4294967295)),
    Case("crlf_line_ends", b"12\r\nabc\r\n34\r\nx\r\n", 0, bad("abc"), (1, 2), (12, 34)),
    # A carriage return alone ends a line too, also the rest of a line
    # dropped after a rejected word.
    Case("carriage_return_line_ends", b"abc 56\r12\rdef\r34\rx\r", 0, bad("abc") + bad("def"), (2, 2),
         (12, 34)),
    Case("end_of_input_at_closing_prompt", b"12 34", 0, b"", (1, 1), (12, 34)),
    # A third word on the operand line answers the closing prompt.
    Case("third_word_answers_the_closing_prompt", b"12 34 x\nnever read\n", 0, b"", (1, 1), (12, 34)),
    Case("only_blank_lines_before_end_at_closing_prompt", b"12\n34\n\n \n\t\n", 0, b"", (1, 1), (12, 34)),
    *(Case(f"{name}_separates_and_precedes_words", blank + b"12" + blank + b"34" + blank + blank + b"x",
           0, b"", (1, 1), (12, 34)) for name, blank in BLANKS.items()),
    # Only those six: other control bytes and a non-breaking space are word bytes.
    Case("other_control_bytes_are_no_blanks", b"12\x1c34\n\x0012\n\xc2\xa034\n12 34\n", 0,
         bad(r"12\x1C34") + bad(r"\x0012") + bad(r"\xC2\xA034"), (4, 1), (12, 34)),

    # A UTF-8 byte order mark is skipped at the very start, and only there.
    Case("byte_order_mark_at_the_start", BYTE_ORDER_MARK + b"12\n34\nx\n", 0, b"", (1, 1), (12, 34)),
    Case("byte_order_mark_alone", BYTE_ORDER_MARK, 1, ENDS, (1, 0)),
    Case("byte_order_mark_in_three_reads", [b"\xef", b"\xbb", b"\xbf12", b" 34\nx\n"], 0, b"",
         (1, 1), (12, 34)),
    Case("part_of_a_byte_order_mark_in_two_reads", [b"\xef", b"\xbb12\n12 34\n"], 0,
         bad(r"\xEF\xBB12"), (2, 1), (12, 34)),
    Case("byte_order_mark_before_a_blank", BYTE_ORDER_MARK + b"\n12 34\n", 0, b"", (1, 1), (12, 34)),
    Case("byte_order_mark_twice", BYTE_ORDER_MARK * 2 + b"12\n12\n34\n", 0,
         bad(r"\xEF\xBB\xBF12"), (2, 1), (12, 34)),
    Case("byte_order_mark_later_in_the_input", b"12\n" + BYTE_ORDER_MARK + b"34\n34\n", 0,
         bad(r"\xEF\xBB\xBF34"), (1, 2), (12, 34)),
    Case("part_of_a_byte_order_mark", b"\xef\xbb12\n12\n34\n", 0, bad(r"\xEF\xBB12"), (2, 1), (12, 34)),
    Case("part_of_a_byte_order_mark_alone", b"\xef\xbb", 1, bad(r"\xEF\xBB") + ENDS, (2, 0)),

    # Rejected words: each reported, then the same prompt again.
    Case("letters", b"abc\n12\n34\n", 0, bad("abc"), (2, 1), (12, 34)),
    Case("minus_sign", b"-5\n12\n34\n", 0, bad("-5"), (2, 1), (12, 34)),
    Case("digits_then_letters", b"12abc\n12\n34\n", 0, bad("12abc"), (2, 1), (12, 34)),
    Case("decimal_point", b"1.5\n12\n34\n", 0, bad("1.5"), (2, 1), (12, 34)),
    Case("hexadecimal", b"0x10\n12\n34\n", 0, bad("0x10"), (2, 1), (12, 34)),
    Case("plus_alone", b"+\n12\n34\n", 0, bad("+"), (2, 1), (12, 34)),
    Case("two_plus_signs", b"++1\n12\n34\n", 0, bad("++1"), (2, 1), (12, 34)),
    # Up to 64 significant digits: past 32 and 64 bits, leading zeros not
    # counted; a 65th significant digit is too many.
    Case("past_32_and_64_bits", b"4294967296\n18446744073709551628\nx\n", 0, b"", (1, 1),
         (4294967296, 18446744073709551628)),
    Case("sixty_four_digits_after_leading_zeros", b"000" + NINES_64 + b"\n+" + NINES_64 + b"\nx\n", 0,
         b"", (1, 1), (10 ** 64 - 1, 10 ** 64 - 1)),
    Case("one_past_the_maximum", b"1" + b"0" * 64 + b"\n12\n34\n", 0, big("1" + "0" * 31 + "..."),
         (2, 1), (12, 34)),
    Case("a_thousand_digits", THOUSAND_NINES + b"\n12\n34\n", 0, big("9" * 32 + "..."), (2, 1), (12, 34)),
    Case("bytes_that_are_not_text", b"\xff\x00\x01\n12\n34\n", 0, bad(r"\xFF\x00\x01"), (2, 1), (12, 34)),
    Case("quote_and_backslash_escaped", b'"a\\\n12\n34\n', 0, bad(r"\x22a\x5C"), (2, 1), (12, 34)),
    # Each class of byte at its edges: controls below the blanks and between
    # them and space, the printable range from ! to ~, DEL, bytes from 0x80.
    Case("every_class_of_byte_in_a_quoted_word", b"\x00\x08\x0e\x1f!09AZaz~\x7f\x80\xc3\xbc\xff\n12 34\n",
         0, bad(r"\x00\x08\x0E\x1F!09AZaz~\x7F\x80\xC3\xBC\xFF"), (2, 1), (12, 34)),
    Case("long_word_shortened", b"x" * 33 + b"\n12\n34\n", 0, bad("x" * 32 + "..."), (2, 1), (12, 34)),
    Case("rejected_second_operand", b"12\n34x\n34\n", 0, bad("34x"), (1, 2), (12, 34)),
    Case("several_rejected_words_in_a_row", b"a\nb\n12\nc\n34\n", 0,
         bad("a") + bad("b") + bad("c"), (3, 2), (12, 34)),

    # The rest of a rejected word's line is dropped, and no more than that.
    Case("words_after_a_rejected_word_are_dropped", b"abc 56 78\n12\n34\n", 0, bad("abc"), (2, 1), (12, 34)),
    Case("rejected_word_after_the_first_operand", b"12 abc 56\n34\n", 0, bad("abc"), (1, 2), (12, 34)),
    Case("rejected_word_at_line_end_keeps_next_line", b"abc\n56\n78\n", 0, bad("abc"), (2, 1), (56, 78)),
    Case("too_large_word_at_line_end_keeps_next_line", THOUSAND_NINES + b"\n56 78\n", 0,
         big("9" * 32 + "..."), (2, 1), (56, 78)),

    # The input ends before both operands: no stage blocks, status 1.
    Case("empty_input", b"", 1, ENDS, (1, 0)),
    Case("only_blanks", b" \n\t\n", 1, ENDS, (1, 0)),
    Case("end_before_the_first_operand", b"abc\n", 1, bad("abc") + ENDS, (2, 0)),
    Case("end_before_the_second_operand", b"12\n", 1, ENDS, (1, 1)),
    Case("rejected_word_at_end_of_input", b"12 34x", 1, bad("34x") + ENDS, (1, 2)),
    Case("rejected_word_on_the_last_line", b"12 34x\n", 1, bad("34x") + ENDS, (1, 2)),
    Case("rejected_first_word_at_end_of_input", b"abc", 1, bad("abc") + ENDS, (2, 0)),
    # The rest of the last line is dropped up to the end of the input.
    Case("rejected_word_then_more_without_line_end", b"abc 56", 1, bad("abc") + ENDS, (2, 0)),
    Case("rejected_word_then_blanks_without_line_end", b"12 abc \t", 1, bad("abc") + ENDS, (1, 2)),
    # The input ends inside a word: the word is complete.
    Case("end_of_input_inside_the_first_operand", b"12", 1, ENDS, (1, 1)),
    Case("end_of_input_inside_the_second_operand", b"12\n34", 0, b"", (1, 1), (12, 34)),
    Case("end_of_input_inside_a_too_large_word", b"9" * 65, 1, big("9" * 32 + "...") + ENDS, (2, 0)),
    # Words, blanks and line ends split over reads.
    Case("words_split_over_reads", [b"1", b"2 3", b"4\r", b"\nx"], 0, b"", (1, 1), (12, 34)),
    Case("rejected_line_split_over_reads", [b"ab", b"c 5", b"6\n12 34\n"], 0, bad("abc"), (2, 1),
         (12, 34)),
    Case("line_dropped_with_the_second_operand", b"12\nabc 34\n", 1, bad("abc") + ENDS, (1, 2)),

    # Standard input cannot be read; the message says why.
    Case("input_is_a_directory", b"", 1, read_fails("ist ein Verzeichnis"), (1, 0), stdin_path="/"),
    Case("input_is_closed", b"", 1, read_fails(BAD_DESCRIPTOR), (1, 0), closed=(0,)),
    Case("input_is_write_only", b"", 1, read_fails(BAD_DESCRIPTOR), (1, 0), stdin_path="/dev/null"),

    # Standard output cannot be written: at the first prompt, or only once
    # the stage blocks no longer fit. The message says why.
    Case("output_to_a_full_device", b"12\n34\nx\n", 1, write_fails("kein Platz mehr auf dem Gerät"),
         (0, 0), stdout_path="/dev/full"),
    Case("output_fails_in_the_stage_blocks", b"12\n34\nx\n", 1, write_fails("Datei zu groß"), (1, 1),
         (12, 34), stdout_limit=300),
    Case("output_is_closed", b"12\n34\nx\n", 1, write_fails(BAD_DESCRIPTOR), (0, 0), closed=(1,)),
]


def expected_stdout(case):
    prompts = PROMPT1 * case.prompts[0] + PROMPT2 * case.prompts[1]
    if case.pair is None:
        return prompts
    model = transcript_model.transcript(*case.pair)
    assert model.startswith(PROMPT1 + PROMPT2)
    whole = prompts + model[len(PROMPT1 + PROMPT2):]
    # A limited file holds exactly the bytes that fitted.
    return whole if case.stdout_limit is None else whole[:case.stdout_limit]


def prepare_child(case):
    def prepare():
        for fd in case.closed:
            os.close(fd)
        if case.stdout_limit is not None:
            # Past the limit a write fails with EFBIG instead of killing the
            # program with SIGXFSZ.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (case.stdout_limit, case.stdout_limit))
    return prepare if case.closed or case.stdout_limit is not None else None


def command(program):
    return shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program]


TIME_LIMIT = 30  # seconds; generous for a run under valgrind
PAUSE = 0.2  # seconds between pieces of input


# The finished process; its stdout is None when it went to a device.
# The program on a pipe that gets one piece at a time, each some time after
# the one before, so that a read returns no more than one piece.
def run_in_pieces(program, case):
    process = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    for piece in case.stdin:
        time.sleep(PAUSE)
        process.stdin.write(piece)
        process.stdin.flush()
    stdout, stderr = process.communicate(timeout=TIME_LIMIT)
    return subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)


def run(program, case):
    if isinstance(case.stdin, list):
        return run_in_pieces(program, case)
    opened = []
    with tempfile.TemporaryFile() as captured:
        options = {"input": case.stdin, "stdout": subprocess.PIPE}
        if case.stdin_path:
            # Opened for writing only where reading it must fail.
            mode = os.O_WRONLY if case.stdin_path == "/dev/null" else os.O_RDONLY
            opened.append(os.open(case.stdin_path, mode))
            options.update(input=None, stdin=opened[-1])
        if case.stdout_path:
            opened.append(os.open(case.stdout_path, os.O_WRONLY))
            options.update(stdout=opened[-1])
        if case.stdout_limit is not None:
            options.update(stdout=captured)
        if 0 in case.closed:
            options.update(input=None, stdin=subprocess.DEVNULL)
        if 1 in case.closed:
            options.update(stdout=subprocess.DEVNULL)
        try:
            # A reader that fails to stop at the end of the input hangs: the
            # time-out makes that a failure of the case.
            result = subprocess.run(command(program), stderr=subprocess.PIPE, timeout=TIME_LIMIT,
                                    preexec_fn=prepare_child(case), **options)
        finally:
            for fd in opened:
                os.close(fd)
        if case.stdout_limit is not None:
            captured.seek(0)
            result.stdout = captured.read()
    return result


def check(program, case):
    try:
        result = run(program, case)
    except subprocess.TimeoutExpired:
        return [f"no exit within {TIME_LIMIT} s"]
    failures = []
    if result.returncode != case.status:
        failures.append(f"exit status {result.returncode}, expected {case.status}")
    if result.stderr != case.stderr:
        failures.append(f"standard error {result.stderr!r}, expected {case.stderr!r}")
    if result.stdout is not None and result.stdout != expected_stdout(case):
        expected = expected_stdout(case)
        at = next((i for i, (a, b) in enumerate(zip(result.stdout, expected)) if a != b),
                  min(len(result.stdout), len(expected)))
        failures.append(f"standard output differs from byte {at} on: "
                        f"{result.stdout[at:at + 60]!r}, expected {expected[at:at + 60]!r}")
    return failures


def main(argv):
    program = argv[1]
    failed = 0
    skipped = 0
    for case in CASES:
        if case.closed and os.environ.get("DFTMUL_WRAPPER"):
            # A wrapper opens files of its own first, and they take the
            # closed descriptor's number.
            skipped += 1
            continue
        failures = check(program, case)
        for failure in failures:
            print(f"{case.name}: {failure}")
        failed += bool(failures)
    print(f"{len(CASES) - skipped - failed} of {len(CASES) - skipped} input cases pass"
          + (f" ({skipped} with a closed descriptor skipped under the wrapper)" if skipped else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
