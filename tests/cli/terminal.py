#!/usr/bin/env python3
"""Runs the program on a pseudo-terminal, as a user at a console would: every
prompt must be on the screen before the program waits for its answer, and at
the closing prompt an empty line must keep it waiting while a line with text
ends it with status 0.

    terminal.py PROGRAM
"""

import os
import pty
import select
import subprocess
import sys
import time

PROMPT1 = b"Multiplikand  m1 eingeben:"
PROMPT2 = b"Multiplikator m2 eingeben:"
CLOSING = "Taste und Return drücken".encode()
REJECTED = "dftmul: \"abc\" ist keine gültige Zahl".encode()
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


def main(argv):
    master, slave = pty.openpty()
    program = subprocess.Popen([argv[1]], stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True)
    os.close(slave)
    screen = Screen(master)
    try:
        # No input has been typed: the prompt must already be visible.
        at = screen.wait_for(PROMPT1, 0)
        os.write(master, b"abc\n")
        at = screen.wait_for(REJECTED, at)
        at = screen.wait_for(PROMPT1, at)
        os.write(master, b"12\n")
        at = screen.wait_for(PROMPT2, at)
        os.write(master, b"34\n")
        at = screen.wait_for(b"Ergebnis Polynom", at)
        at = screen.wait_for(CLOSING, at)

        os.write(master, b"\n")
        time.sleep(0.5)
        if program.poll() is not None:
            raise AssertionError(f"an empty line ended the program (status {program.returncode})")

        os.write(master, b"x\n")
        status = program.wait(timeout=WAIT)
        if status != 0:
            raise AssertionError(f"exit status {status} after a line with text, expected 0")
    except (AssertionError, subprocess.TimeoutExpired) as failure:
        print(f"terminal dialogue: {failure}")
        return 1
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        os.close(master)
    print("terminal dialogue: every prompt shown before its read; the closing prompt waits for text")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
