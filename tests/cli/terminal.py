#!/usr/bin/env python3
"""Runs the program on a pseudo-terminal, as a user at a console would: every
prompt must be on the screen before the program waits for its answer, and at
the closing prompt an empty line must keep it waiting while a line with text
ends it with status 0. A message never continues a prompt's line, and one
about a line just typed follows that line directly; the end of the input at
the closing prompt ends its line before the program exits.

    terminal.py PROGRAM

DFTMUL_WRAPPER works as in input_cases.py.

The terminal echoes what is typed and turns each line end the program writes
into CR LF; the end-of-file key (Ctrl-D, byte 04) is not echoed.
"""

import os
import pty
import shlex
import select
import subprocess
import sys
import time

PROMPT1 = b"Multiplikand  m1 eingeben:"
PROMPT2 = b"Multiplikator m2 eingeben:"
CLOSING = "Taste und Return drücken".encode()
WAIT = 20.0  # seconds for any expected output; generous for sanitizer builds


class Screen:
    """Everything the program has written to the terminal so far."""

    def __init__(self, master):
        self.master = master
        self.text = b""

    def read_available(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 4096)
        except OSError:  # EIO: the program has closed the terminal
            chunk = b""
        self.text += chunk
        return bool(chunk)

    # Reads until the screen, from offset start on, contains wanted; returns
    # the offset after it. Fails after WAIT seconds.
    def wait_for(self, wanted, start):
        deadline = time.monotonic() + WAIT
        while (found := self.text.find(wanted, start)) < 0:
            left = deadline - time.monotonic()
            if left <= 0 or not self.read_available(left):
                raise AssertionError(f"{wanted!r} did not appear; the screen ends with {self.text[-200:]!r}")
        return found + len(wanted)


END_OF_FILE = b"\x04"
ENDS = "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind\r\n".encode()


def bad(shown):
    return f'dftmul: "{shown}" ist keine gültige Zahl; erlaubt sind ganze Zahlen mit höchstens 64 Ziffern\r\n'.encode()


class Session:
    """The program on a fresh pseudo-terminal, for one scenario. Standard
    output or standard error may be a pipe instead (its bytes end up in
    piped_output or piped_error once the program has exited)."""

    def __init__(self, program, output_piped=False, error_piped=False):
        master, slave = pty.openpty()
        command = shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program]
        self.pipes = {}
        streams = {}
        for name, piped in (("output", output_piped), ("error", error_piped)):
            if piped:
                read_end, write_end = os.pipe()
                self.pipes[name] = (read_end, write_end)
                streams[name] = write_end
            else:
                streams[name] = slave
        self.program = subprocess.Popen(command, stdin=slave, stdout=streams["output"],
                                        stderr=streams["error"], start_new_session=True)
        os.close(slave)
        for _, write_end in self.pipes.values():
            os.close(write_end)
        self.master = master
        self.screen = Screen(master)
        self.at = 0
        self.piped_output = b""
        self.piped_error = b""

    def collect_pipes(self):
        for name, (read_end, _) in self.pipes.items():
            data = b""
            while chunk := os.read(read_end, 65536):
                data += chunk
            os.close(read_end)
            setattr(self, "piped_" + name, data)
        self.pipes = {}

    def type(self, keys):
        os.write(self.master, keys)

    # The screen from the last expected text on must go on with exactly this.
    def expect(self, text):
        end = self.screen.wait_for(text, self.at)
        if end - len(text) != self.at:
            raise AssertionError(f"expected {text!r} right after {self.screen.text[:self.at][-60:]!r}, "
                                 f"found {self.screen.text[self.at:end][:200]!r}")
        self.at = end

    def skip_to(self, text):
        self.at = self.screen.wait_for(text, self.at)

    # The program must exit with this status, having written nothing more.
    def exits(self, status):
        got = self.program.wait(timeout=WAIT)
        while self.screen.read_available(0.2):
            pass
        self.collect_pipes()
        if got != status:
            raise AssertionError(f"exit status {got}, expected {status}")
        if self.screen.text[self.at:]:
            raise AssertionError(f"unexpected output at the end: {self.screen.text[self.at:]!r}")

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for read_end, _ in self.pipes.values():
            os.close(read_end)
        os.close(self.master)


def whole_dialogue(session):
    """Prompts shown before each read; a rejected line's message on the line
    after it; the closing prompt waits through an empty line."""
    # No input has been typed: the prompt must already be visible.
    session.expect(PROMPT1)
    session.type(b"abc\n")
    session.expect(b"abc\r\n" + bad("abc") + PROMPT1)
    session.type(b"12\n")
    session.expect(b"12\r\n" + PROMPT2)
    session.type(b"34\n")
    session.skip_to(b"Ergebnis Polynom")
    session.skip_to(CLOSING)

    session.type(b"\n")
    time.sleep(0.5)
    if session.program.poll() is not None:
        raise AssertionError(f"an empty line ended the program (status {session.program.returncode})")
    session.type(b"x\n")
    session.expect(b"\r\nx\r\n")
    session.exits(0)


def end_of_input_at_the_first_prompt(session):
    session.expect(PROMPT1)
    session.type(END_OF_FILE)
    session.expect(b"\r\n" + ENDS)
    session.exits(1)


def rejected_word_typed_after_an_operand(session):
    """The second prompt is shown, but the word after it was typed with the
    first operand: the message starts on a line of its own."""
    session.expect(PROMPT1)
    session.type(b"12 3x4\n")
    session.expect(b"12 3x4\r\n" + PROMPT2 + b"\r\n" + bad("3x4") + PROMPT2)
    session.type(END_OF_FILE)
    session.expect(b"\r\n" + ENDS)
    session.exits(1)


def word_ended_by_the_end_of_file_key(session):
    """Ctrl-D after typed text hands that text over without a line end: the
    cursor stays behind it, so the message starts on a new line."""
    session.expect(PROMPT1)
    session.type(b"abc" + END_OF_FILE)
    session.expect(b"abc")
    time.sleep(0.3)  # the program reads "abc", then waits for the word's end
    session.type(END_OF_FILE)
    session.expect(b"\r\n" + bad("abc") + PROMPT1 + b"\r\n" + ENDS)
    session.exits(1)


def end_of_input_at_the_closing_prompt(session):
    session.expect(PROMPT1)
    session.type(b"12 34\n")
    session.skip_to(CLOSING)
    session.type(END_OF_FILE)
    session.expect(b"\r\n")
    session.exits(0)


def end_of_file_key_twice_after_a_digit(session):
    """The first Ctrl-D hands "1" over without a line end, the second ends
    the input and so the word: the next prompt must not continue the "1"."""
    session.expect(PROMPT1)
    session.type(b"1" + END_OF_FILE)
    session.expect(b"1")
    time.sleep(0.3)
    session.type(END_OF_FILE)
    session.expect(b"\r\n" + PROMPT2 + b"\r\n" + ENDS)
    session.exits(1)


def empty_line_at_an_operand_prompt(session):
    """Return alone at an operand prompt shows the prompt again."""
    session.expect(PROMPT1)
    session.type(b"\n")
    session.expect(b"\r\n" + PROMPT1)
    session.type(b"12\n")
    session.expect(b"12\r\n" + PROMPT2)
    session.type(b" \n")
    session.expect(b" \r\n" + PROMPT2)
    session.type(b"34\n")
    session.expect(b"34\r\n\r\nlaenge ist:2")
    session.skip_to(CLOSING)
    session.type(b"x\n")
    session.expect(b"x\r\n")
    session.exits(0)


def output_to_a_pipe(program):
    """Standard output a pipe: the terminal shows the typed lines and the
    messages, each on a line of its own without an added line end."""
    session = Session(program, output_piped=True)
    session.type(b"12 3x4\n")
    session.expect(b"12 3x4\r\n" + bad("3x4"))
    session.type(b"\n" + END_OF_FILE)  # an empty line, then the end
    session.expect(b"\r\n" + ENDS)
    session.exits(1)
    if session.piped_output != PROMPT1 + PROMPT2 + PROMPT2:
        raise AssertionError(f"standard output {session.piped_output!r}")
    return session


def error_to_a_pipe(program):
    """Standard error a pipe: no message needs a line end before it, but the
    prompt's line on the terminal is ended before the program exits."""
    session = Session(program, error_piped=True)
    session.expect(PROMPT1)
    session.type(b"abc" + END_OF_FILE)
    session.expect(b"abc")
    time.sleep(0.3)
    session.type(END_OF_FILE)
    session.expect(b"\r\n" + PROMPT1 + b"\r\n")
    session.exits(1)
    if session.piped_error != bad("abc").replace(b"\r\n", b"\n") + ENDS.replace(b"\r\n", b"\n"):
        raise AssertionError(f"standard error {session.piped_error!r}")
    return session


SCENARIOS = [whole_dialogue, end_of_input_at_the_first_prompt,
             rejected_word_typed_after_an_operand, word_ended_by_the_end_of_file_key,
             end_of_input_at_the_closing_prompt, end_of_file_key_twice_after_a_digit,
             empty_line_at_an_operand_prompt]
# Scenarios that set up their own session, with a stream that is no terminal.
MIXED_SCENARIOS = [output_to_a_pipe, error_to_a_pipe]


def main(argv):
    failed = 0
    for scenario in SCENARIOS:
        session = Session(argv[1])
        try:
            scenario(session)
        except (AssertionError, subprocess.TimeoutExpired) as failure:
            print(f"{scenario.__name__}: {failure}")
            failed += 1
        finally:
            session.close()
    for scenario in MIXED_SCENARIOS:
        session = None
        try:
            session = scenario(argv[1])
        except (AssertionError, subprocess.TimeoutExpired) as failure:
            print(f"{scenario.__name__}: {failure}")
            failed += 1
        finally:
            if session is not None:
                session.close()
    total = len(SCENARIOS) + len(MIXED_SCENARIOS)
    print(f"{total - failed} of {total} terminal scenarios pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
