#pragma once

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "digits/digits.h"

// The transform kernel: direct (not fast) discrete Fourier transforms over a
// table of unit roots. Every operation writes entries 0 to n-1 of its outputs,
// keeps no state and cannot fail. Outputs must not share storage with inputs.
// n is a power of two, 4 <= n <= VECTOR_CAPACITY.
//
// Each product, sum and quotient is rounded to double before the next one is
// formed, and every sum starts at +0.0 and runs in ascending index order, as
// the plain loops of the formulas below: the printed tenth decimal depends on
// it, so the kernel must be built without floating-point contraction (fused
// multiply-add) or reassociation. (It computes many sums side by side, each
// still in its own order.)

// Excess precision (FLT_EVAL_METHOD 1 or 2, as with the x87 unit of 32-bit
// x86) keeps intermediate products and sums wider than double and changes the
// printed decimals; -ffp-contract=off does not prevent it. On 32-bit x86 the
// build selects SSE2 arithmetic (-msse2 -mfpmath=sse) for this reason.
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error \
    "double expressions must be evaluated in double precision (FLT_EVAL_METHOD 0): on 32-bit x86 compile with -msse2 -mfpmath=sse"
#endif

// The full turn to six significant digits, deliberately not 2*pi: the roots it
// gives fall about 5.3e-6 short of a full circle after n steps, and every
// printed stage shows that from about the sixth decimal on.
inline constexpr double TWO_PI_APPROX = 6.28318;

// Largest turn a run may use instead (--two-pi): every angle of the table is
// below the turn, and the correctly rounded cosine and sine are defined for
// angles up to 8.
inline constexpr double TWO_PI_LIMIT = 8.0;

using RealVector = std::array<double, VECTOR_CAPACITY>;

// Real and imaginary parts, indexed by frequency.
struct Spectrum {
    RealVector re;
    RealVector im;
};

// Root k is cosines[k] + i * sines[k].
struct UnitRootTable {
    RealVector cosines;
    RealVector sines;
};

// Work memory of the transforms, owned by the caller: about 80 KiB, too much
// for a small stack (the program must run on 16 KiB), and nothing a caller
// reads. The transforms keep no state in it from one call to the next.
struct TransformScratch {
    // Roots m and (n - m) mod n side by side: entries 4m and 4m + 1 hold
    // their cosines, 4m + 2 and 4m + 3 their sines.
    alignas(16) std::array<double, std::size_t{4} * VECTOR_CAPACITY> mirrored;
    // Row d (4n entries from d * 4n) holds digit d times the mirrored roots.
    alignas(16) std::array<double, std::size_t{40} * VECTOR_CAPACITY> digit_rows;
    // The inverse transform's weights y_re[j] and y_im[j], each twice.
    alignas(16) std::array<double, std::size_t{2} * VECTOR_CAPACITY> cos_weights;
    alignas(16) std::array<double, std::size_t{2} * VECTOR_CAPACITY> sin_weights;
};

// theta_k = running double sum of k steps of two_pi / n (not k * step);
// cosines[k] = cos(theta_k), sines[k] = sin(theta_k), each correctly rounded
// (the double nearest to the exact value), so the table is the same on every
// platform. two_pi is the turn, TWO_PI_APPROX for the transcript; 0 < two_pi
// <= TWO_PI_LIMIT, so that theta_k < 8 (theta_{n-1} is (n-1)/n of the turn
// within a few rounding errors).
void make_unit_roots(std::int32_t n, double two_pi, RealVector& cosines, RealVector& sines);

// spectrum[k] = sum_{j < length} digits[j] * w[(j*k) mod n], with w the roots
// (positive sign, no conjugation); length <= n / 2, digits from 0 to 9.
void forward_transform(std::int32_t n, const DigitVector& digits, std::int32_t length,
                       const RealVector& cosines, const RealVector& sines, RealVector& spectrum_re,
                       RealVector& spectrum_im, TransformScratch& scratch);

// out[k] = a[k] * b[k] as complex numbers.
void multiply_spectra(std::int32_t n, const RealVector& a_re, const RealVector& a_im,
                      const RealVector& b_re, const RealVector& b_im, RealVector& out_re,
                      RealVector& out_im);

// Real part of the inverse transform with the conjugate kernel, kept as two sums:
// cos_part[k] = sum_j y_re[j] * cos(theta_m) / n, sin_part[k] = sum_j y_im[j] * sin(theta_m) / n,
// m = (j*k) mod n, and coefficients[k] = (undivided cos sum + undivided sin sum) / n.
void inverse_transform(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                       const RealVector& y_re, const RealVector& y_im, RealVector& cos_part,
                       RealVector& sin_part, RealVector& coefficients, TransformScratch& scratch);

// The inverse transform's last step, for the direct sums and the FFT alike:
// coefficients[k] = (cos_part[k] + sin_part[k]) / n from the undivided sums,
// then cos_part[k] /= n and sin_part[k] /= n for the report.
void finish_inverse_transform(std::int32_t n, RealVector& cos_part, RealVector& sin_part,
                              RealVector& coefficients);
