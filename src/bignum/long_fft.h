#pragma once

#include <cstddef>
#include <cstdint>

// A radix-2 complex FFT of length N = 2^log2_length for long vectors, in
// split form: the real parts in one array, the imaginary parts in another.
//
// Every butterfly is the textbook one and rounds as follows, whatever order
// the butterflies run in and whether the compiler packs them into SIMD
// lanes: one complex addition or subtraction (each part rounded once) and
// one complex product by a table root, (a + ib)(c + id) = (ac - bd) +
// i(ad + bc) with each of the four products and both sums rounded once. An
// output of a transform passes through log2_length butterflies, each doing
// one of each. The error bound of big_plan.cpp rests on exactly this count.
//
// Use: long_fft_table_doubles(log2_length) says how many doubles the
// tables take; long_fft_in carves them out of the caller's memory (the
// plan borrows it, and owns nothing); make_long_fft_tables fills them (or
// the three steps in parts below, for threads); then the transforms, any
// number of times, on vectors of the caller's.

// The roots of every level: level h (h = 1, 2, 4, ..., N/2) has the h roots
// w_{2h}^j = cos + i sin of 2 pi j / (2h), j < h. A level of at most
// LONG_FFT_WHOLE_LEVEL_ROOTS roots is kept whole in the table; a longer
// one keeps only its first half, and a root of the second half is the kept
// root h/2 before it turned by a right angle, w_{2h}^(j + h/2) = i
// w_{2h}^j: (c + i s) i = (0 - s) + i c, exactly (0 - s gives +0 where s
// is 0). For h = 64:
//
//     j          0  1  ... 31 | 32 33 ... 63
//     entry      0  1  ... 31 |  0  1 ... 31   (turned)
//
// so the table holds about N/2 complex entries rather than N. Shorter
// levels are kept whole: halved, they would leave loops of fewer than 16
// steps, too short for SIMD lanes to pay. This is the one rule by which
// every reader of the table (long_fft_root below and the kernels of
// long_fft.cpp) finds a root.
inline constexpr std::size_t LONG_FFT_WHOLE_LEVEL_ROOTS = 32;

// The roots of level h that the table holds.
constexpr std::size_t long_fft_kept_roots(std::size_t h)
{
    return h <= LONG_FFT_WHOLE_LEVEL_ROOTS ? h : h / 2;
}

// The entry of the table where level h's kept roots start: the levels one
// after another from h = 1 at entry 1 (entry 0 is unused and set to 1).
constexpr std::size_t long_fft_level_start(std::size_t h)
{
    return h <= LONG_FFT_WHOLE_LEVEL_ROOTS ? h : LONG_FFT_WHOLE_LEVEL_ROOTS + h / 2;
}

// The entries of each of the two root arrays of a transform of 2^log2_length
// points: N/2 + 32 from N = 64 on, at most N.
constexpr std::size_t long_fft_root_count(int log2_length)
{
    return long_fft_level_start(std::size_t{1} << (log2_length - 1)) +
           long_fft_kept_roots(std::size_t{1} << (log2_length - 1));
}

// The entries of each of the two weight arrays: the first octant, N/2 + 1.
constexpr std::size_t long_fft_weight_count(int log2_length)
{
    return (std::size_t{1} << log2_length) / 2 + 1;
}

// The doubles the tables of a transform of 2^log2_length points take: the
// roots' real and imaginary parts, then the weights'.
constexpr std::size_t long_fft_table_doubles(int log2_length)
{
    return 2 * long_fft_root_count(log2_length) + 2 * long_fft_weight_count(log2_length);
}

// The plan of a transform of N = 2^log2_length points (log2_length 1 to
// 30): its two tables, in memory it borrows.
//
// The weights of a right-angle convolution: the root w_{4N}^j = cos + i sin
// of 2 pi j / (4N), whose N-th power is i, for j < N. Only the first octant
// is stored, entries 0 to N/2 of weight_re and weight_im; the weight of j >
// N/2 is its exact reflection about pi/4, (sin, cos) of entry N - j.
//
// The roots of every level, as the rule above keeps them, in root_re and
// root_im. Each root is a weight, w_{2h}^j = w_{4N}^(2jN/h), reflected or
// turned by a right angle (exactly) where that lies past the first octant,
// so every root has the same bits whether kept or turned, and costs no
// cosine of its own. Each root and weight is within LONG_FFT_ROOT_ERROR of
// the exact one.
struct LongFft {
    int log2_length = 1;
    double* root_re = nullptr;  // long_fft_root_count entries each
    double* root_im = nullptr;
    double* weight_re = nullptr;  // long_fft_weight_count entries each
    double* weight_im = nullptr;
};

// The plan of 2^log2_length points whose tables take the
// long_fft_table_doubles(log2_length) doubles at memory, in the order the
// struct names them (not yet made).
LongFft long_fft_in(int log2_length, double* memory);

// The root w_{2h}^j (j < h) as the transforms read it from the table.
inline void long_fft_root(const LongFft& fft, std::size_t h, std::size_t j, double& c, double& s)
{
    const std::size_t kept = long_fft_kept_roots(h);
    const std::size_t entry = long_fft_level_start(h) + (j < kept ? j : j - kept);
    c = j < kept ? fft.root_re[entry] : 0.0 - fft.root_im[entry];
    s = j < kept ? fft.root_im[entry] : fft.root_re[entry];
}

// In parts for threads: make_long_fft_weights_start, then
// make_long_fft_weights_part for every part, then make_long_fft_roots_part
// for every part; the parts of one call at once or one after another (each
// writes entries of its own, the same values whatever the number of parts).
// make_long_fft_tables makes both on one thread.
void make_long_fft_tables(const LongFft& fft);
void make_long_fft_weights_start(const LongFft& fft);
void make_long_fft_weights_part(const LongFft& fft, std::size_t part, std::size_t parts);
void make_long_fft_roots_part(const LongFft& fft, std::size_t part, std::size_t parts);

// |computed root - exact root| for every weight and root, with u = 2^-53. A
// correctly rounded cosine or sine below 1 is within half an ulp, at most
// u/2, of the exact one, so a correctly rounded root is within u/sqrt(2) in
// modulus of the exact root of its computed angle. A weight, angle 2 pi j /
// M with j <= M/8 (M = 4N), is made of two such roots, of the angles (fl(2
// pi) / M) * a L and (fl(2 pi) / M) * b, j = a L + b, b < L, each computed
// angle rounded once (error at most u times the angle). Their angles add up
// to within u * pi/4 + |2 pi - fl(2 pi)| / 8 < 1.19e-16 of 2 pi j / M, and a
// rotation by d moves a point of the circle by at most |d|. Their product
// differs from the product of the exact roots of their angles by at most
// (u/sqrt 2)(1 + u/sqrt 2) + u/sqrt 2; it is computed exactly with
// error-free products and sums and then rounded once per part (half an
// ulp, at most u/2, plus 2^-100 for the small parts' sum), u/sqrt 2 +
// 2^-99 in modulus. In all: 3 u/sqrt 2 + 1.19e-16 + 2^-98 < 3.55e-16.
// Roots of the other octants are exact reflections and turns of those, and
// a root of the first L steps is correctly rounded itself.
inline constexpr double LONG_FFT_ROOT_ERROR = 3.55e-16;

// Forward transform of N points in place: X[k] = sum_j x[j] exp(-2 pi i j
// k / N) for natural-order input; the output stands in bit-reversed order
// of k (decimation in frequency), which a pointwise product does not mind.
void long_fft_forward(const LongFft& fft, double* re, double* im);

// Inverse transform in place, without the division by N: x[j] = sum_k X[k]
// exp(+2 pi i j k / N) for input in bit-reversed order of k (as the forward
// transform leaves it); the output stands in natural order (decimation in
// time).
void long_fft_inverse(const LongFft& fft, double* re, double* im);

// The inverse in pieces for several threads, each doing exactly the
// roundings of the whole transform above: long_fft_inverse_half on each
// half of the N points (an inverse of N/2 points over the same table), then
// long_fft_inverse_top on every part first <= j < last of j < N/2: the top
// level's butterflies (j, j + N/2), the same ones that long_fft_inverse
// does last.
void long_fft_inverse_half(const LongFft& fft, double* re, double* im);
void long_fft_inverse_top(const LongFft& fft, std::size_t first, std::size_t last, double* re,
                          double* im);

// (re + i im)(c + i s) for the weights c + i s of entries first <= j < last
// of a right-angle convolution of N points, and (re + i im)(c - i s) for
// the inverse: one complex product each, every product and sum rounded
// once.
void long_fft_weight(const LongFft& fft, std::size_t first, std::size_t last, double* re,
                     double* im);
void long_fft_unweight(const LongFft& fft, std::size_t first, std::size_t last, double* re,
                       double* im);
