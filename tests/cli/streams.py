#!/usr/bin/env python3
"""Runs the program on real descriptors in the states a hostile moment leaves
them in, and checks exit status, standard error and standard output:

- standard input or output left non-blocking by an earlier program: the
  program waits (in poll, not in a loop: it uses almost no processor time);
- a connection reset and a terminal hung up at the closing prompt: a read
  error with its cause, status 1, after the whole transcript;
- standard output a pipe without a reader: killed by SIGPIPE, as Unix
  programs are, or, with SIGPIPE ignored, the cause and status 1;
- a stack of 16 KiB (with an empty environment, which would otherwise take
  part of it);
- too little memory for the session's buffers: a message, status 1.

    streams.py PROGRAM GOLDEN_FOLDER [--sanitized]

--sanitized leaves the last two cases out (a sanitizer's runtime needs far
more stack and memory).
DFTMUL_WRAPPER works as in input_cases.py.
"""

import fcntl
import os
import pathlib
import pty
import resource
import shlex
import signal
import socket
import subprocess
import sys
import threading
import time

WAIT = 30  # seconds for any run; generous for a wrapper
PAUSE = 0.5  # seconds the other end keeps the program waiting
# Processor time a run may take while it waits PAUSE seconds several times:
# a loop retrying the call would use all of it.
CPU_LIMIT = 0.25

PROMPTS = "Multiplikand  m1 eingeben:Multiplikator m2 eingeben:".encode()


def read_fails(cause):
    return f"dftmul: Fehler beim Lesen der Standardeingabe: {cause}\n".encode()


def command(program):
    return shlex.split(os.environ.get("DFTMUL_WRAPPER", "")) + [program]


class Failures(list):
    def expect(self, what, got, expected):
        if got != expected:
            self.append(f"{what}: {got!r:.300}, expected {expected!r:.300}")


def processor_time(pid):
    """Waits for pid; returns its exit status and the processor time it used."""
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_utime + usage.ru_stime


def read_all(fd, into):
    while chunk := os.read(fd, 65536):
        into.append(chunk)


def non_blocking_input(program, golden):
    """Standard input a non-blocking pipe whose writer pauses before each line."""
    failures = Failures()
    read_end, write_end = os.pipe()
    os.set_blocking(read_end, False)
    out_read, out_write = os.pipe()
    err_read, err_write = os.pipe()
    process = subprocess.Popen(command(program), stdin=read_end, stdout=out_write, stderr=err_write)
    for fd in (read_end, out_write, err_write):
        os.close(fd)
    out, err = [], []
    readers = [threading.Thread(target=read_all, args=(out_read, out)),
               threading.Thread(target=read_all, args=(err_read, err))]
    for reader in readers:
        reader.start()
    try:
        for line in (b"12\n", b"34\n", b"x\n"):
            time.sleep(PAUSE)
            os.write(write_end, line)
    except BrokenPipeError:
        pass  # the program has given up already
    os.close(write_end)
    status, used = processor_time(process.pid)
    process.returncode = status
    for reader in readers:
        reader.join(WAIT)
    failures.expect("exit status", status, 0)
    failures.expect("standard error", b"".join(err), b"")
    failures.expect("standard output", b"".join(out), (golden / "12_34.out").read_bytes())
    if used > CPU_LIMIT:
        failures.append(f"{used:.2f} s of processor time while waiting: a busy loop")
    return failures


def non_blocking_output(program, golden):
    """Standard output a small non-blocking pipe that its reader leaves full
    for a while: the transcript (about 9 KiB) does not fit at once."""
    failures = Failures()
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, 4096)
    os.set_blocking(write_end, False)
    stdin = (golden / "4294967295_4294967295.in").read_bytes()
    process = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=write_end,
                               stderr=subprocess.PIPE)
    os.close(write_end)
    process.stdin.write(stdin)
    process.stdin.close()
    out = []
    time.sleep(PAUSE)  # the pipe fills and stays full
    read_all(read_end, out)
    os.close(read_end)
    err = process.stderr.read()
    status, used = processor_time(process.pid)
    process.returncode = status
    failures.expect("exit status", status, 0)
    failures.expect("standard error", err, b"")
    failures.expect("standard output", b"".join(out),
                    (golden / "4294967295_4294967295.out").read_bytes())
    if used > CPU_LIMIT:
        failures.append(f"{used:.2f} s of processor time while waiting: a busy loop")
    return failures


def connection_reset_at_closing_prompt(program, golden):
    """Standard input a socket whose peer goes away with data unread: the read
    at the closing prompt fails with ECONNRESET."""
    failures = Failures()
    ours, theirs = socket.socketpair()
    theirs.sendall(b"never read")  # left in our socket's queue: closing it resets
    process = subprocess.Popen(command(program), stdin=theirs.fileno(), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    theirs.close()
    ours.sendall(b"12 34\n")
    time.sleep(PAUSE)
    ours.close()
    out, err = process.communicate(timeout=WAIT)
    failures.expect("exit status", process.returncode, 1)
    failures.expect("standard error", err, read_fails("Verbindung vom Gegenüber zurückgesetzt"))
    failures.expect("standard output", out, (golden / "12_34.out").read_bytes())
    return failures


def wait_until_sleeping(pid, deadline):
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/stat") as stat:
            if stat.read().rsplit(")", 1)[1].split()[0] == "S":
                return
        time.sleep(0.01)


def terminal_hangs_up_at_closing_prompt(program, golden):
    """Standard input and output a terminal that hangs up at the closing
    prompt: the read fails (EIO) before the write of the line end would."""
    failures = Failures()
    master, slave = pty.openpty()
    err_read, err_write = os.pipe()
    process = subprocess.Popen(command(program), stdin=slave, stdout=slave, stderr=err_write,
                               start_new_session=True)
    os.close(slave)
    os.close(err_write)
    os.write(master, b"12 34\n")
    screen = b""
    deadline = time.monotonic() + WAIT
    while not screen.endswith("Taste und Return drücken".encode()) and time.monotonic() < deadline:
        screen += os.read(master, 65536)
    # Only a read under way when the terminal hangs up fails (EIO); one that
    # starts later finds the end of the input. So the program must be
    # waiting in its read first.
    wait_until_sleeping(process.pid, deadline)
    time.sleep(PAUSE)
    os.close(master)
    process.wait(timeout=WAIT)
    err = []
    read_all(err_read, err)
    os.close(err_read)
    failures.expect("exit status", process.returncode, 1)
    failures.expect("standard error", b"".join(err), read_fails("Ein-/Ausgabefehler"))
    return failures


def output_without_reader(program, golden, ignored):
    failures = Failures()
    read_end, write_end = os.pipe()
    os.close(read_end)

    def ignore():
        signal.signal(signal.SIGPIPE, signal.SIG_IGN)

    process = subprocess.run(command(program), input=b"12 34\nx\n", stdout=write_end,
                             stderr=subprocess.PIPE, timeout=WAIT,
                             preexec_fn=ignore if ignored else None)
    os.close(write_end)
    if ignored:
        failures.expect("exit status", process.returncode, 1)
        failures.expect("standard error", process.stderr,
                        "dftmul: Fehler beim Schreiben der Standardausgabe: Pipe ohne Leser\n".encode())
    else:
        failures.expect("exit status", process.returncode, -signal.SIGPIPE)
        failures.expect("standard error", process.stderr, b"")
    return failures


def killed_by_sigpipe(program, golden):
    """Standard output a pipe whose reader has gone: SIGPIPE ends the program,
    status 141 in a shell."""
    return output_without_reader(program, golden, ignored=False)


def sigpipe_ignored(program, golden):
    """The same with SIGPIPE ignored: the write fails, and the program says why."""
    return output_without_reader(program, golden, ignored=True)


def small_stack(program, golden):
    """A whole run, and a run with rejected words, on a 16 KiB stack."""
    failures = Failures()

    def limit():
        resource.setrlimit(resource.RLIMIT_STACK, (16384, 16384))

    for name in ("4294967295_4294967295", "12_34"):
        stdin = (golden / f"{name}.in").read_bytes()
        run = subprocess.run(command(program), input=b"abc -1\n" + stdin, capture_output=True,
                             env={}, preexec_fn=limit, timeout=WAIT)
        failures.expect(f"{name}: exit status", run.returncode, 0)
        failures.expect(f"{name}: standard output", run.stdout,
                        PROMPTS[:26] + (golden / f"{name}.out").read_bytes())
    return failures


def no_memory_for_the_session(program, golden):
    """Data limits from 64 KiB up: below some limit the program cannot even
    start (the loader says so), above some it runs; in between, the
    allocation of its buffers fails, and it must say so, with status 1."""
    failures = Failures()
    said_so = False
    for kibibytes in range(64, 1025, 16):
        def limit(size=kibibytes * 1024):
            resource.setrlimit(resource.RLIMIT_DATA, (size, size))

        run = subprocess.run(command(program), input=b"12 34\nx\n", capture_output=True, env={},
                             preexec_fn=limit, timeout=WAIT)
        if run.returncode == 0:
            break
        if run.stderr.startswith(b"dftmul: "):
            said_so = True
            failures.expect(f"{kibibytes} KiB: message", run.stderr,
                            "dftmul: Fehler beim Anlegen des Arbeitsbereichs: Speicher reicht nicht "
                            "aus\n".encode())
            failures.expect(f"{kibibytes} KiB: exit status", run.returncode, 1)
            failures.expect(f"{kibibytes} KiB: standard output", run.stdout, b"")
        elif run.returncode < 0:
            failures.append(f"{kibibytes} KiB: killed by signal {-run.returncode}")
    if not said_so:
        failures.append("no data limit gave the program's message")
    return failures


CASES = [non_blocking_input, non_blocking_output, connection_reset_at_closing_prompt,
         terminal_hangs_up_at_closing_prompt, killed_by_sigpipe, sigpipe_ignored, small_stack,
         no_memory_for_the_session]
PLAIN_BUILD_ONLY = [small_stack, no_memory_for_the_session]


def main(argv):
    program, golden = argv[1], pathlib.Path(argv[2])
    cases = [c for c in CASES if not (c in PLAIN_BUILD_ONLY and "--sanitized" in argv[3:])]
    failed = 0
    for case in cases:
        try:
            failures = case(program, golden)
        except (subprocess.TimeoutExpired, OSError) as error:
            failures = [f"{type(error).__name__}: {error}"]
        for failure in failures:
            print(f"{case.__name__}: {failure}")
        failed += bool(failures)
    print(f"{len(cases) - failed} of {len(cases)} stream cases pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
