#pragma once

#include <cstdint>

#include "digits/digits.h"
#include "transform/transform.h"

// The fast transforms: the sums of forward_transform and inverse_transform
// computed by an iterative radix-2 FFT (decimation in time, bit-reversed
// input order) over the same table of unit roots. The root for exponent m is
// table entry m mod n, the forward transform takes the roots as they are
// (w = cos + i sin) and the inverse their conjugates, as the direct sums do.
// n is a power of two, 4 <= n <= VECTOR_CAPACITY. Every operation writes
// entries 0 to n-1 of its outputs, keeps no state, needs no work memory and
// cannot fail. Outputs must not share storage with inputs.
//
// The butterflies combine half-size transforms as if w^(n/2) = -1 and
// w^a * w^b = w^(a+b). A table of exact roots of unity has that property and
// the FFT then equals the direct sums up to rounding; the table from a turn
// of 6.28318 does not, so the results differ from the direct sums by about
// 1e-6, while their coefficients still round to the exact convolution
// (tests/exactness_bound.cpp). As in the direct kernel every product and sum
// is rounded to double in the written order, so the results are the same
// bytes everywhere.
//
// Work: (n/2) * log2 n butterflies per transform, one complex product by a
// root and two complex sums each, against the n * n terms of a direct one.

// index with its log2(n) low bits in reverse order: the FFT's input entry j
// stands at fft_bit_reversed(j, n) before the first stage.
std::int32_t fft_bit_reversed(std::int32_t index, std::int32_t n);

// One stage of the butterflies, in place on (re, im): the stage of half-size
// half (1, 2, 4, ... n/2) joins transforms of size half into transforms of
// size 2 * half; entry low = block + position and high = low + half give
// low + w * high and low - w * high, w the table root position * n / (2 *
// half), conjugated when sign is -1. The transforms below run the stages in
// this order; the page calls them one by one to show each stage's values.
void fft_butterfly_stage(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                         double sign, std::int32_t half, RealVector& re, RealVector& im);

// spectrum = FFT of the digit vector padded with zeros to n entries (digits
// j >= length are taken as 0); length <= n / 2, digits from 0 to 9.
void fft_forward_transform(std::int32_t n, const DigitVector& digits, std::int32_t length,
                           const RealVector& cosines, const RealVector& sines,
                           RealVector& spectrum_re, RealVector& spectrum_im);

// The inverse transform in the direct one's three parts, each from an FFT
// with the conjugate roots: cos_part is the real part of the inverse FFT of
// y_re, sin_part that of i * y_im (with exact roots of unity the sums
// sum_j y_re[j] cos(theta_jk) and sum_j y_im[j] sin(theta_jk)), each divided
// by n, and coefficients[k] = (undivided cosine part + undivided sine part)
// / n. Two FFTs, since the real part of one FFT of y would give only the
// coefficients, not the two parts the transcript shows.
void fft_inverse_transform(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                           const RealVector& y_re, const RealVector& y_im, RealVector& cos_part,
                           RealVector& sin_part, RealVector& coefficients);

// The values at the nodes of the FFTs above after their first `stages`
// stages of butterflies (0: the input in bit-reversed order; log2 n: the
// result, bit for bit as above), entry p at position p, for the explanation
// of a run. fft_forward_stages is fft_forward_transform's FFT;
// fft_inverse_stages is the FFT of y_re (sine_part false) or of i * y_im
// (sine_part true, y = y_im) that fft_inverse_transform takes its undivided
// cosine or sine part from (the real parts of the last stage).
void fft_forward_stages(std::int32_t n, const DigitVector& digits, std::int32_t length,
                        const RealVector& cosines, const RealVector& sines, std::int32_t stages,
                        RealVector& re, RealVector& im);
void fft_inverse_stages(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                        const RealVector& y, bool sine_part, std::int32_t stages, RealVector& re,
                        RealVector& im);
