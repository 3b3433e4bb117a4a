// The kernel against the plain loops its header describes, bit for bit: each
// sum k starts at +0.0 and adds its products one by one, j ascending, every
// operation rounded to double. The kernel computes several sums per pass and
// pairs outputs k and n-k; none of that may change a single bit, a signed zero
// included. Every transform size from 4 to 128, every digit count, random
// tables and random inputs with zeros of both signs.

// First: the reference loops below must round as the kernel does, whatever
// flags a build adds after the project's.
#include "transform/exact_arithmetic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "digits/digits.h"
#include "test_support.h"
#include "transform/transform.h"

namespace {

std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

void reference_forward(std::int32_t n, const DigitVector& digits, std::int32_t length,
                       const RealVector& cosines, const RealVector& sines, RealVector& re,
                       RealVector& im)
{
    for (std::int32_t k = 0; k < n; ++k) {
        re[at(k)] = 0.0;
        im[at(k)] = 0.0;
    }
    for (std::int32_t j = 0; j < length; ++j) {
        re[0] = static_cast<double>(digits[at(j)]) + re[0];
    }
    for (std::int32_t k = 1; k < n; ++k) {
        for (std::int32_t j = 0; j < length; ++j) {
            const std::int32_t m = (j * k) % n;
            const double digit = static_cast<double>(digits[at(j)]);
            re[at(k)] = digit * cosines[at(m)] + re[at(k)];
            im[at(k)] = digit * sines[at(m)] + im[at(k)];
        }
    }
}

void reference_inverse(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                       const RealVector& y_re, const RealVector& y_im, RealVector& cos_part,
                       RealVector& sin_part, RealVector& coefficients)
{
    for (std::int32_t k = 0; k < n; ++k) {
        cos_part[at(k)] = 0.0;
        sin_part[at(k)] = 0.0;
    }
    for (std::int32_t j = 0; j < n; ++j) {
        cos_part[0] = cos_part[0] + y_re[at(j)];
    }
    for (std::int32_t k = 1; k < n; ++k) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t m = (j * k) % n;
            cos_part[at(k)] = cosines[at(m)] * y_re[at(j)] + cos_part[at(k)];
            sin_part[at(k)] = sines[at(m)] * y_im[at(j)] + sin_part[at(k)];
        }
    }
    const double size = static_cast<double>(n);
    for (std::int32_t k = 0; k < n; ++k) {
        coefficients[at(k)] = (cos_part[at(k)] + sin_part[at(k)]) / size;
        cos_part[at(k)] = cos_part[at(k)] / size;
        sin_part[at(k)] = sin_part[at(k)] / size;
    }
}

// The first entry of the first n whose bits differ, or "" if none does.
std::string first_difference(const RealVector& actual, const RealVector& expected, std::int32_t n)
{
    for (std::int32_t k = 0; k < n; ++k) {
        if (std::bit_cast<std::uint64_t>(actual[at(k)]) !=
            std::bit_cast<std::uint64_t>(expected[at(k)])) {
            char text[120];
            std::snprintf(text, sizeof text, "entry %d: %a instead of %a", k, actual[at(k)],
                          expected[at(k)]);
            return text;
        }
    }
    return "";
}

// Random doubles of both signs and widely spread magnitudes, about one in
// eight a zero of either sign, so that products and sums of signed zeros
// and exact cancellations occur.
class RandomReals {
public:
    explicit RandomReals(std::uint64_t seed) : random_(seed)
    {
    }

    double next()
    {
        const std::uint64_t kind = random_() % 16;
        if (kind == 0) {
            return 0.0;
        }
        if (kind == 1) {
            return -0.0;
        }
        if (kind == 2) {
            return static_cast<double>(static_cast<std::int64_t>(random_() % 19) - 9);
        }
        std::uniform_real_distribution<double> magnitude(-400.0, 400.0);
        return magnitude(random_);
    }

    void fill(std::int32_t n, RealVector& vector)
    {
        for (std::int32_t k = 0; k < n; ++k) {
            vector[at(k)] = next();
        }
    }

    std::int32_t digit(std::int32_t zeros_in_ten)
    {
        const auto roll = static_cast<std::int32_t>(random_() % 10);
        return roll < zeros_in_ten ? 0 : static_cast<std::int32_t>(random_() % 10);
    }

private:
    std::mt19937_64 random_;
};

TEST(TransformOrder, ForwardTransformEqualsThePlainLoopsForEverySizeAndLength)
{
    RandomReals random(0x0f0f'2026);
    for (std::int32_t n = 4; n <= 128; n *= 2) {
        UnitRootTable roots{};
        UnitRootTable arbitrary{};
        make_unit_roots(n, TWO_PI_APPROX, roots.cosines, roots.sines);
        random.fill(n, arbitrary.cosines);
        random.fill(n, arbitrary.sines);
        for (std::int32_t length = 1; length <= n / 2; ++length) {
            for (std::int32_t zeros = 0; zeros <= 10; zeros += 5) {
                DigitVector digits{};
                for (std::int32_t j = 0; j < length; ++j) {
                    digits[at(j)] = random.digit(zeros);
                }
                for (const UnitRootTable* table : {&roots, &arbitrary}) {
                    Spectrum actual{};
                    Spectrum expected{};
                    forward_transform(n, digits, length, table->cosines, table->sines, actual.re,
                                      actual.im, test_scratch());
                    reference_forward(n, digits, length, table->cosines, table->sines, expected.re,
                                      expected.im);
                    const std::string where = "n " + std::to_string(n) + ", length " +
                                              std::to_string(length) + ", zeros " +
                                              std::to_string(zeros);
                    ASSERT_EQ(first_difference(actual.re, expected.re, n), "") << where;
                    ASSERT_EQ(first_difference(actual.im, expected.im, n), "") << where;
                }
            }
        }
    }
}

TEST(TransformOrder, InverseTransformEqualsThePlainLoopsForEverySize)
{
    RandomReals random(0x0f0f'2027);
    for (std::int32_t n = 4; n <= 128; n *= 2) {
        UnitRootTable roots{};
        make_unit_roots(n, TWO_PI_APPROX, roots.cosines, roots.sines);
        for (std::int32_t trial = 0; trial < 40; ++trial) {
            UnitRootTable table = roots;
            if (trial % 2 == 1) {
                random.fill(n, table.cosines);
                random.fill(n, table.sines);
            }
            Spectrum y{};
            random.fill(n, y.re);
            random.fill(n, y.im);
            if (trial % 4 == 2) {
                // Only zeros: every sum depends on the signs alone.
                for (std::int32_t j = 0; j < n; ++j) {
                    y.re[at(j)] = random.next() < 0.0 ? -0.0 : 0.0;
                    y.im[at(j)] = random.next() < 0.0 ? 0.0 : -0.0;
                }
            }
            RealVector cos_part{};
            RealVector sin_part{};
            RealVector coefficients{};
            RealVector expected_cos{};
            RealVector expected_sin{};
            RealVector expected_coefficients{};
            inverse_transform(n, table.cosines, table.sines, y.re, y.im, cos_part, sin_part,
                              coefficients, test_scratch());
            reference_inverse(n, table.cosines, table.sines, y.re, y.im, expected_cos, expected_sin,
                              expected_coefficients);
            const std::string where = "n " + std::to_string(n) + ", trial " + std::to_string(trial);
            ASSERT_EQ(first_difference(cos_part, expected_cos, n), "") << where;
            ASSERT_EQ(first_difference(sin_part, expected_sin, n), "") << where;
            ASSERT_EQ(first_difference(coefficients, expected_coefficients, n), "") << where;
        }
    }
}

}  // namespace
