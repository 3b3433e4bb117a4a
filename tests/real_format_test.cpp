// format_real against the C library's "%+.10f" on values where a formatter
// goes wrong: signed zeros, rounding boundaries, exact ties, the edges of its
// integer path and random values from every range of exponents.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "run/real_format.h"
#include "test_support.h"

namespace {

// Collects the values whose text differs from printf's, so one sweep
// reports a handful of them instead of thousands of failures.
class Comparison {
public:
    void check(double value)
    {
        char text[REAL_TEXT_CAPACITY];
        const std::string actual(text, format_real(value, text));
        const std::string expected = printf_real(value);
        if (actual != expected) {
            if (shown_.size() < 10) {
                char exact[64];
                std::snprintf(exact, sizeof exact, "%a", value);
                shown_.push_back(std::string(exact) + ": " + actual + " instead of " + expected);
            }
            ++mismatches_;
        }
        ++checked_;
    }

    void check_both_signs(double value)
    {
        check(value);
        check(-value);
    }

    ::testing::AssertionResult all_matched() const
    {
        if (mismatches_ == 0) {
            return ::testing::AssertionSuccess() << checked_ << " values";
        }
        auto failure = ::testing::AssertionFailure()
                       << mismatches_ << " of " << checked_ << " values differ from printf:";
        for (const std::string& line : shown_) {
            failure << "\n  " << line;
        }
        return failure;
    }

private:
    std::vector<std::string> shown_;
    long mismatches_ = 0;
    long checked_ = 0;
};

TEST(RealFormat, AwkwardValuesMatchPrintf)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {
        0.0, -0.0, 1.0, 0.5, 0.1, 0.7, 9.5, 21.0, 6561.0, 1000.0,
        // Negatives that round to zero print "-0.0000000000".
        -1e-11, -4.9e-11, -DBL_TRUE_MIN, -DBL_MIN, -1e-300,
        // Beside the rounding boundary of the tenth decimal: the decimal
        // constants are a little off the boundary, on one side or the other.
        5e-11, 1.5e-10, 1.00000000005, 0.99999999995, 9.99999999995, 999.99999999995,
        // Exact ties, rounded to even: 0.00048828125, 0.00146484375, 1/1024 + 1/2048.
        1.0 / 2048, 3.0 / 2048, 5.0 / 2048, 3.0 / 2048 + 1.0,
        // Carries through every decimal into the whole part.
        0.999999999999, 9.99999999999, 99999.99999999999,
        // Edges of the integer path: below 2^53, 2^53 and beyond.
        1e15, 9007199254740991.0, 4503599627370495.5, 9007199254740992.0, 9007199254740994.0,
        18446744073709551616.0, 1e22, 1e300, DBL_MAX,
        // Subnormals and the smallest normal.
        DBL_TRUE_MIN, DBL_MIN, DBL_MIN / 3, 1e-320,
        // Reached only by a caller outside the program, which never prints them.
        inf, std::numeric_limits<double>::quiet_NaN()};
    Comparison comparison;
    for (const double value : values) {
        comparison.check_both_signs(value);
    }
    EXPECT_TRUE(comparison.all_matched());
}

TEST(RealFormat, ValuesBesideEveryKindOfRoundingBoundaryMatchPrintf)
{
    // x * 10^10 is exactly half-way between two integers only for the odd
    // multiples of 2^-11 (10^10 holds 2^10): all of them up to 64, then
    // random ones up to the magnitudes the program prints and far beyond.
    Comparison comparison;
    for (std::int64_t odd = 1; odd < std::int64_t{64} * 2048; odd += 2) {
        comparison.check_both_signs(static_cast<double>(odd) / 2048);
    }
    std::mt19937_64 random(0x5eed'0001);
    for (int i = 0; i < 20000; ++i) {
        const auto printed = static_cast<double>((random() % (std::uint64_t{10000} * 2048)) | 1);
        const auto large = static_cast<double>((random() >> 11) | 1);  // below 2^53
        comparison.check_both_signs(printed / 2048);
        comparison.check_both_signs(std::ldexp(large, -11));
    }

    // Near (d + 1/2) / 10^10, the boundaries between two printed values, the
    // closest doubles and their neighbours fall on both sides.
    std::uniform_int_distribution<std::int64_t> boundary(0, 20'000'000'000'000LL);
    for (int i = 0; i < 20000; ++i) {
        double value = (static_cast<double>(boundary(random)) + 0.5) / 1e10;
        value = std::nextafter(std::nextafter(value, 0.0), 0.0);
        for (int step = 0; step < 5; ++step, value = std::nextafter(value, DBL_MAX)) {
            comparison.check_both_signs(value);
        }
    }
    EXPECT_TRUE(comparison.all_matched());
}

TEST(RealFormat, RandomValuesMatchPrintf)
{
    std::mt19937_64 random(0x5eed'0002);
    Comparison comparison;

    // Magnitudes the program prints: roots, spectra and coefficients.
    std::uniform_real_distribution<double> printed(-10000.0, 10000.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 100000; ++i) {
        comparison.check(printed(random));
        comparison.check(unit(random));
    }

    // Every exponent from far below the last decimal to far above 2^53,
    // with random significands and signs.
    std::uniform_int_distribution<std::uint64_t> exponent(1023 - 80, 1023 + 80);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = (random() & 0x800F'FFFF'FFFF'FFFFU) | (exponent(random) << 52);
        comparison.check(std::bit_cast<double>(bits));
    }

    // Any bit pattern: mostly very large or very small values, some subnormals.
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isnan(value)) {
            comparison.check(value);
        }
    }
    EXPECT_TRUE(comparison.all_matched());
}

// Every binade the program can print, from the subnormals up to 2^53: its
// edges, and in each binade that holds a boundary between two printed values
// the doubles beside the lowest, the highest and a random boundary, where the
// double arithmetic cannot decide and the exact path rounds, and (from 2^-11
// on) the exact ties k/2048, k odd, that lie in it. Below 2^-11 the exact
// path takes other branches: the binade [2^-12, 2^-11) keeps all 64 bits of
// its fraction, smaller ones scale the significand.
TEST(RealFormat, EveryBinadeBesideItsRoundingBoundariesMatchesPrintf)
{
    std::mt19937_64 random(0x5eed'0003);
    Comparison comparison;
    for (int e = -1074; e <= 52; ++e) {
        const double low = std::ldexp(1.0, e);
        const double high = std::ldexp(1.0, e + 1);
        comparison.check_both_signs(low);
        comparison.check_both_signs(std::nextafter(low, 0.0));
        comparison.check_both_signs(std::nextafter(high, 0.0));
        // The boundaries (d + 1/2) / 10^10 inside [low, high).
        const double first = std::ceil(low * 1e10 - 0.5);
        const double last = std::floor(high * 1e10 - 0.5);
        if (first <= last && last < 0x1p62) {
            std::uniform_real_distribution<double> any(first, last);
            for (const double d : {first, last, std::floor(any(random))}) {
                double value = std::nextafter(std::nextafter((d + 0.5) / 1e10, 0.0), 0.0);
                for (int step = 0; step < 5; ++step, value = std::nextafter(value, DBL_MAX)) {
                    if (value >= low && value < high) {
                        comparison.check_both_signs(value);
                    }
                }
            }
        }
        if (e >= -11 && e <= 41) {
            // Odd k from 2^(e+11) to 2^(e+12) - 1, below 2^53.
            const std::uint64_t k_low = std::uint64_t{1} << static_cast<unsigned>(e + 11);
            std::uniform_int_distribution<std::uint64_t> any_k(k_low, 2 * k_low - 1);
            for (const std::uint64_t k : {k_low | 1U, 2 * k_low - 1, any_k(random) | 1U}) {
                comparison.check_both_signs(static_cast<double>(k) / 2048);
            }
        }
    }
    EXPECT_TRUE(comparison.all_matched());
}

}  // namespace
