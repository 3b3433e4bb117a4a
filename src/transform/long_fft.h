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
// The roots of every level: for h = 1, 2, 4, ..., N/2, entries [h, 2h) of
// root_re and root_im (N each) hold the cosine and sine of 2 pi j / (2h), j
// = 0 to h - 1 (entry 0 is unused and set to 1). Each is a weight, w_{2h}^j
// = w_{4N}^(2jN/h), reflected or turned by a right angle (exactly) where
// that lies past the first octant: the roots cost no cosine of their own.
//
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

// The pieces of a transform of length N = 2^log2_length for several threads,
// each doing exactly the roundings of the whole transform above: the top
// level's butterflies (j, j + N/2) for first <= j < last, the same ones that
// long_fft_forward or long_fft_inverse does first or last; the rest is the
// transform of length N/2 of each half, over the same table of roots.
//   forward: long_fft_forward_top over all j, then long_fft_forward on
//            each half (log2_length - 1);
//   inverse: long_fft_inverse on each half, then long_fft_inverse_top.
void long_fft_forward_top(const double* root_re, const double* root_im, int log2_length,
                          std::size_t first, std::size_t last, double* re, double* im);
void long_fft_inverse_top(const double* root_re, const double* root_im, int log2_length,
                          std::size_t first, std::size_t last, double* re, double* im);
