"""The Python module dftmul against the console program built beside it.

The program is DFTMUL_PROGRAM (CTest sets it; otherwise build/dftmul of the
sources), and the module is the one Python imports (CTest puts the build
tree's first on PYTHONPATH)."""

import decimal
import json
import math
import os
import random
import subprocess
import sys
import threading
import time
from pathlib import Path

import numpy as np
import pytest

import dftmul

PROGRAM = os.environ.get("DFTMUL_PROGRAM",
                         str(Path(__file__).resolve().parents[2] / "build" / "dftmul"))

# Runs as (m1, m2, keywords of run, the console's options): German, English,
# the FFT, the program's turn, 2 pi exactly, the turn 6.28 that rounds some
# coefficients wrongly and the broken turn 7, zero, words with "+" and
# leading zeros, and operands of 64 digits.
LONG1 = "9" * 64
LONG2 = "1234567890" * 6 + "1234"
RUNS = [
    ("12", "34", {}, []),
    (12, 34, {"lang": "en"}, ["--lang=en"]),
    ("12", "34", {"fft": True}, ["--fft"]),
    (987654321, 123456789, {"fft": True, "lang": "en"}, ["--fft", "--lang=en"]),
    ("12", "34", {"two_pi": 7}, ["--two-pi=7"]),
    ("99999999", "99999999", {"two_pi": "6.28"}, ["--two-pi=6.28"]),
    ("99999999", "99999999", {"two_pi": 6.28, "fft": True}, ["--two-pi=6.28", "--fft"]),
    ("271828", "314159", {"two_pi": 2 * math.pi}, ["--two-pi=6.283185307179586"]),
    ("0", "5", {}, []),
    ("+0012", "000034", {"lang": "en"}, ["--lang=en"]),
    (LONG1, LONG2, {"two_pi": 7, "lang": "en"}, ["--two-pi=7", "--lang=en"]),
    (LONG1, LONG2, {"fft": True}, ["--fft"]),
]
IDS = [" ".join(map(str, (m1, m2, *options))) for m1, m2, _, options in RUNS]


def console(*arguments):
    """The program's standard output, standard error and status for these arguments."""
    done = subprocess.run([PROGRAM, *map(str, arguments)], capture_output=True, check=False)
    return done.stdout.decode(), done.stderr.decode(), done.returncode


def bits(values):
    """Each double as its 64 bits, so that -0.0 differs from 0.0."""
    return np.asarray(values, dtype=np.float64).view(np.uint64).tolist()


@pytest.mark.parametrize("m1, m2, keywords, options", RUNS, ids=IDS)
def test_texts_are_the_consoles_bytes(m1, m2, keywords, options, capfd):
    result = dftmul.run(m1, m2, **keywords)
    assert result.transcript == console(*options, m1, m2)[0]
    assert result.transcript + result.product_block == console(*options, "--product", m1, m2)[0]
    assert result.explain() == console(*options, "--explain", m1, m2)[0]
    assert result.explain(product=True) == console(*options, "--explain", "--product", m1, m2)[0]
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("m1, m2, keywords, options", RUNS, ids=IDS)
def test_arrays_are_the_json_values_bit_for_bit(m1, m2, keywords, options):
    result = dftmul.run(m1, m2, **keywords)
    # Every number read with float(), exact for the shortest round-trip
    # decimals --json writes, and "-0" a negative zero.
    document = json.loads(console(*options, "--json", m1, m2)[0], parse_int=float)
    assert (result.m1, result.m2) == (document["m1"], document["m2"])
    assert result.n == document["n"] and result.two_pi == document["two_pi"]
    assert result.digits1.tolist() == document["digits1"]
    assert result.digits2.tolist() == document["digits2"]
    for name, values in (("roots", result.roots), ("spectrum1", result.spectrum1),
                         ("spectrum2", result.spectrum2), ("pointwise", None)):
        values = result.pointwise if values is None else values
        pairs = document["product" if name == "pointwise" else name]
        assert values.dtype == np.complex128 and len(values) == result.n
        assert bits(values.real) == bits([re for re, _ in pairs]), name
        assert bits(values.imag) == bits([im for _, im in pairs]), name
    for name in ("cos_part", "sin_part", "coefficients"):
        values = getattr(result, name)
        assert values.dtype == np.float64 and bits(values) == bits(document[name]), name
    block = document["result"]
    assert result.rounded == block["rounded"] and result.carries == block["carries"]
    assert result.product == (None if block["product"] is None else int(block["product"]))
    assert result.exact == block["exact"] == (result.product == int(m1) * int(m2))


@pytest.mark.parametrize("m1, m2", [(12, 34), (9, 9), (31415926, 27182818), (LONG1, LONG2)])
@pytest.mark.parametrize("fft", [False, True])
def test_spectra_at_two_pi_are_numpys_conjugated(m1, m2, fft):
    # The program's roots turn counter-clockwise, w_k = exp(+2 pi i k / N);
    # numpy's forward transform takes exp(-2 pi i jk / N).
    result = dftmul.run(m1, m2, two_pi=2 * math.pi, fft=fft)
    for digits, spectrum in ((result.digits1, result.spectrum1),
                             (result.digits2, result.spectrum2)):
        padded = np.zeros(result.n)
        padded[: digits.size] = digits
        assert np.max(np.abs(spectrum - np.conj(np.fft.fft(padded)))) < 1e-9
    assert result.product == int(m1) * int(m2)


def test_plot_marks_the_wrong_roundings():
    result = dftmul.run("99999999", "99999999", two_pi="6.28")
    wrong = np.rint(result.coefficients) != result.exact_convolution()
    assert wrong.any() and not result.exact
    figure = result.plot()
    assert len(figure.axes) == 4
    marked = [line for line in figure.axes[3].lines if line.get_marker() == "x"]
    assert len(marked) == 1 and marked[0].get_xdata().tolist() == np.flatnonzero(wrong).tolist()


def random_digits(count, rng):
    return str(rng.randint(1, 9)) + "".join(rng.choices("0123456789", k=count - 1))


@pytest.mark.parametrize("digits1, digits2", [(1, 1), (2, 19), (300, 7), (4000, 4000),
                                              (20000, 100000), (100000, 100000)])
def test_multiply_against_int(digits1, digits2, monkeypatch):
    monkeypatch.setattr(sys, "get_int_max_str_digits", sys.get_int_max_str_digits)
    sys.set_int_max_str_digits(0)
    try:
        rng = random.Random(digits1 * 1000003 + digits2)
        a, b = random_digits(digits1, rng), random_digits(digits2, rng)
        exact = int(a) * int(b)
        assert dftmul.multiply(a, b) == str(exact)
        assert dftmul.multiply(a.encode(), "+000" + b, threads=1) == str(exact)
        if digits1 + digits2 < 4300:
            assert dftmul.multiply(int(a), int(b)) == exact
    finally:
        sys.set_int_max_str_digits(4300)


def test_multiply_against_decimal_at_a_million_digits():
    rng = random.Random(6)
    a, b = random_digits(10**6, rng), "9" * 10**6
    context = decimal.Context(prec=decimal.MAX_PREC, Emax=decimal.MAX_EMAX)
    expected = str(context.multiply(decimal.Decimal(a), decimal.Decimal(b)))
    assert dftmul.multiply(a, b, threads=2) == expected
    assert dftmul.multiply(a, b, threads=1) == expected


@pytest.mark.parametrize("a, b, result", [(0, 7, 0), ("0", "000", "0"), (b"25", "4", "100"),
                                          (10**20, 10**20, 10**40), ("5", 5, "25")])
def test_multiply_types(a, b, result):
    product = dftmul.multiply(a, b)
    assert product == result and type(product) is type(result)


# Refused calls and the console's arguments that refuse the same: the error
# is the console's message without its hint at --help.
REFUSALS = [
    (lambda: dftmul.run("abc", 12), ["abc", "12"]),
    (lambda: dftmul.run(12, "1" * 65, lang="en"), ["--lang=en", "12", "1" * 65]),
    (lambda: dftmul.run(-5, 12), ["--", "-5", "12"]),
    (lambda: dftmul.run(12, "3 4"), ["12", "3 4"]),
    (lambda: dftmul.run(12, 34, two_pi=9), ["--two-pi=9", "12", "34"]),
    (lambda: dftmul.run(12, 34, two_pi="zwei pi", lang="en"), ["--lang=en", "--two-pi=zwei pi", "12", "34"]),
    (lambda: dftmul.run(12, 34, lang="fr"), ["--lang=fr", "12", "34"]),
    (lambda: dftmul.multiply("12x", 3), ["-q", "12x", "3"]),
    (lambda: dftmul.multiply(3, "1.5", lang="en"), ["-q", "--lang=en", "3", "1.5"]),
    (lambda: dftmul.multiply(b"\xff7", 3), ["-q", b"\xff7".decode("latin-1"), "3"]),
    (lambda: dftmul.multiply(2, 3, threads=0), ["-q", "--threads=0", "2", "3"]),
    (lambda: dftmul.multiply(2, 3, threads=65, lang="en"), ["-q", "--lang=en", "--threads=65", "2", "3"]),
]


@pytest.mark.parametrize("call, arguments", REFUSALS, ids=[" ".join(a)[:40] for _, a in REFUSALS])
def test_refusals_raise_the_consoles_message(call, arguments, capfd):
    if b"\xff7".decode("latin-1") in arguments:
        done = subprocess.run([PROGRAM.encode(), b"-q", b"\xff7", b"3"], capture_output=True, check=False)
        stderr, status = done.stderr.decode(), done.returncode
    else:
        _, stderr, status = console(*arguments)
    with pytest.raises(ValueError) as raised:
        call()
    message = str(raised.value)
    assert status == 2 and message.startswith("dftmul: ") and "\n" not in message
    assert stderr.startswith(message) and stderr[len(message):].startswith("; ")
    assert capfd.readouterr() == ("", "")


def test_too_little_memory_is_a_memory_error():
    # In a process of its own, whose address space is limited to what it has
    # and 64 MiB: a product of 10^7 digits needs some 300.
    script = """if True:
        import resource, dftmul
        a = "7" * 10**7
        size = next(int(line.split()[1]) * 1024 for line in open("/proc/self/status")
                    if line.startswith("VmSize"))
        resource.setrlimit(resource.RLIMIT_AS, (size + (64 << 20), resource.RLIM_INFINITY))
        try:
            dftmul.multiply(a, a, threads=1)
        except MemoryError as error:
            print(error)
        """
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          check=False)
    assert done.returncode == 0 and done.stderr == ""
    assert done.stdout.startswith("dftmul: ") and "Arbeitsbereich" in done.stdout


def test_multiply_releases_the_gil():
    # Python code of this thread (a loop that holds the GIL between its
    # bytecodes) runs while two other threads multiply: with the GIL held
    # through a product, no iteration would fall within its time.
    rng = random.Random(2)
    a, b = random_digits(3 * 10**6, rng), random_digits(3 * 10**6, rng)
    expected = dftmul.multiply(a, b)
    spans, results = [], []

    def work():
        start = time.perf_counter()
        results.append(dftmul.multiply(a, b, threads=1))
        spans.append((start, time.perf_counter()))

    workers = [threading.Thread(target=work) for _ in range(2)]
    ticks = []
    for worker in workers:
        worker.start()
    while any(worker.is_alive() for worker in workers):
        ticks.append(time.perf_counter())
    for worker in workers:
        worker.join()
    assert results == [expected, expected]
    ticks = np.array(ticks)
    for start, end in spans:
        inner = (ticks > start + 0.2 * (end - start)) & (ticks < end - 0.2 * (end - start))
        assert inner.sum() > 100, (end - start, inner.sum())
