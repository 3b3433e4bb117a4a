// The FFT kernel under a turn of 2 pi to the last bit, where its butterflies'
// assumptions hold up to rounding: the forward FFT against a long-double DFT
// with exact angles, and the whole run against the schoolbook convolution.
// (Under the default turn the transcript's bytes are checked against an
// independent model, tests/cli/model_runs.py fft, and the rounding to the
// exact convolution is proved by tests/exactness_bound.cpp.)

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "digits/digits.h"
#include "transform/fft.h"
#include "transform/transform.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;

std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

DigitVector random_digits(std::int32_t length, std::mt19937& random)
{
    std::uniform_int_distribution<std::int32_t> digit(0, 9);
    DigitVector digits{};
    for (std::int32_t j = 0; j < length; ++j) {
        digits[at(j)] = digit(random);
    }
    return digits;
}

TEST(Fft, ForwardAgreesWithALongDoubleDftUnderTwoPi)
{
    std::mt19937 random(1919);
    for (std::int32_t n = 4; n <= VECTOR_CAPACITY; n *= 2) {
        const std::int32_t length = n / 2;
        const DigitVector digits = random_digits(length, random);
        UnitRootTable roots{};
        Spectrum spectrum{};
        make_unit_roots(n, TWO_PI, roots.cosines, roots.sines);
        fft_forward_transform(n, digits, length, roots.cosines, roots.sines, spectrum.re,
                              spectrum.im);
        const long double step = 6.283185307179586476925L / static_cast<long double>(n);
        for (std::int32_t k = 0; k < n; ++k) {
            long double re = 0.0L;
            long double im = 0.0L;
            for (std::int32_t j = 0; j < length; ++j) {
                const long double angle = static_cast<long double>((j * k) % n) * step;
                re += digits[at(j)] * std::cos(angle);
                im += digits[at(j)] * std::sin(angle);
            }
            // Spectra reach 9 n / 2; a few units in their last place.
            EXPECT_NEAR(spectrum.re[at(k)], static_cast<double>(re), 1e-11) << n << " " << k;
            EXPECT_NEAR(spectrum.im[at(k)], static_cast<double>(im), 1e-11) << n << " " << k;
        }
    }
}

TEST(Fft, CoefficientsAreTheConvolutionAndTheSumOfBothParts)
{
    std::mt19937 random(2020);
    for (std::int32_t n = 4; n <= VECTOR_CAPACITY; n *= 2) {
        const std::int32_t length = n / 2;
        const DigitVector first = random_digits(length, random);
        const DigitVector second = random_digits(length, random);
        UnitRootTable roots{};
        Spectrum x{};
        Spectrum y{};
        Spectrum product{};
        RealVector cos_part{};
        RealVector sin_part{};
        RealVector coefficients{};
        make_unit_roots(n, TWO_PI, roots.cosines, roots.sines);
        fft_forward_transform(n, first, length, roots.cosines, roots.sines, x.re, x.im);
        fft_forward_transform(n, second, length, roots.cosines, roots.sines, y.re, y.im);
        multiply_spectra(n, x.re, x.im, y.re, y.im, product.re, product.im);
        fft_inverse_transform(n, roots.cosines, roots.sines, product.re, product.im, cos_part,
                              sin_part, coefficients);
        for (std::int32_t k = 0; k < n; ++k) {
            std::int32_t exact = 0;
            for (std::int32_t a = 0; a < length; ++a) {
                if (k - a >= 0 && k - a < length) {
                    exact += first[at(a)] * second[at(k - a)];
                }
            }
            EXPECT_NEAR(coefficients[at(k)], exact, 1e-9) << n << " " << k;
            // The parts are the undivided sums divided by n, a power of two.
            EXPECT_NEAR(coefficients[at(k)], cos_part[at(k)] + sin_part[at(k)], 1e-12)
                << n << " " << k;
        }
    }
}

}  // namespace
