#pragma once

// Error-free transformations: a sum or a product of two doubles as an
// unevaluated sum hi + lo that equals it exactly (Knuth's two-sum, Dekker's
// product with Veltkamp's splitting; no fused multiply-add, which
// exact_arithmetic.h keeps off). The correctly rounded cosines and sines of
// unit_root.cpp and the roots of the long FFT both rest on them.

struct DoubleDouble {
    double hi;
    double lo;
};

// hi + lo == a + b exactly, hi = RN(a + b).
inline DoubleDouble two_sum(double a, double b)
{
    const double hi = a + b;
    const double b_virtual = hi - a;
    const double a_virtual = hi - b_virtual;
    return {hi, (a - a_virtual) + (b - b_virtual)};
}

// Same, when |a| >= |b| (or a == 0).
inline DoubleDouble fast_two_sum(double a, double b)
{
    const double hi = a + b;
    return {hi, b - (hi - a)};
}

// hi + lo == a exactly, each with at most 26 significant bits (no overflow
// for |a| below 2^996).
inline DoubleDouble veltkamp_split(double a)
{
    constexpr double veltkamp = 134217729.0;  // 2^27 + 1
    const double t = veltkamp * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// hi + lo == a * b exactly (no overflow or underflow in the range of the
// callers: roots and reduced angles, of size at most a few units).
inline DoubleDouble two_product(double a, double b)
{
    const double product = a * b;
    const DoubleDouble x = veltkamp_split(a);
    const DoubleDouble y = veltkamp_split(b);
    const double error = ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
    return {product, error};
}
