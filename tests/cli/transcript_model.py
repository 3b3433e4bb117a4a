#!/usr/bin/env python3
"""An independent model of the program's output, written from the description
of its transcript: Python floats are IEEE doubles rounded after every
operation, "%+.10f" is the C format, and the unit roots are the correctly
rounded cosines and sines of the double angles, worked out here with the
decimal module to 60 digits (a Taylor series; the angles stay below 8) and
rounded by float(), which rounds correctly. The C library's math.cos and
math.sin are not used: they are not correctly rounded at every angle (GNU's
is one unit off at one of the angles for N = 128).

With --fft the transforms are a radix-2 FFT (decimation in time, the input
in bit-reversed order, stages of half-size 1, 2, 4, ..., blocks and
positions ascending), whose butterfly t = w x[high], x[high] = x[low] - t,
x[low] = x[low] + t takes root (position * N / (2 half)) of the table,
conjugated for the inverse; the inverse transforms the products' real parts
and, as imaginary parts, their imaginary parts in two FFTs, whose real parts
are the cosine and the sine part.

The product block and the JSON result are modelled with Python's integers:
each coefficient rounded to the nearest integer, ties away from zero, by
exact rational arithmetic; the carried product as the integer
sum rounded_k * 10^k; the schoolbook product as m1 * m2.

    transcript_model.py --print M1 M2 [--two-pi=VALUE] [--product] [--arguments] [--fft]
                                          print the model's transcript
"""

import decimal
import fractions
import functools
import sys

TWO_PI_APPROX = 6.28318
PROMPTS = "Multiplikand  m1 eingeben:Multiplikator m2 eingeben:"
CLOSING = "Taste und Return drücken"
PRODUCT_HEADING = "Produkt (Koeffizienten gerundet, Uebertrag von Stelle zu Stelle)"

_CONTEXT = decimal.Context(prec=60)


@functools.lru_cache(maxsize=None)
def cos_sin(theta):
    """cos and sin of the double theta (0 <= theta < 8), each the double
    nearest to the exact value."""
    x = decimal.Decimal(theta)  # exact
    with decimal.localcontext(_CONTEXT):
        square = x * x
        cosine, sine = decimal.Decimal(0), decimal.Decimal(0)
        term_cos, term_sin = decimal.Decimal(1), x
        # The Taylor terms shrink factorially; once both are below 10^-75
        # (relative to theta for the sine) the rest cannot move a result,
        # none of which comes closer than 10^-17 to zero at these angles.
        k = 0
        while abs(term_cos) >= decimal.Decimal("1e-75") or abs(term_sin) > abs(x) * decimal.Decimal("1e-75"):
            cosine += term_cos
            sine += term_sin
            term_cos = -term_cos * square / ((2 * k + 1) * (2 * k + 2))
            term_sin = -term_sin * square / ((2 * k + 2) * (2 * k + 3))
            k += 1
    return float(cosine), float(sine)


def padded_digits(value):
    digits = [int(c) for c in reversed(str(value))]
    length = 2
    while length < len(digits):
        length *= 2
    return digits + [0] * (length - len(digits))


class Run:
    """Every stage of one multiplication, as doubles."""

    def __init__(self, m1, m2, two_pi=TWO_PI_APPROX, fft=False):
        self.m1, self.m2, self.two_pi = m1, m2, two_pi
        self.d1, self.d2 = padded_digits(m1), padded_digits(m2)
        n = self.n = 2 * max(len(self.d1), len(self.d2))
        step = two_pi / n
        self.cos, self.sin, theta = [], [], 0.0
        for _ in range(n):
            c, s = cos_sin(theta)
            self.cos.append(c)
            self.sin.append(s)
            theta = theta + step
        if fft:
            self._fft_stages()
            return
        (self.ar, self.ai), (self.br, self.bi) = self._forward(self.d1), self._forward(self.d2)
        self.pr = [self.ar[k] * self.br[k] - self.ai[k] * self.bi[k] for k in range(n)]
        self.pi = [self.ar[k] * self.bi[k] + self.ai[k] * self.br[k] for k in range(n)]
        a, b = [0.0] * n, [0.0] * n
        for j in range(n):
            a[0] = a[0] + self.pr[j]
        for k in range(1, n):
            for j in range(n):
                m = (j * k) % n
                a[k] = self.cos[m] * self.pr[j] + a[k]
                b[k] = self.sin[m] * self.pi[j] + b[k]
        self.coefficients = [(a[k] + b[k]) / n for k in range(n)]
        self.cos_part = [x / n for x in a]
        self.sin_part = [x / n for x in b]

    def _butterflies(self, re, im, sign):
        """The FFT in place on values in bit-reversed order."""
        n, half = self.n, 1
        while half < n:
            stride = n // (2 * half)
            for block in range(0, n, 2 * half):
                for position in range(half):
                    c, s = self.cos[position * stride], sign * self.sin[position * stride]
                    low, high = block + position, block + position + half
                    t_re = c * re[high] - s * im[high]
                    t_im = c * im[high] + s * re[high]
                    re[high], im[high] = re[low] - t_re, im[low] - t_im
                    re[low], im[low] = re[low] + t_re, im[low] + t_im
            half *= 2

    def _reversed(self, values):
        n, bits = self.n, self.n.bit_length() - 1
        out = [0.0] * n
        for j, value in enumerate(values):
            out[int(format(j, "0%db" % bits)[::-1], 2)] = value
        return out

    def _fft_stages(self):
        n = self.n
        spectra = []
        for d in (self.d1, self.d2):
            re, im = self._reversed([float(x) for x in d] + [0.0] * (n - len(d))), [0.0] * n
            self._butterflies(re, im, 1.0)
            spectra.append((re, im))
        (self.ar, self.ai), (self.br, self.bi) = spectra
        self.pr = [self.ar[k] * self.br[k] - self.ai[k] * self.bi[k] for k in range(n)]
        self.pi = [self.ar[k] * self.bi[k] + self.ai[k] * self.br[k] for k in range(n)]
        a, a_im = self._reversed(self.pr), [0.0] * n
        self._butterflies(a, a_im, -1.0)
        b, b_im = [0.0] * n, self._reversed(self.pi)
        self._butterflies(b, b_im, -1.0)
        self.coefficients = [(a[k] + b[k]) / n for k in range(n)]
        self.cos_part = [x / n for x in a]
        self.sin_part = [x / n for x in b]

    def _forward(self, d):
        n = self.n
        re, im = [0.0] * n, [0.0] * n
        for j in range(len(d)):
            re[0] = float(d[j]) + re[0]
        for k in range(1, n):
            for j in range(len(d)):
                m = (j * k) % n
                re[k] = float(d[j]) * self.cos[m] + re[k]
                im[k] = float(d[j]) * self.sin[m] + im[k]
        return re, im

    def rounded(self):
        """Each coefficient's nearest integer, ties away from zero."""
        result = []
        for c in self.coefficients:
            exact = fractions.Fraction(c)
            whole = abs(exact).numerator * 2 + abs(exact).denominator
            magnitude = whole // (2 * abs(exact).denominator)  # floor(|c| + 1/2)
            result.append(magnitude if exact >= 0 else -magnitude)
        return result

    def carries(self):
        """The carry out of each place: place k holds rounded_k + carry in."""
        out, carry = [], 0
        for r in self.rounded():
            carry = (r + carry) // 10  # floor division, as for negative sums
            out.append(carry)
        return out

    def product(self):
        return sum(r * 10 ** k for k, r in enumerate(self.rounded()))


def _pairs(first, second, name=lambda k: "[%d]= " % k):
    return "".join("%s( %+.10f , %+.10fi )\n" % (name(k), first[k], second[k]) for k in range(len(first)))


def stage_lines(run):
    """The transcript from the first "laenge ist" line through the last
    coefficient line."""
    out = "laenge ist:%d\nlaenge ist:%d\n" % (len(run.d1), len(run.d2))
    out += "\n%d.Einheitswurzel:\n" % run.n + _pairs(run.cos, run.sin, lambda k: "w%d= " % k)
    out += "\nDFT des Vektors %d:\n" % run.m1 + _pairs(run.ar, run.ai)
    out += "\nDFT des Vektors %d:\n" % run.m2 + _pairs(run.br, run.bi)
    out += "\nDFT Multiplikation mit den Vektoren %d und %d:\n" % (run.m1, run.m2) + _pairs(run.pr, run.pi)
    out += "\nInverse DFT\n" + _pairs(run.cos_part, run.sin_part)
    out += "\nErgebnis Polynom\n" + "".join("[%d]=%+.10f\n" % (k, c) for k, c in enumerate(run.coefficients))
    return out


def product_block(run):
    out = "\n" + PRODUCT_HEADING + "\n"
    carry = 0
    for k, (c, r) in enumerate(zip(run.coefficients, run.rounded())):
        total = r + carry
        out += "[%d]=%+.10f gerundet %d, dazu %d: %d, Ziffer %d, Uebertrag %d\n" % (
            k, c, r, carry, total, total % 10, total // 10)
        carry = total // 10
    k = run.n
    while carry > 0:
        out += "[%d] Uebertrag %d: Ziffer %d, Uebertrag %d\n" % (k, carry, carry % 10, carry // 10)
        carry //= 10
        k += 1
    if carry < 0:
        out += "Uebertrag %d nach der letzten Stelle: das Produkt ist negativ\n" % carry
    product, exact = run.product(), run.m1 * run.m2
    out += "Produkt: %d\n" % product
    out += "Probe (Schulmethode): %d * %d = %d, %s\n" % (
        run.m1, run.m2, exact, "stimmt" if product == exact else "stimmt nicht")
    return out


def transcript(m1, m2, two_pi=TWO_PI_APPROX, product=False, arguments=False, fft=False):
    """The program's standard output: the dialogue's (piped input, so the
    prompts follow each other) or, with arguments, that of dftmul M1 M2."""
    run = Run(m1, m2, two_pi, fft)
    body = stage_lines(run) + (product_block(run) if product else "")
    if arguments:
        return body.encode("utf-8")
    return (PROMPTS + "\n" + body + CLOSING).encode("utf-8")


def json_values(run):
    """The JSON document's values as Python objects (floats for reals)."""
    return {
        "m1": str(run.m1), "m2": str(run.m2), "two_pi": run.two_pi, "n": run.n,
        "length1": len(run.d1), "length2": len(run.d2), "digits1": run.d1, "digits2": run.d2,
        "roots": [[c, s] for c, s in zip(run.cos, run.sin)],
        "spectrum1": [[r, i] for r, i in zip(run.ar, run.ai)],
        "spectrum2": [[r, i] for r, i in zip(run.br, run.bi)],
        "product": [[r, i] for r, i in zip(run.pr, run.pi)],
        "cos_part": run.cos_part, "sin_part": run.sin_part, "coefficients": run.coefficients,
        "result": {"rounded": run.rounded(), "carries": run.carries(), "product": str(run.product()),
                   "schoolbook": str(run.m1 * run.m2), "exact": run.product() == run.m1 * run.m2},
    }


def random_operand(rng, max_digits=10):
    """A random operand of 1 to max_digits digits; up to ten digits below
    2^32, as the program once required."""
    digits = rng.randint(1, max_digits)
    limit = 10 ** digits if digits > 10 else min(10 ** digits, 2 ** 32)
    return rng.randrange(0, limit)


def main(argv):
    if len(argv) >= 4 and argv[1] == "--print":
        options = argv[4:]
        two_pi = TWO_PI_APPROX
        for option in options:
            if option.startswith("--two-pi="):
                two_pi = float(option.split("=", 1)[1])
        sys.stdout.buffer.write(transcript(int(argv[2]), int(argv[3]), two_pi, "--product" in options,
                                           "--arguments" in options, "--fft" in options))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
