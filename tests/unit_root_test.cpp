// The unit roots and correctly_rounded_cos_sin against MPFR's correctly
// rounded cosine and sine (53 bits, rounding to nearest) of the same double:
// every root of every table size, random angles, angles beside multiples of
// pi/2, tiny ones, and values so close to a midpoint between two doubles that
// only the exact fixed-point phase can round them.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "digits/digits.h"
#include "transform/transform.h"
#include "transform/unit_root.h"

namespace {

// MPFR's correctly rounded results, and how close an exact value comes to a
// midpoint between two doubles.
class Mpfr {
public:
    Mpfr()
    {
        mpfr_init2(rounded_, 53);
        mpfr_init2(exact_, 400);
        mpfr_init2(midpoint_, 400);
    }
    ~Mpfr()
    {
        mpfr_clear(rounded_);
        mpfr_clear(exact_);
        mpfr_clear(midpoint_);
    }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;

    double cos(double theta)
    {
        mpfr_set_d(rounded_, theta, MPFR_RNDN);
        mpfr_cos(rounded_, rounded_, MPFR_RNDN);
        return mpfr_get_d(rounded_, MPFR_RNDN);
    }

    double sin(double theta)
    {
        mpfr_set_d(rounded_, theta, MPFR_RNDN);
        mpfr_sin(rounded_, rounded_, MPFR_RNDN);
        return mpfr_get_d(rounded_, MPFR_RNDN);
    }

    // |exact - nearest midpoint| / |exact| for the cosine (or sine) of theta.
    double distance_to_midpoint(double theta, bool cosine)
    {
        mpfr_set_d(exact_, theta, MPFR_RNDN);
        if (cosine) {
            mpfr_cos(exact_, exact_, MPFR_RNDN);
        } else {
            mpfr_sin(exact_, exact_, MPFR_RNDN);
        }
        const double toward_zero = mpfr_get_d(exact_, MPFR_RNDZ);
        const double away = std::nextafter(toward_zero, toward_zero > 0.0 ? 2.0 : -2.0);
        mpfr_set_d(midpoint_, toward_zero, MPFR_RNDN);
        mpfr_add_d(midpoint_, midpoint_, away, MPFR_RNDN);  // exact at 400 bits
        mpfr_div_2ui(midpoint_, midpoint_, 1, MPFR_RNDN);
        mpfr_sub(midpoint_, exact_, midpoint_, MPFR_RNDN);
        mpfr_div(midpoint_, midpoint_, exact_, MPFR_RNDN);
        return std::fabs(mpfr_get_d(midpoint_, MPFR_RNDN));
    }

    // The double nearest to k * pi/2.
    double multiple_of_half_pi(int k)
    {
        mpfr_const_pi(exact_, MPFR_RNDN);
        mpfr_mul_si(exact_, exact_, k, MPFR_RNDN);
        mpfr_div_2ui(exact_, exact_, 1, MPFR_RNDN);
        return mpfr_get_d(exact_, MPFR_RNDN);
    }

private:
    mpfr_t rounded_;
    mpfr_t exact_;
    mpfr_t midpoint_;
};

bool same_bits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Collects the angles whose cosine or sine differs from MPFR's, so that a
// sweep reports a handful of them instead of thousands of failures.
class Comparison {
public:
    void check(double theta, double cosine, double sine, const std::string& where = "")
    {
        const double expected_cosine = mpfr_.cos(theta);
        const double expected_sine = mpfr_.sin(theta);
        if (!same_bits(cosine, expected_cosine) || !same_bits(sine, expected_sine)) {
            if (shown_.size() < 10) {
                char line[200];
                std::snprintf(line, sizeof line, "%s theta %a: cos %a sin %a instead of %a %a",
                              where.c_str(), theta, cosine, sine, expected_cosine, expected_sine);
                shown_.emplace_back(line);
            }
            ++mismatches_;
        }
        ++checked_;
    }

    void check(double theta)
    {
        double cosine = 0.0;
        double sine = 0.0;
        correctly_rounded_cos_sin(theta, cosine, sine);
        check(theta, cosine, sine);
    }

    ::testing::AssertionResult all_matched() const
    {
        if (mismatches_ == 0) {
            return ::testing::AssertionSuccess() << checked_ << " angles";
        }
        auto failure = ::testing::AssertionFailure()
                       << mismatches_ << " of " << checked_ << " angles differ from MPFR:";
        for (const std::string& line : shown_) {
            failure << "\n  " << line;
        }
        return failure;
    }

private:
    Mpfr mpfr_;
    std::vector<std::string> shown_;
    long mismatches_ = 0;
    long checked_ = 0;
};

TEST(UnitRootsAgainstMpfr, EveryRootOfEveryTableSizeIsCorrectlyRounded)
{
    Comparison comparison;
    for (std::int32_t n = 4; n <= VECTOR_CAPACITY; ++n) {
        UnitRootTable roots{};
        make_unit_roots(n, TWO_PI_APPROX, roots.cosines, roots.sines);
        // The same angles as the table's: a running sum of rounded steps.
        const double step = TWO_PI_APPROX / static_cast<double>(n);
        double theta = 0.0;
        for (std::int32_t k = 0; k < n; ++k) {
            const auto index = static_cast<std::size_t>(k);
            comparison.check(theta, roots.cosines[index], roots.sines[index],
                             "n " + std::to_string(n) + " k " + std::to_string(k));
            theta = theta + step;
        }
    }
    EXPECT_TRUE(comparison.all_matched());
}

TEST(UnitRootsAgainstMpfr, EveryRootOfOtherTurnsIsCorrectlyRounded)
{
    // Turns given with --two-pi, up to the largest allowed: the angles reach
    // almost 8.
    Comparison comparison;
    for (const double turn :
         {6.283185307179586, 6.28, 3.0, 7.0, 7.999999999999999, TWO_PI_LIMIT, 0.001}) {
        for (std::int32_t n = 4; n <= 128; n *= 2) {
            UnitRootTable roots{};
            make_unit_roots(n, turn, roots.cosines, roots.sines);
            const double step = turn / static_cast<double>(n);
            double theta = 0.0;
            for (std::int32_t k = 0; k < n; ++k) {
                const auto index = static_cast<std::size_t>(k);
                comparison.check(theta, roots.cosines[index], roots.sines[index],
                                 "turn " + std::to_string(turn) + " n " + std::to_string(n) +
                                     " k " + std::to_string(k));
                theta = theta + step;
            }
        }
    }
    EXPECT_TRUE(comparison.all_matched());
}

TEST(CorrectlyRoundedCosSin, RandomAnglesMatchMpfr)
{
    std::mt19937_64 random(0x5eed'0003);
    Comparison comparison;
    // A full turn, where about one angle in 300 needs the second phase.
    std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
    for (int i = 0; i < 200000; ++i) {
        comparison.check(turn(random));
    }
    // Every binade from 2^-30 to 8, and negative angles.
    std::uniform_int_distribution<std::uint64_t> exponent(1023 - 30, 1023 + 2);
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t bits = (random() & 0x800F'FFFF'FFFF'FFFFU) | (exponent(random) << 52);
        comparison.check(std::bit_cast<double>(bits));
    }
    EXPECT_TRUE(comparison.all_matched());
}

TEST(CorrectlyRoundedCosSin, AnglesBesideMultiplesOfHalfPiMatchMpfr)
{
    // theta - k*pi/2 cancels down to 2^-54 here: the reduction needs pi/2 to
    // far more bits than a double holds.
    Mpfr mpfr;
    Comparison comparison;
    for (int k = 1; k <= 5; ++k) {
        const double nearest = mpfr.multiple_of_half_pi(k);
        double below = nearest;
        double above = nearest;
        comparison.check(nearest);
        for (int step = 0; step < 64; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 8.0);
            comparison.check(below);
            comparison.check(above);
        }
    }
    EXPECT_TRUE(comparison.all_matched());
}

TEST(CorrectlyRoundedCosSin, ZeroKeepsItsSignAndTinyAnglesMatchMpfr)
{
    double cosine = 0.0;
    double sine = 0.0;
    correctly_rounded_cos_sin(0.0, cosine, sine);
    EXPECT_TRUE(same_bits(cosine, 1.0));
    EXPECT_TRUE(same_bits(sine, 0.0));
    correctly_rounded_cos_sin(-0.0, cosine, sine);
    EXPECT_TRUE(same_bits(cosine, 1.0));
    EXPECT_TRUE(same_bits(sine, -0.0));

    // Below 2^-27 the result is (1, theta) without any series; around it
    // the full computation takes over.
    Comparison comparison;
    for (const double theta : {0x1p-1074, 0x1p-1022, 1e-300, 1e-20, 0x1p-27, 0x1.fffffffffffffp-28,
                               0x1.0000000000001p-27, 0x1.6a09e667f3bccp-27, 1e-8, 0.5}) {
        comparison.check(theta);
        comparison.check(-theta);
    }
    EXPECT_TRUE(comparison.all_matched());
}

TEST(CorrectlyRoundedCosSin, ValuesBesideAMidpointTakeTheExactPhaseAndMatchMpfr)
{
    // Angles whose sine or cosine lies within 2^-100 (relative) of a
    // midpoint between two doubles, found where x - sin x or 1 - cos x
    // crosses half a unit in the last place: the fast phase (error below
    // 2^-64) and the double-double phase (below 2^-96) cannot round them,
    // only the fixed-point one can.
    const struct {
        double theta;
        bool cosine;
    } cases[] = {
        {0x1.7137449123ef6p-26, false}, {0x1.6a09e667f3bcdp-27, true},
        {0x1.3988e1409212fp-26, true},  {0x1.94c583ada5b53p-26, true},
        {0x1.deeea11683f49p-26, true},
    };
    Mpfr mpfr;
    Comparison comparison;
    for (const auto& hard : cases) {
        EXPECT_LT(mpfr.distance_to_midpoint(hard.theta, hard.cosine), 0x1p-100) << hard.theta;
        comparison.check(hard.theta);
        comparison.check(-hard.theta);
    }
    EXPECT_TRUE(comparison.all_matched());
}

}  // namespace
