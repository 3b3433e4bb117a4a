// First: its rules cover every function below.
#include "transform/exact_arithmetic.h"

#include "transform/fft.h"
#include "transform/transform.h"

#include <cstddef>

namespace {

std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

// The butterflies of every stage, in place on (re, im), whose entries stand
// in bit-reversed order; only the first `stages` stages run (all of them for
// stages >= log2 n).
void butterflies(std::int32_t n, const RealVector& cosines, const RealVector& sines, double sign,
                 RealVector& re, RealVector& im, std::int32_t stages = VECTOR_CAPACITY)
{
    for (std::int32_t half = 1, stage = 0; half < n && stage < stages; half *= 2, ++stage) {
        fft_butterfly_stage(n, cosines, sines, sign, half, re, im);
    }
}

}  // namespace

std::int32_t fft_bit_reversed(std::int32_t index, std::int32_t n)
{
    std::int32_t reversed = 0;
    for (std::int32_t bit = 1; bit < n; bit <<= 1) {
        reversed = (reversed << 1) | ((index & bit) != 0 ? 1 : 0);
    }
    return reversed;
}

// A stage of half-size h joins transforms of size h into transforms of
// size 2h,
//   t = w^(t_index * n/(2h)) * x[i + h],  x[i + h] = x[i] - t,  x[i] = x[i] + t,
// for blocks and positions ascending, the root conjugated when sign is -1.
// A product is rounded in each part, (c*a - s*b) and (c*b + s*a), as written.
void fft_butterfly_stage(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                         double sign, std::int32_t half, RealVector& re, RealVector& im)
{
    const std::int32_t stride = n / (2 * half);  // root exponent per position
    for (std::int32_t block = 0; block < n; block += 2 * half) {
        for (std::int32_t position = 0; position < half; ++position) {
            const std::size_t root = at(position * stride);
            const double c = cosines[root];
            // Negating is exact: the conjugate root.
            const double s = sign * sines[root];
            const std::size_t low = at(block + position);
            const std::size_t high = low + at(half);
            const double t_re = c * re[high] - s * im[high];
            const double t_im = c * im[high] + s * re[high];
            re[high] = re[low] - t_re;
            im[high] = im[low] - t_im;
            re[low] = re[low] + t_re;
            im[low] = im[low] + t_im;
        }
    }
}

void fft_forward_transform(std::int32_t n, const DigitVector& digits, std::int32_t length,
                           const RealVector& cosines, const RealVector& sines,
                           RealVector& spectrum_re, RealVector& spectrum_im)
{
    for (std::int32_t j = 0; j < n; ++j) {
        spectrum_re[at(fft_bit_reversed(j, n))] =
            j < length ? static_cast<double>(digits[at(j)]) : 0.0;
        spectrum_im[at(j)] = 0.0;
    }
    butterflies(n, cosines, sines, 1.0, spectrum_re, spectrum_im);
}

void fft_inverse_transform(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                           const RealVector& y_re, const RealVector& y_im, RealVector& cos_part,
                           RealVector& sin_part, RealVector& coefficients)
{
    // The imaginary parts of both FFTs are not needed: coefficients holds
    // them until the coefficients themselves are formed.
    RealVector& discarded = coefficients;
    for (std::int32_t j = 0; j < n; ++j) {
        cos_part[at(fft_bit_reversed(j, n))] = y_re[at(j)];
        discarded[at(j)] = 0.0;
    }
    butterflies(n, cosines, sines, -1.0, cos_part, discarded);
    // i * y_im: real part 0, imaginary part y_im.
    for (std::int32_t j = 0; j < n; ++j) {
        sin_part[at(j)] = 0.0;
        discarded[at(fft_bit_reversed(j, n))] = y_im[at(j)];
    }
    butterflies(n, cosines, sines, -1.0, sin_part, discarded);
    finish_inverse_transform(n, cos_part, sin_part, coefficients);
}

void fft_forward_stages(std::int32_t n, const DigitVector& digits, std::int32_t length,
                        const RealVector& cosines, const RealVector& sines, std::int32_t stages,
                        RealVector& re, RealVector& im)
{
    for (std::int32_t j = 0; j < n; ++j) {
        re[at(fft_bit_reversed(j, n))] = j < length ? static_cast<double>(digits[at(j)]) : 0.0;
        im[at(j)] = 0.0;
    }
    butterflies(n, cosines, sines, 1.0, re, im, stages);
}

void fft_inverse_stages(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                        const RealVector& y, bool sine_part, std::int32_t stages, RealVector& re,
                        RealVector& im)
{
    RealVector& input = sine_part ? im : re;
    RealVector& zero = sine_part ? re : im;
    for (std::int32_t j = 0; j < n; ++j) {
        input[at(fft_bit_reversed(j, n))] = y[at(j)];
        zero[at(j)] = 0.0;
    }
    butterflies(n, cosines, sines, -1.0, re, im, stages);
}
