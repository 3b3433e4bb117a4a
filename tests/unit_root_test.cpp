// The unit roots and correctly_rounded_cos_sin against MPFR's correctly
// rounded cosine and sine (53 bits, rounding to nearest) of the same double:
// every root of every table size, random angles, angles beside multiples of
// pi/2, tiny ones, values so close to a midpoint between two doubles that
// only the exact fixed-point phase can round them, angles constructed near a
// midpoint in every binade, and each phase of the computation run on its own.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "digits/digits.h"
#include "transform/transform.h"
#include "transform/unit_root.h"
#include "transform/unit_root_phases.h"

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

    // |hi + lo - exact| / |exact| for the cosine (or sine) of theta.
    double relative_error(double theta, bool cosine, double hi, double lo)
    {
        mpfr_set_d(exact_, theta, MPFR_RNDN);
        if (cosine) {
            mpfr_cos(exact_, exact_, MPFR_RNDN);
        } else {
            mpfr_sin(exact_, exact_, MPFR_RNDN);
        }
        mpfr_set_d(midpoint_, hi, MPFR_RNDN);
        mpfr_add_d(midpoint_, midpoint_, lo, MPFR_RNDN);  // exact at 400 bits
        mpfr_sub(midpoint_, midpoint_, exact_, MPFR_RNDN);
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

    // theta and -theta, through every phase on its own.
    void check_every_phase(double theta)
    {
        for (const auto& [phase, name] : PHASES) {
            for (const double angle : {theta, -theta}) {
                double cosine = 0.0;
                double sine = 0.0;
                cos_sin_from_phase(angle, phase, cosine, sine);
                check(angle, cosine, sine, name);
            }
        }
    }

    // The phase that decides theta (>= 2^-27) is the one the error bounds
    // call for. The fast phase's error is below 2^-64 of the value and it
    // decides when the value is further than twice that from a midpoint, so
    // it passes on every value within 2^-63.5 of one and decides every pair
    // further than 2^-62; the second phase's bound is 2^-96, so it passes on
    // within 2^-95.5 and decides beyond 2^-94. Between those, either phase
    // may decide.
    void check_decision(double theta)
    {
        double cosine = 0.0;
        double sine = 0.0;
        const CosSinPhase decided = cos_sin_from_phase(theta, CosSinPhase::fast, cosine, sine);
        const double nearest = std::min(mpfr_.distance_to_midpoint(theta, true),
                                        mpfr_.distance_to_midpoint(theta, false));
        constexpr double FAST_PASSES = 0x1.6a09e6p-64;  // 2^-63.5
        constexpr double FAST_DECIDES = 0x1p-62;
        constexpr double SECOND_PASSES = 0x1.6a09e6p-96;  // 2^-95.5
        constexpr double SECOND_DECIDES = 0x1p-94;
        const bool fast_may = nearest >= FAST_PASSES;
        const bool fast_must = nearest > FAST_DECIDES;
        const bool second_may = !fast_must && nearest >= SECOND_PASSES;
        const bool second_must = !fast_may && nearest > SECOND_DECIDES;
        const bool accurate_may = !fast_may && !second_must;
        const bool allowed = (decided == CosSinPhase::fast && fast_may) ||
                             (decided == CosSinPhase::double_double && second_may) ||
                             (decided == CosSinPhase::fixed_point && accurate_may) ||
                             (decided == CosSinPhase::fixed_point_long && accurate_may);
        if (!allowed) {
            if (shown_.size() < 10) {
                char line[200];
                std::snprintf(line, sizeof line,
                              "theta %a, 2^%.1f from a midpoint: decided by phase %d", theta,
                              std::log2(nearest), static_cast<int>(decided));
                shown_.emplace_back(line);
            }
            ++mismatches_;
        }
        ++checked_;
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
    static constexpr std::pair<CosSinPhase, const char*> PHASES[] = {
        {CosSinPhase::fast, "fast phase first"},
        {CosSinPhase::double_double, "double-double phase first"},
        {CosSinPhase::fixed_point, "fixed-point phase first"},
        {CosSinPhase::fixed_point_long, "40-digit fixed point alone"},
    };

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

namespace {

// ---------------------------------------------------------------------------
// Angles whose cosine or sine lies near a midpoint between two doubles, in
// every binade of the angle from 2^-30 to 2^3. Only such values tell a fault
// in the later phases (or in an error bound) from a right result: a fault
// that moves a value by less than its distance from the nearest midpoint
// changes nothing.

enum class Function { cosine, sine };

// MPFR numbers at 400 bits, enough for every quantity below (the smallest
// differences, theta - sin theta near 2^-30, need about 250).
class Big {
public:
    Big()
    {
        mpfr_init2(value, 400);
    }
    explicit Big(double v) : Big()
    {
        mpfr_set_d(value, v, MPFR_RNDN);
    }
    ~Big()
    {
        mpfr_clear(value);
    }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;

    mpfr_t value;
};

// A candidate and its distance from the nearest midpoint, relative to the
// value (MPFR's measure).
struct NearMidpoint {
    double theta;
    double distance;
};

// Below 2^-9: the midpoints are crossed slowly enough to be solved for one
// by one. For the cosine, the midpoints below 1 are 1 - (j + 1/2) 2^-53, and
// the angle of each is its arc cosine; for the sine, sin theta = theta -
// (j + 1/2) ulp(theta) puts sin theta on a midpoint, solved by Newton's
// method. The nearest double to such an angle is then near a midpoint by
// the derivative of (theta - value) times at most half its own unit: far
// below 2^-64 of the value for small angles.
void small_binade_candidates(int binade, Function function, std::mt19937_64& random,
                             std::vector<double>& candidates)
{
    const double low = std::ldexp(1.0, binade);
    const double high = std::ldexp(1.0, binade + 1);
    const double unit = std::ldexp(1.0, binade - 52);  // ulp of theta (and of sin theta)
    // The range of j: (1 - cos theta) / 2^-53 or (theta - sin theta) / unit
    // over the binade, to the leading term of each series.
    const double first =
        function == Function::cosine ? low * low / 2 * 0x1p53 : low * low * low / 6 / unit;
    const double last =
        function == Function::cosine ? high * high / 2 * 0x1p53 : high * high * high / 6 / unit;
    if (last < 0.5) {
        // No midpoint in reach: the top of the binade comes closest.
        candidates.push_back(std::nextafter(high, 0.0));
        return;
    }
    constexpr int TRIES = 48;
    std::uniform_real_distribution<double> where(std::max(first - 0.5, 0.0), last - 0.5);
    Big target;
    Big theta;
    Big correction;
    Big derivative;
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        // Few midpoints (the smallest binades): take each in turn.
        const double j =
            last - first < TRIES ? std::floor(first) + attempt : std::floor(where(random));
        if (j + 0.5 > last) {
            break;
        }
        if (function == Function::cosine) {
            mpfr_set_d(target.value, j + 0.5, MPFR_RNDN);
            mpfr_mul_2si(target.value, target.value, -53, MPFR_RNDN);
            mpfr_ui_sub(target.value, 1, target.value, MPFR_RNDN);  // exact
            mpfr_acos(theta.value, target.value, MPFR_RNDN);
        } else {
            mpfr_set_d(target.value, (j + 0.5) * unit, MPFR_RNDN);  // exact
            mpfr_set_d(theta.value, std::cbrt(6 * (j + 0.5) * unit), MPFR_RNDN);
            for (int step = 0; step < 12; ++step) {
                // theta -= (theta - sin theta - target) / (1 - cos theta)
                mpfr_sin(correction.value, theta.value, MPFR_RNDN);
                mpfr_sub(correction.value, theta.value, correction.value, MPFR_RNDN);
                mpfr_sub(correction.value, correction.value, target.value, MPFR_RNDN);
                mpfr_cos(derivative.value, theta.value, MPFR_RNDN);
                mpfr_ui_sub(derivative.value, 1, derivative.value, MPFR_RNDN);
                mpfr_div(correction.value, correction.value, derivative.value, MPFR_RNDN);
                mpfr_sub(theta.value, theta.value, correction.value, MPFR_RNDN);
            }
        }
        const double angle = mpfr_get_d(theta.value, MPFR_RNDN);
        if (angle >= low && angle < high) {
            candidates.push_back(angle);
        }
    }
}

// From 2^-9 on: the value in units of its last place, v(k) = |f(theta0 + k
// u)| / ulp, u = ulp(theta0), follows a + b k + c k^2 closely over 2^18
// steps (the cubic term stays below 2^-30 units); its fraction is stepped
// through in 64-bit fixed point (rounding of b and c adds below 2^-27
// units), and the steps where it comes nearest to one half are candidates.
// Best distances come to about 2^-20 units, 2^-72 of the value.
void large_binade_candidates(int binade, Function function, std::mt19937_64& random,
                             std::vector<double>& candidates)
{
    constexpr int STEPS = 1 << 18;
    constexpr int STARTS = 4;
    constexpr int KEPT = 3;  // per start
    const double low = std::ldexp(1.0, binade);
    const double high = std::min(std::ldexp(1.0, binade + 1), 8.0);
    const double unit = std::ldexp(1.0, binade - 52);
    std::uniform_real_distribution<double> where(low, high - STEPS * unit);

    Big value;
    Big slope;
    Big curve;
    Big scaled;
    int starts = 0;
    while (starts < STARTS) {
        const double theta0 = where(random);
        Big theta(theta0);
        if (function == Function::cosine) {
            mpfr_cos(value.value, theta.value, MPFR_RNDN);
            mpfr_sin(slope.value, theta.value, MPFR_RNDN);
            mpfr_neg(slope.value, slope.value, MPFR_RNDN);
            mpfr_cos(curve.value, theta.value, MPFR_RNDN);
            mpfr_neg(curve.value, curve.value, MPFR_RNDN);
        } else {
            mpfr_sin(value.value, theta.value, MPFR_RNDN);
            mpfr_cos(slope.value, theta.value, MPFR_RNDN);
            mpfr_sin(curve.value, theta.value, MPFR_RNDN);
            mpfr_neg(curve.value, curve.value, MPFR_RNDN);
        }
        // Away from zeros, where the unit in the last place changes fast.
        if (std::fabs(mpfr_get_d(value.value, MPFR_RNDN)) <
            0x1p-10 * std::fabs(mpfr_get_d(slope.value, MPFR_RNDN))) {
            continue;
        }
        ++starts;
        if (mpfr_sgn(value.value) < 0) {
            mpfr_neg(value.value, value.value, MPFR_RNDN);
            mpfr_neg(slope.value, slope.value, MPFR_RNDN);
            mpfr_neg(curve.value, curve.value, MPFR_RNDN);
        }
        // |f| in [2^(e-1), 2^e): its unit in the last place is 2^(e-53).
        const long value_unit = mpfr_get_exp(value.value) - 53;
        // Each as a fraction of a unit in the last place, times 2^64, modulo 2^64.
        const auto fraction = [&](mpfr_t x, int extra_exponent) {
            mpfr_mul_2si(scaled.value, x, extra_exponent - value_unit, MPFR_RNDN);
            mpfr_frac(scaled.value, scaled.value, MPFR_RNDN);
            if (mpfr_sgn(scaled.value) < 0) {
                mpfr_add_ui(scaled.value, scaled.value, 1, MPFR_RNDN);
            }
            mpfr_mul_2si(scaled.value, scaled.value, 64, MPFR_RNDN);
            return static_cast<std::uint64_t>(mpfr_get_uj(scaled.value, MPFR_RNDZ));
        };
        const int unit_exponent = binade - 52;
        const std::uint64_t a = fraction(value.value, 0);
        const std::uint64_t b = fraction(slope.value, unit_exponent);
        const std::uint64_t c = fraction(curve.value, 2 * unit_exponent - 1);  // f''/2 u^2

        std::vector<std::pair<std::uint64_t, int>> best;  // distance from one half, step
        std::uint64_t v = a;
        std::uint64_t step = b + c;
        for (int k = 0; k < STEPS; ++k) {
            const std::uint64_t off = v - (std::uint64_t{1} << 63);
            const std::uint64_t distance = std::min(off, ~off + 1);
            if (best.size() < KEPT || distance < best.back().first) {
                if (best.size() == KEPT) {
                    best.pop_back();
                }
                best.emplace_back(distance, k);
                std::sort(best.begin(), best.end());
            }
            v += step;
            step += 2 * c;
        }
        for (const auto& [distance, k] : best) {
            candidates.push_back(theta0 + k * unit);
        }
    }
}

TEST(CorrectlyRoundedCosSin, AnglesNearAMidpointInEveryBinadeMatchMpfrInEveryPhase)
{
    std::mt19937_64 random(0x5eed'0014);
    Mpfr mpfr;
    Comparison comparison;
    int close = 0;
    for (int binade = -30; binade <= 2; ++binade) {
        for (const Function function : {Function::cosine, Function::sine}) {
            std::vector<double> candidates;
            if (binade < -9) {
                small_binade_candidates(binade, function, random, candidates);
            } else {
                large_binade_candidates(binade, function, random, candidates);
            }
            double nearest = 1.0;
            for (const double theta : candidates) {
                const double distance =
                    mpfr.distance_to_midpoint(theta, function == Function::cosine);
                nearest = std::min(nearest, distance);
                close += distance < 0x1p-63;
                comparison.check_every_phase(theta);
                if (theta >= 0x1p-27) {
                    comparison.check_decision(theta);
                }
            }
            // Where the binade holds midpoints at all (from 2^-27 for the
            // cosine, 2^-26 for the sine), one candidate is near enough that
            // the fast phase cannot decide it.
            const int first_binade = function == Function::cosine ? -27 : -26;
            if (binade >= first_binade) {
                EXPECT_LT(nearest, 0x1p-66) << (function == Function::cosine ? "cosine" : "sine")
                                            << ", binade 2^" << binade;
            }
        }
    }
    EXPECT_GT(close, 300) << "angles within 2^-63 of a midpoint";
    EXPECT_TRUE(comparison.all_matched());
}

TEST(CorrectlyRoundedCosSin, EveryPhaseOnItsOwnMatchesMpfrOnOrdinaryAngles)
{
    // The later phases rarely run in the program, so on their own here:
    // angles of every binade from 2^-27 to 8, the table's angles, and the
    // angles beside multiples of pi/2.
    std::mt19937_64 random(0x5eed'0015);
    Mpfr mpfr;
    Comparison comparison;
    std::uniform_int_distribution<std::uint64_t> exponent(1023 - 27, 1023 + 2);
    for (int i = 0; i < 1500; ++i) {
        const std::uint64_t bits = (random() & 0x000F'FFFF'FFFF'FFFFU) | (exponent(random) << 52);
        comparison.check_every_phase(std::bit_cast<double>(bits));
    }
    for (std::int32_t n : {4, 8, 16, 32}) {
        const double step = TWO_PI_APPROX / static_cast<double>(n);
        double theta = step;
        for (std::int32_t k = 1; k < n; ++k) {
            comparison.check_every_phase(theta);
            theta = theta + step;
        }
    }
    for (int k = 1; k <= 5; ++k) {
        const double nearest = mpfr.multiple_of_half_pi(k);
        comparison.check_every_phase(nearest);
        comparison.check_every_phase(std::nextafter(nearest, 0.0));
        comparison.check_every_phase(std::nextafter(nearest, 8.0));
    }
    comparison.check_every_phase(8.0);
    EXPECT_TRUE(comparison.all_matched());
}

TEST(CorrectlyRoundedCosSin, TheFastAndDoubleDoublePhasesKeepTheirErrorBounds)
{
    // Before any rounding: a phase whose value strays past its bound may
    // still round right on almost every angle, and wrongly on a few that no
    // test finds. Angles of every binade, and for the fast phase's table the
    // ends of each interval around i/128, where b is largest.
    std::mt19937_64 random(0x5eed'0017);
    std::vector<double> angles;
    angles.reserve(4000 + 2 * 101);
    std::uniform_int_distribution<std::uint64_t> exponent(1023 - 27, 1023 + 2);
    for (int i = 0; i < 4000; ++i) {
        angles.push_back(
            std::bit_cast<double>((random() & 0x000F'FFFF'FFFF'FFFFU) | (exponent(random) << 52)));
    }
    std::uniform_real_distribution<double> inside(0.0, 1.0 / 2048);
    for (int i = 1; i <= 101; ++i) {
        const double center = i / 128.0;
        angles.push_back(center + 1.0 / 256 - inside(random));
        angles.push_back(center - 1.0 / 256 + inside(random));
    }
    Mpfr mpfr;
    int beyond_fast = 0;
    int beyond_double_double = 0;
    double worst_fast = 0.0;
    double worst_double_double = 0.0;
    for (const double theta : angles) {
        const PhaseValues fast = phase_values(theta, CosSinPhase::fast);
        const PhaseValues precise = phase_values(theta, CosSinPhase::double_double);
        const double errors_fast[] = {
            mpfr.relative_error(theta, true, fast.cosine_hi, fast.cosine_lo),
            mpfr.relative_error(theta, false, fast.sine_hi, fast.sine_lo)};
        const double errors_precise[] = {
            mpfr.relative_error(theta, true, precise.cosine_hi, precise.cosine_lo),
            mpfr.relative_error(theta, false, precise.sine_hi, precise.sine_lo)};
        for (const double error : errors_fast) {
            worst_fast = std::max(worst_fast, error);
            beyond_fast += error > 0x1p-64;
        }
        for (const double error : errors_precise) {
            worst_double_double = std::max(worst_double_double, error);
            beyond_double_double += error > 0x1p-96;
        }
    }
    EXPECT_EQ(beyond_fast, 0) << "worst fast error 2^" << std::log2(worst_fast);
    EXPECT_EQ(beyond_double_double, 0)
        << "worst double-double error 2^" << std::log2(worst_double_double);
}

TEST(CorrectlyRoundedCosSin, EachPhaseDecidesWhereItsErrorBoundSays)
{
    // Ordinary angles: about one in a thousand has a value within 2^-63 of
    // a midpoint, where the fast phase must pass on. (The angles built near
    // midpoints are checked the same way above.)
    std::mt19937_64 random(0x5eed'0016);
    Comparison comparison;
    std::uniform_real_distribution<double> range(0x1p-27, 8.0);
    for (int i = 0; i < 20000; ++i) {
        comparison.check_decision(range(random));
    }
    for (const double theta : {0x1.7137449123ef6p-26, 0x1.6a09e667f3bcdp-27, 0x1.3988e1409212fp-26,
                               0x1.94c583ada5b53p-26, 0x1.deeea11683f49p-26}) {
        comparison.check_decision(theta);
    }
    EXPECT_TRUE(comparison.all_matched());
}

}  // namespace
