"""Multiply whole numbers through a discrete Fourier transform, every stage an array.

``run(m1, m2)`` computes what ``dftmul M1 M2`` prints: its ``transcript`` is
the console's bytes, its stages are numpy arrays with the very doubles the
transcript prints (``--json``'s values, bit for bit), ``plot()`` draws them
and ``explain()`` gives the lesson (``--explain``). ``multiply(a, b)`` is the
exact product of ``dftmul -q``, for numbers of up to 10^9 digits.

Bad input raises ``ValueError`` with the console's message (which names the
offending word), too little memory ``MemoryError``; nothing is printed.
"""

from __future__ import annotations

import functools
import io
from typing import TYPE_CHECKING, Optional, Union

import numpy as np

from . import _dftmul

if TYPE_CHECKING:
    from matplotlib.figure import Figure

__all__ = ["Run", "run", "multiply", "LANGUAGES"]

#: The languages of the texts, as ``--lang`` takes them; German is the default.
LANGUAGES = ("de", "en")


def _word(value: object, name: str) -> str:
    """An operand of ``run`` as the console's argument: an int's decimal text, or the str."""
    if isinstance(value, bool) or not isinstance(value, (int, str)):
        raise TypeError(f"{name} must be int or str, not {type(value).__name__}")
    return str(value)


def _turn(two_pi: object) -> Optional[str]:
    """The value of ``--two-pi=`` for two_pi: a float's shortest text reads back as that float."""
    if two_pi is None:
        return None
    if isinstance(two_pi, bool) or not isinstance(two_pi, (int, float, str)):
        raise TypeError(f"two_pi must be float, int or str, not {type(two_pi).__name__}")
    return repr(float(two_pi)) if isinstance(two_pi, float) else str(two_pi)


class Run:
    """One run of the stages, as ``dftmul [--lang=L] [--fft] [--two-pi=T] M1 M2`` computes it.

    Attributes:
        m1, m2: the operands' decimal texts (without sign or leading zeros).
        two_pi: the full turn the unit roots divide (6.28318 unless given).
        fft: whether the transforms were computed by the FFT.
        lang: the language of the texts.
        n: N, the transform size.
        digits1, digits2: the padded digit vectors, least significant first (int64).
        roots: the unit roots w_k = cos + i sin of k * two_pi / N (complex128).
        spectrum1, spectrum2: the forward transforms of the digit vectors,
            entry k the sum of d_j * w_(jk mod N) (complex128).
        pointwise: both spectra multiplied entry by entry (complex128).
        cos_part, sin_part: the two parts of the inverse transform, divided by N (float64).
        coefficients: the coefficients of the product polynomial (float64).
        rounded: the coefficients rounded to the nearest integers, or None if one
            could not be rounded.
        carries: the carry out of each place, as the product block shows it, or None.
        product: the product read off the coefficients (an int, which a turn far
            from 2 pi makes wrong), or None.
        exact: whether ``product`` equals m1 * m2.
        transcript: the console's output, from the first "laenge ist" line
            through the last coefficient.
        product_block: what ``--product`` adds after it.
    """

    def __init__(self, m1: str, m2: str, turn: Optional[str], fft: bool, lang: str) -> None:
        self._arguments = (m1, m2, turn, fft, lang)
        made = _dftmul.run(m1, m2, turn, fft, lang, False)
        self.m1: str = made["m1"]
        self.m2: str = made["m2"]
        self.two_pi: float = made["two_pi"]
        self.fft = fft
        self.lang = lang
        self.n: int = made["n"]
        self.digits1 = np.array(made["digits1"], dtype=np.int64)
        self.digits2 = np.array(made["digits2"], dtype=np.int64)
        self.roots: np.ndarray = made["roots"]
        self.spectrum1: np.ndarray = made["spectrum1"]
        self.spectrum2: np.ndarray = made["spectrum2"]
        self.pointwise: np.ndarray = made["pointwise"]
        self.cos_part: np.ndarray = made["cos_part"]
        self.sin_part: np.ndarray = made["sin_part"]
        self.coefficients: np.ndarray = made["coefficients"]
        for array in (self.digits1, self.digits2, self.roots, self.spectrum1, self.spectrum2,
                      self.pointwise, self.cos_part, self.sin_part, self.coefficients):
            array.flags.writeable = False
        self.rounded: Optional[list[int]] = made["rounded"]
        self.carries: Optional[list[int]] = made["carries"]
        self.product: Optional[int] = None if made["product"] is None else int(made["product"])
        self.exact: bool = made["exact"]
        self.transcript: str = made["transcript"]
        self.product_block: str = made["product_block"]

    def explain(self, product: bool = False) -> str:
        """The lesson: the transcript with its "# " lines of explanation, as ``--explain`` prints it.

        With product=True the product block follows, with its own explanations
        (``--explain --product``).
        """
        made = _dftmul.run(*self._arguments, True)
        return made["transcript"] + (made["product_block"] if product else "")

    def exact_convolution(self) -> np.ndarray:
        """The coefficients the stages approximate: the convolution of the digit vectors, N entries."""
        exact = np.zeros(self.n, dtype=np.int64)
        full = np.convolve(self.digits1, self.digits2)
        exact[: min(self.n, full.size)] = full[: self.n]
        return exact

    def plot(self) -> "Figure":
        """The run's pictures as a matplotlib Figure (shown inline by Jupyter).

        The unit roots on the unit circle, both spectra in the complex plane and
        the coefficients against the nearest whole numbers, the wrongly rounded
        ones (those that round to another number than the exact convolution)
        marked.
        """
        words = _WORDS.get(self.lang, _WORDS["en"])
        figure = _figure_class()(figsize=(11, 9), layout="constrained")
        figure.suptitle(f"{self.m1} × {self.m2}, N = {self.n}, 2π → {self.two_pi!r}")
        axes = figure.subplots(2, 2)
        circle = np.exp(1j * np.linspace(0.0, 2.0 * np.pi, 361))
        for ax, values, title in ((axes[0, 0], self.roots, words["roots"]),
                                  (axes[0, 1], self.spectrum1, words["spectrum1"]),
                                  (axes[1, 0], self.spectrum2, words["spectrum2"])):
            if values is self.roots:
                ax.plot(circle.real, circle.imag, color="0.8", linewidth=1)
            ax.axhline(0.0, color="0.6", linewidth=0.5)
            ax.axvline(0.0, color="0.6", linewidth=0.5)
            ax.plot(values.real, values.imag, "o", markersize=4)
            if self.n <= 32:
                for k, value in enumerate(values):
                    ax.annotate(str(k), (value.real, value.imag), textcoords="offset points",
                                xytext=(4, 4), fontsize=8)
            ax.set_aspect("equal", adjustable="datalim")
            ax.set_title(title)
            ax.set_xlabel("Re")
            ax.set_ylabel("Im")
        ax = axes[1, 1]
        places = np.arange(self.n)
        exact = self.exact_convolution()
        nearest = np.rint(self.coefficients)
        wrong = nearest != exact
        ax.plot(places, nearest, "_", color="0.5", markersize=14, label=words["nearest"])
        ax.plot(places, self.coefficients, "o", markersize=4, label=words["coefficients"])
        if wrong.any():
            ax.plot(places[wrong], self.coefficients[wrong], "x", color="red", markersize=10,
                    label=words["wrong"].format(int(wrong.sum())))
        ax.set_title(words["coefficients"])
        ax.set_xlabel("k")
        ax.legend(loc="best", fontsize=8)
        return figure

    def __repr__(self) -> str:
        return (f"dftmul.Run({self.m1!r}, {self.m2!r}, two_pi={self.two_pi!r}, fft={self.fft}, "
                f"lang={self.lang!r}, product={self.product!r})")


@functools.lru_cache(maxsize=None)
def _figure_class() -> type:
    """A matplotlib Figure that Jupyter shows as a PNG when it is a cell's value.

    The figure stays out of pyplot's list of figures (which Jupyter would show
    a second time at the cell's end) and needs no backend of pyplot's.
    """
    from matplotlib.figure import Figure

    class RunFigure(Figure):
        def _repr_png_(self) -> bytes:
            buffer = io.BytesIO()
            self.savefig(buffer, format="png")
            return buffer.getvalue()

    return RunFigure


_WORDS = {
    "de": {"roots": "Einheitswurzeln w_k", "spectrum1": "Spektrum von m1",
           "spectrum2": "Spektrum von m2", "coefficients": "Koeffizienten",
           "nearest": "nächste ganze Zahl", "wrong": "falsch gerundet ({})"},
    "en": {"roots": "unit roots w_k", "spectrum1": "spectrum of m1",
           "spectrum2": "spectrum of m2", "coefficients": "coefficients",
           "nearest": "nearest whole number", "wrong": "wrongly rounded ({})"},
}


def run(m1: Union[int, str], m2: Union[int, str], *, two_pi: Union[float, str, None] = None,
        fft: bool = False, lang: str = "de") -> Run:
    """The run of ``dftmul [--lang=LANG] [--fft] [--two-pi=TWO_PI] M1 M2``.

    m1, m2: whole numbers from 0 to 10^64 - 1, as int or as the console takes
        them (decimal digits, optionally after one "+"; leading zeros allowed).
    two_pi: the full turn the unit roots divide, 1e-6 to 8: a float (taken
        exactly, e.g. 2 * math.pi) or a str as ``--two-pi`` reads it ("6.28");
        None for the program's own 6.28318.
    fft: the transforms by the FFT instead of the direct sums (``--fft``).
    lang: the language of the texts, "de" or "en".

    Raises ValueError with the console's message (naming the word) for an
    operand, turn or language the console refuses.
    """
    return Run(_word(m1, "m1"), _word(m2, "m2"), _turn(two_pi), bool(fft), str(lang))


def multiply(a: Union[int, str, bytes], b: Union[int, str, bytes], *,
             threads: Optional[int] = None, lang: str = "de") -> Union[int, str]:
    """The exact product a * b by the engine of ``dftmul -q``, for up to 10^9 digits each.

    a, b: str (decimal digits, optionally after one "+"; leading zeros
        allowed), bytes holding the same as ASCII, or int >= 0.
    threads: how many threads the product may use, 1 to 64 (``--threads``);
        None for as many as the system has processors.
    lang: the language of the messages, "de" or "en".

    Returns the product's decimal digits as a str, or an int when both a and
    b are ints. An int costs its conversion to and from decimal, which
    Python does in time quadratic in the digits (at 10^6 digits several
    seconds each way, far more than the product) and only up to
    sys.get_int_max_str_digits() digits (4300 unless raised, else Python's
    ValueError); pass str for long numbers.

    Python's lock (the GIL) is released while the product is computed, so
    other threads run meanwhile and two threads multiply at once.

    Raises ValueError with the console's message (naming the word) for a
    word or thread count ``dftmul -q`` refuses, MemoryError when there is
    too little memory.
    """
    words = []
    for value, name in ((a, "a"), (b, "b")):
        if isinstance(value, (bytearray, memoryview)):
            value = bytes(value)
        if isinstance(value, bool) or not isinstance(value, (int, str, bytes)):
            raise TypeError(f"{name} must be int, str or bytes, not {type(value).__name__}")
        words.append(str(value) if isinstance(value, int) else value)
    if threads is not None and (isinstance(threads, bool) or not isinstance(threads, int)):
        raise TypeError(f"threads must be int or None, not {type(threads).__name__}")
    product = _dftmul.multiply(words[0], words[1], None if threads is None else str(threads),
                               str(lang))
    if isinstance(a, int) and isinstance(b, int):
        return int(product)
    return product
