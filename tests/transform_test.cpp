// The kernel stages against the figures of known runs (12 x 34, 99 x 99,
// 5 x 7), and the forward transform against a long-double DFT.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ios>
#include <random>
#include <string>
#include <vector>

#include "digits/digits.h"
#include "test_support.h"
#include "transform/double_bits.h"
#include "transform/transform.h"
#include "transform/unit_root.h"

namespace {

using Texts = std::vector<std::string>;

// Roots, both spectra and the product for two operands of padded length 2 (N = 4).
struct SmallRun {
    UnitRootTable roots{};
    Spectrum first{};
    Spectrum second{};
    Spectrum product{};
    RealVector cos_part{};
    RealVector sin_part{};
    RealVector coefficients{};

    // Runs the stages in the order they depend on each other: digits and roots, both forward
    // transforms, the pointwise product, the inverse. Each number may have at most two digits: the
    // highest coefficient index is then 1 + 1 = 2, which four points hold without wrapping round.
    SmallRun(std::uint64_t m1, std::uint64_t m2)
    {
        DigitVector digits1{};
        DigitVector digits2{};
        std::int32_t length1 = 0;
        std::int32_t length2 = 0;
        split_digits(operand_of(std::to_string(m1)), digits1, length1);
        split_digits(operand_of(std::to_string(m2)), digits2, length2);
        make_unit_roots(4, TWO_PI_APPROX, roots.cosines, roots.sines);
        forward_transform(4, digits1, length1, roots.cosines, roots.sines, first.re, first.im,
                          test_scratch());
        forward_transform(4, digits2, length2, roots.cosines, roots.sines, second.re, second.im,
                          test_scratch());
        multiply_spectra(4, first.re, first.im, second.re, second.im, product.re, product.im);
        // The inverse must get the same roots as the forward transforms. It leaves the cosine and
        // sine parts already divided by 4, so their sum is the coefficient.
        inverse_transform(4, roots.cosines, roots.sines, product.re, product.im, cos_part, sin_part,
                          coefficients, test_scratch());
    }
};

TEST(UnitRoots, FallShortOfAFullTurnByTheApproximateAngle)
{
    UnitRootTable roots{};
    make_unit_roots(4, TWO_PI_APPROX, roots.cosines, roots.sines);
    // The step is 6.28318 / 4 = 1.570795, about 0.0000013268 short of a quarter turn. The
    // shortfall grows with k: twice that appears in the sine at k = 2 and three times in the
    // cosine at k = 3.
    EXPECT_EQ(printed(roots.cosines, 4),
              (Texts{"+1.0000000000", "+0.0000013268", "-1.0000000000", "-0.0000039804"}));
    EXPECT_EQ(printed(roots.sines, 4),
              (Texts{"+0.0000000000", "+1.0000000000", "+0.0000026536", "-1.0000000000"}));
}

TEST(UnitRoots, AnglesAreARunningSumOfStepsOfTheTurn)
{
    // theta_k is k additions of turn / n, each rounded, not k * step; the
    // turn is the program's (whose roots are a written table, checked here
    // bit for bit for every n), a better one, the largest allowed and a tiny
    // one.
    for (const double turn : {TWO_PI_APPROX, 6.283185307179586, TWO_PI_LIMIT, 1e-300}) {
        for (const std::int32_t n : {4, 8, 16, 32, 64, 128}) {
            UnitRootTable roots{};
            make_unit_roots(n, turn, roots.cosines, roots.sines);
            // Every n is a power of two, so this division is exact for these turns, and rounding
            // enters only through the repeated additions to theta.
            const double step = turn / static_cast<double>(n);
            double theta = 0.0;
            for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
                double cosine = 0.0;
                double sine = 0.0;
                correctly_rounded_cos_sin(theta, cosine, sine);
                // (The message gives the entry of the written table.)
                EXPECT_EQ(double_bits(roots.cosines[k]), double_bits(cosine))
                    << turn << " " << n << " " << k << ": " << std::hexfloat << cosine;
                EXPECT_EQ(double_bits(roots.sines[k]), double_bits(sine))
                    << turn << " " << n << " " << k << ": " << std::hexfloat << sine;
                // Multiplying k by step would round once instead of k times and could differ in
                // the last bit. After the loop theta is one step past the last angle used, so the
                // bound below takes that step off again.
                theta = theta + step;
            }
            // Within the contract of the cosine and sine.
            EXPECT_LT(theta - step, 8.0) << turn << " " << n;
        }
    }
}

TEST(ForwardTransform, SingleDigitGivesAConstantSpectrumAndZeroGivesZero)
{
    // A lone digit has index 0, where the angle is 0 for every k, so it adds 5 * 1 to each real
    // entry and 5 * 0 to each imaginary one. The printed text also fixes the sign of the zeros.
    const SmallRun run(5, 0);
    EXPECT_EQ(printed(run.first.re, 4), Texts(4, "+5.0000000000"));
    EXPECT_EQ(printed(run.first.im, 4), Texts(4, "+0.0000000000"));
    EXPECT_EQ(printed(run.second.re, 4), Texts(4, "+0.0000000000"));
    EXPECT_EQ(printed(run.second.im, 4), Texts(4, "+0.0000000000"));
}

TEST(ForwardTransform, AgreesWithALongDoubleDft)
{
    // Independent of the kernel's table and index arithmetic: every angle
    // is formed directly as (j*k) times the step in long double.
    std::mt19937 random(2026);
    std::uniform_int_distribution<std::int32_t> digit(0, 9);
    for (const std::int32_t n : {4, 8, 16, 32}) {
        const std::int32_t length = n / 2;
        DigitVector digits{};
        for (std::int32_t j = 0; j < length; ++j) {
            digits[static_cast<std::size_t>(j)] = digit(random);
        }
        UnitRootTable roots{};
        Spectrum spectrum{};
        make_unit_roots(n, TWO_PI_APPROX, roots.cosines, roots.sines);
        forward_transform(n, digits, length, roots.cosines, roots.sines, spectrum.re, spectrum.im,
                          test_scratch());

        const long double step = 6.28318L / static_cast<long double>(n);
        for (std::int32_t k = 0; k < n; ++k) {
            long double re = 0.0L;
            long double im = 0.0L;
            for (std::int32_t j = 0; j < length; ++j) {
                // The reduction modulo n changes the result, because n steps make 6.28318 and not
                // a full turn. For n = 8, j = 3, k = 3 the index is 9 % 8 = 1; using 9 steps
                // instead would shift the angle by about 0.0000053 against a full turn, far more
                // than the tolerance of 1e-12.
                const long double angle = static_cast<long double>((j * k) % n) * step;
                re += digits[static_cast<std::size_t>(j)] * std::cos(angle);
                im += digits[static_cast<std::size_t>(j)] * std::sin(angle);
            }
            const auto index = static_cast<std::size_t>(k);
            EXPECT_NEAR(spectrum.re[index], static_cast<double>(re), 1e-12) << n << " " << k;
            EXPECT_NEAR(spectrum.im[index], static_cast<double>(im), 1e-12) << n << " " << k;
        }
    }
}

TEST(Stages, MatchTheFiguresOfTwelveTimesThirtyFour)
{
    // Digits are stored lowest first, so 12 is 2, 1 and 34 is 4, 3. The exact coefficients are 2*4
    // = 8, 2*3 + 1*4 = 10 and 1*3 = 3, and 8 + 100 + 300 = 408. The expected figures miss them by
    // less than 0.00001 because the turn is short.
    const SmallRun run(12, 34);
    const struct {
        const char* stage;
        // The rows refer to the vectors inside run, so run has to outlive the table.
        const RealVector& values;
        Texts expected;
    } table[] = {
        {"spectrum of 12, real",
         run.first.re,
         {"+3.0000000000", "+2.0000013268", "+1.0000000000", "+1.9999960196"}},
        {"spectrum of 12, imaginary",
         run.first.im,
         {"+0.0000000000", "+1.0000000000", "+0.0000026536", "-1.0000000000"}},
        {"product, real",
         run.product.re,
         {"+21.0000000000", "+5.0000132680", "+1.0000000000", "+4.9999601962"}},
        {"product, imaginary",
         run.product.im,
         {"+0.0000000000", "+10.0000079608", "+0.0000106144", "-9.9999761176"}},
        {"cosine part",
         run.cos_part,
         {"+7.9999933661", "+4.9999966831", "+3.0000066340", "+4.9999966830"}},
        {"sine part",
         run.sin_part,
         {"+0.0000000000", "+4.9999960196", "+0.0000000000", "-4.9999960196"}},
        {"coefficients",
         run.coefficients,
         {"+7.9999933661", "+9.9999927026", "+3.0000066340", "+0.0000006634"}},
    };
    // The rows can be checked against each other: the real products add up to 31.9999734642, a
    // quarter of which is the first cosine part, 7.9999933661. At index 3 the cosine and sine
    // parts nearly cancel, leaving 0.0000006634.
    for (const auto& row : table) {
        EXPECT_EQ(printed(row.values, 4), row.expected) << row.stage;
    }
}

TEST(InverseTransform, MatchesTheCoefficientsOfOtherKnownRuns)
{
    // Exact arithmetic would give 81, 162, 81 and 0, and 81 + 1620 + 8100 = 9801. For 5 x 7 it
    // would give 35 and three zeros; the small negative entries come from the short turn.
    EXPECT_EQ(printed(SmallRun(99, 99).coefficients, 4),
              (Texts{"+80.9998925302", "+161.9998925298", "+81.0001074701", "+0.0001074708"}));
    EXPECT_EQ(printed(SmallRun(5, 7).coefficients, 4),
              (Texts{"+35.0000000000", "-0.0000232189", "+0.0000000001", "-0.0000232189"}));
}

TEST(InverseTransform, IndexZeroHasNoSinePartAndItsCoefficientIsTheCosinePart)
{
    const SmallRun run(99, 87);
    EXPECT_EQ(run.sin_part[0], 0.0);
    // Exact equality is right here: adding a zero sine part changes nothing, and both values then
    // go through the same division by 4.
    EXPECT_EQ(run.coefficients[0], run.cos_part[0]);
}

TEST(InverseTransform, ZeroSpectrumGivesZeroParts)
{
    const SmallRun run(0, 0);
    EXPECT_EQ(printed(run.cos_part, 4), Texts(4, "+0.0000000000"));
    EXPECT_EQ(printed(run.sin_part, 4), Texts(4, "+0.0000000000"));
    EXPECT_EQ(printed(run.coefficients, 4), Texts(4, "+0.0000000000"));
}

}  // namespace
