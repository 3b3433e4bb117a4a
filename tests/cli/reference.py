#!/usr/bin/env python3
"""An independent model of the transcript, written from the description of the
dialogue: Python floats are IEEE doubles rounded after every operation, its
math.sin and math.cos are the C library's (GNU's are correctly rounded at
these angles, as the program's own are), and "%+.10f" is the C format. For
random operand pairs the program's standard output must equal the model's,
byte for byte.

    reference.py PROGRAM [PAIRS]      compare PAIRS random pairs (default 200)
    reference.py --print M1 M2        print the model's transcript
"""

import math
import random
import subprocess
import sys

TWO_PI_APPROX = 6.28318


def padded_digits(value):
    digits = [int(c) for c in reversed(str(value))]
    length = 2
    while length < len(digits):
        length *= 2
    return digits + [0] * (length - len(digits))


def transcript(m1, m2):
    d1, d2 = padded_digits(m1), padded_digits(m2)
    n = 2 * max(len(d1), len(d2))
    step = TWO_PI_APPROX / n
    cos, sin, theta = [], [], 0.0
    for _ in range(n):
        cos.append(math.cos(theta))
        sin.append(math.sin(theta))
        theta = theta + step

    def forward(d):
        re, im = [0.0] * n, [0.0] * n
        for j in range(len(d)):
            re[0] = float(d[j]) + re[0]
        for k in range(1, n):
            for j in range(len(d)):
                m = (j * k) % n
                re[k] = float(d[j]) * cos[m] + re[k]
                im[k] = float(d[j]) * sin[m] + im[k]
        return re, im

    (ar, ai), (br, bi) = forward(d1), forward(d2)
    pr = [ar[k] * br[k] - ai[k] * bi[k] for k in range(n)]
    pi = [ar[k] * bi[k] + ai[k] * br[k] for k in range(n)]
    a, b = [0.0] * n, [0.0] * n
    for j in range(n):
        a[0] = a[0] + pr[j]
    for k in range(1, n):
        for j in range(n):
            m = (j * k) % n
            a[k] = cos[m] * pr[j] + a[k]
            b[k] = sin[m] * pi[j] + b[k]
    coefficients = [(a[k] + b[k]) / n for k in range(n)]
    a = [x / n for x in a]
    b = [x / n for x in b]

    def pairs(first, second, name=lambda k: "[%d]= " % k):
        return "".join("%s( %+.10f , %+.10fi )\n" % (name(k), first[k], second[k]) for k in range(n))

    out = "Multiplikand  m1 eingeben:Multiplikator m2 eingeben:\n"
    out += "laenge ist:%d\nlaenge ist:%d\n" % (len(d1), len(d2))
    out += "\n%d.Einheitswurzel:\n" % n + pairs(cos, sin, lambda k: "w%d= " % k)
    out += "\nDFT des Vektors %d:\n" % m1 + pairs(ar, ai)
    out += "\nDFT des Vektors %d:\n" % m2 + pairs(br, bi)
    out += "\nDFT Multiplikation mit den Vektoren %d und %d:\n" % (m1, m2) + pairs(pr, pi)
    out += "\nInverse DFT\n" + pairs(a, b)
    out += "\nErgebnis Polynom\n" + "".join("[%d]=%+.10f\n" % (k, coefficients[k]) for k in range(n))
    out += "Taste und Return drücken"
    return out.encode("utf-8")


def random_operand(rng):
    return rng.randrange(0, min(10 ** rng.randint(1, 10), 2 ** 32))


def main(argv):
    if argv[1] == "--print":
        sys.stdout.buffer.write(transcript(int(argv[2]), int(argv[3])))
        return 0
    program, count = argv[1], int(argv[2]) if len(argv) > 2 else 200
    rng = random.Random(1215)
    failed = 0
    for _ in range(count):
        m1, m2 = random_operand(rng), random_operand(rng)
        run = subprocess.run([program], input=b"%d\n%d\nx\n" % (m1, m2), capture_output=True, timeout=30)
        if run.returncode != 0 or run.stdout != transcript(m1, m2):
            print(f"{m1} x {m2}: the transcript differs from the model (status {run.returncode})")
            failed += 1
    print(f"{count - failed} of {count} random pairs match the model")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
