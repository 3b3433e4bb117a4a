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
// one of each. The error bound of src/bignum/ rests on exactly this count.

// The two tables of a transform of length N = 2^log2_length (log2_length
// 1 to 30), each root within LONG_FFT_ROOT_ERROR of the exact one:
//
// The weights of a right-angle convolution: the root w_{4N}^j = cos + i sin
// of 2 pi j / (4N), whose N-th power is i, for j < N. Only the first octant
// is stored, entries 0 to N/2 of weight_re and weight_im (N/2 + 1 each); the
// weight of j > N/2 is its exact reflection about pi/4, (sin, cos) of entry
// N - j.
//
// The roots of every level: for h = 1, 2, 4, ..., N/2 the roots w_{2h}^j =
// cos + i sin of 2 pi j / (2h), j < h, of which the first
// long_fft_kept_roots(h) stand in root_re and root_im from entry
// long_fft_level_start(h) on (long_fft_root_count entries each; entry 0 is
// unused and set to 1). The levels of more than LONG_FFT_WHOLE_LEVELS roots
// keep only their first half, and the transforms turn those by a right
// angle for the other, w_{2h}^(j + h/2) = i w_{2h}^j, (c + i s) i = (0 - s)
// + i c, exactly (0 - s gives +0 where s is 0): about N/2 complex entries
// rather than N. Shorter levels are kept whole: halved, they would leave
// loops of fewer than 16 steps, too short for SIMD lanes to pay. Each root
// is a weight, w_{2h}^j = w_{4N}^(2jN/h), reflected or turned by a right
// angle (exactly) where that lies past the first octant, so every root has
// the same bits whether kept or turned, and costs no cosine of its own.
inline constexpr std::size_t LONG_FFT_WHOLE_LEVELS = 32;

constexpr std::size_t long_fft_kept_roots(std::size_t h)
{
    return h <= LONG_FFT_WHOLE_LEVELS ? h : h / 2;
}

constexpr std::size_t long_fft_level_start(std::size_t h)
{
    return h <= LONG_FFT_WHOLE_LEVELS ? h : LONG_FFT_WHOLE_LEVELS + h / 2;
}

constexpr std::size_t long_fft_root_count(int log2_length)
{
    return long_fft_level_start(std::size_t{1} << (log2_length - 1)) +
           long_fft_kept_roots(std::size_t{1} << (log2_length - 1));
}

// The root w_{2h}^j (j < h) as the transforms read it from the table.
inline void long_fft_root(const double* root_re, const double* root_im, std::size_t h,
                          std::size_t j, double& c, double& s)
{
    const std::size_t kept = long_fft_kept_roots(h);
    const std::size_t entry = long_fft_level_start(h) + (j < kept ? j : j - kept);
    c = j < kept ? root_re[entry] : 0.0 - root_im[entry];
    s = j < kept ? root_im[entry] : root_re[entry];
}

// In parts for threads: make_long_fft_weights_start, then
// make_long_fft_weights_part for every part, then make_long_fft_roots_part
// for every part; the parts of one call at once or one after another (each
// writes entries of its own, the same values whatever the number of parts).
// make_long_fft_tables makes both on one thread.
void make_long_fft_tables(int log2_length, double* root_re, double* root_im, double* weight_re,
                          double* weight_im);
void make_long_fft_weights_start(int log2_length, double* weight_re, double* weight_im);
void make_long_fft_weights_part(int log2_length, std::size_t part, std::size_t parts,
                                double* weight_re, double* weight_im);
void make_long_fft_roots_part(int log2_length, const double* weight_re, const double* weight_im,
                              std::size_t part, std::size_t parts, double* root_re,
                              double* root_im);

// |computed root - exact root| for every weight and root, with u = 2^-53. A
// correctly rounded cosine or sine below 1 is within half an ulp, at most
// u/2, of the exact one, so a correctly rounded root is within u/sqrt(2) in
// modulus of the exact root of its computed angle. A weight, angle 2 pi j /
// M with j <= M/8 (M = 4N), is made of two such roots, of the angles (fl(2
// pi) / M) * a L and (fl(2 pi) / M) * b, j = a L + b, b < L, each computed
// angle rounded once (error at most u times the angle). Their angles add up
// to within u * pi/4 + |2 pi - fl(2 pi)| / 8 < 1.19e-16 of 2 pi j / M, and a
// rotation by d moves a point of the circle by at most |d|. Their product differs from the product
// of the exact roots of their angles by at most (u/sqrt 2)(1 + u/sqrt 2) + u/sqrt 2; it is computed
// exactly with error-free products and sums and then rounded once per part
// (half an ulp, at most u/2, plus 2^-100 for the small parts' sum), u/sqrt 2
// + 2^-99 in modulus. In all: 3 u/sqrt 2 + 1.19e-16 + 2^-98 < 3.55e-16.
// Roots of the other octants are exact reflections and turns of those, and
// a root of the first L steps is correctly rounded itself.
inline constexpr double LONG_FFT_ROOT_ERROR = 3.55e-16;

// Forward transform in place: X[k] = sum_j x[j] exp(-2 pi i j k / N) for
// natural-order input; the output stands in bit-reversed order of k
// (decimation in frequency), which a pointwise product does not mind.
void long_fft_forward(const double* root_re, const double* root_im, int log2_length, double* re,
                      double* im);

// Inverse transform in place, without the division by N: x[j] = sum_k X[k]
// exp(+2 pi i j k / N) for input in bit-reversed order of k (as the forward
// transform leaves it); the output stands in natural order (decimation in
// time).
void long_fft_inverse(const double* root_re, const double* root_im, int log2_length, double* re,
                      double* im);

// (re + i im)(c + i s) for the weights c + i s of entries first <= j < last
// of a convolution of `length` points, and (re + i im)(c - i s) for the
// inverse: one complex product each, every product and sum rounded once.
void long_fft_weight(const double* weight_re, const double* weight_im, std::size_t length,
                     std::size_t first, std::size_t last, double* re, double* im);
void long_fft_unweight(const double* weight_re, const double* weight_im, std::size_t length,
                       std::size_t first, std::size_t last, double* re, double* im);

// The inverse in pieces for several threads, each doing exactly the
// roundings of the whole transform above: long_fft_inverse on each half
// (log2_length - 1, over the same table of roots), then the top level's
// butterflies (j, j + N/2) for every part first <= j < last of j < N/2,
// the same ones that long_fft_inverse does last.
void long_fft_inverse_top(const double* root_re, const double* root_im, int log2_length,
                          std::size_t first, std::size_t last, double* re, double* im);
