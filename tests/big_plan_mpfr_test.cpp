// The error bound of each plan of -q against the theorem it rests on,
// evaluated in MPFR with directed rounding.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>

#include "bignum/big_product.h"
#include "bignum/long_fft.h"
#include "mpfr_real.h"

namespace {

// The theorem's bound, restated for the right-angle convolution, for a
// p-digit and a q-digit operand in balanced groups of k:
// (10^k / 2)^2 sqrt(g1 g2) ((1+u)^3n (1+u sqrt 5)^(3n+4) (1+beta)^(3n+3) - 1),
// with g = ceil(p / k) + 1 the entries (the groups and the top borrow) and
// 2N = 2^(n+1) >= g1 + g2 - 1, rounded in direction.
double theorem_bound(std::uint64_t p, std::uint64_t q, int k, mpfr_rnd_t direction,
                     int& log2_length)
{
    const std::uint64_t g1 =
        (p + static_cast<std::uint64_t>(k) - 1) / static_cast<std::uint64_t>(k) + 1;
    const std::uint64_t g2 =
        (q + static_cast<std::uint64_t>(k) - 1) / static_cast<std::uint64_t>(k) + 1;
    log2_length = 1;
    while ((std::uint64_t{2} << log2_length) < g1 + g2 - 1) {
        ++log2_length;
    }
    const unsigned long three_n = 3UL * static_cast<unsigned long>(log2_length);
    Real factor, term, result;
    // (1 + u)^3n
    mpfr_set_ui(factor.get(), 1, direction);
    mpfr_set_d(term.get(), 0x1p-53, direction);
    mpfr_add_ui(term.get(), term.get(), 1, direction);
    mpfr_pow_ui(term.get(), term.get(), three_n, direction);
    mpfr_mul(factor.get(), factor.get(), term.get(), direction);
    // (1 + u sqrt 5)^(3n+4)
    mpfr_sqrt_ui(term.get(), 5, direction);
    mpfr_mul_d(term.get(), term.get(), 0x1p-53, direction);
    mpfr_add_ui(term.get(), term.get(), 1, direction);
    mpfr_pow_ui(term.get(), term.get(), three_n + 4, direction);
    mpfr_mul(factor.get(), factor.get(), term.get(), direction);
    // (1 + beta)^(3n+3)
    static_assert(LONG_FFT_ROOT_ERROR == 3.55e-16, "the error long_fft.h derives");
    mpfr_set_str(term.get(), "3.55e-16", 10, direction);
    mpfr_add_ui(term.get(), term.get(), 1, direction);
    mpfr_pow_ui(term.get(), term.get(), three_n + 3, direction);
    mpfr_mul(factor.get(), factor.get(), term.get(), direction);
    mpfr_sub_ui(factor.get(), factor.get(), 1, direction);
    // (10^k / 2)^2 sqrt(g1 g2)
    mpfr_ui_pow_ui(result.get(), 10, static_cast<unsigned long>(k), direction);
    mpfr_div_ui(result.get(), result.get(), 2, direction);
    mpfr_sqr(result.get(), result.get(), direction);
    mpfr_set_ui(term.get(), static_cast<unsigned long>(g1), direction);
    mpfr_mul_ui(term.get(), term.get(), static_cast<unsigned long>(g2), direction);
    mpfr_sqrt(term.get(), term.get(), direction);
    mpfr_mul(result.get(), result.get(), term.get(), direction);
    mpfr_mul(result.get(), result.get(), factor.get(), direction);
    return mpfr_get_d(result.get(), direction);
}

// Each plan's bound is at least the theorem's (the proof holds) and at
// most a hair above it (the bound is not thrown away): the only slack
// allowed is the square root of g1 g2 rounded up to an integer.
TEST(BigProductBoundAgainstMpfr, EachPlanHasTheTheoremsBound)
{
    struct Size {
        std::size_t p;
        std::size_t q;
    };
    const Size sizes[] = {{1, 1},
                          {64, 64},
                          {1000, 1000},
                          {1000, 17},
                          {8974, 8974},
                          {65536, 4097},
                          {100000, 100000},
                          {333334, 333334},
                          {1000000, 1},
                          {1000000, 1000000},
                          {100000000, 1},
                          {100000000, 100000000},
                          {BIG_OPERAND_DIGIT_CAPACITY, BIG_OPERAND_DIGIT_CAPACITY}};
    for (const Size& size : sizes) {
        int largest_proved = 1;
        for (int k = BIG_GROUP_MINIMUM; k <= BIG_GROUP_MAXIMUM; ++k) {
            int log2_length = 0;
            const double low = theorem_bound(size.p, size.q, k, MPFR_RNDD, log2_length);
            const double high = theorem_bound(size.p, size.q, k, MPFR_RNDU, log2_length);
            const BigPlan plan = plan_big_product(size.p, size.q, k);
            const double groups = (std::ceil(static_cast<double>(size.p) / k) + 1) *
                                  (std::ceil(static_cast<double>(size.q) / k) + 1);
            const double slack = 1.0 / std::sqrt(groups) + 0x1p-30;
            EXPECT_EQ(plan.log2_length, log2_length) << size.p << " x " << size.q << ", K = " << k;
            EXPECT_GE(plan.bound, high) << size.p << " x " << size.q << ", K = " << k;
            EXPECT_LE(plan.bound, low * (1.0 + slack))
                << size.p << " x " << size.q << ", K = " << k;
            EXPECT_EQ(plan.proved, plan.bound < 0.5) << size.p << " x " << size.q << ", K = " << k;
            if (high < 0.5) {
                largest_proved = k;
            }
        }
        // Below K = 3 the exact transforms modulo primes take over.
        const BigPlan chosen = plan_largest_proved(size.p, size.q);
        if (largest_proved >= 3) {
            EXPECT_EQ(chosen.group, largest_proved) << size.p << " x " << size.q;
        } else {
            EXPECT_EQ(chosen.method, BigMethod::ntt) << size.p << " x " << size.q;
        }
    }
    // Where five digits a group stop being proved: the theorem gives 0.49995
    // at 33,420 digits each and 0.500025 at 33,421. (At 8,974 digits, where
    // unsigned digits ended K = 5, balanced ones give 0.115.)
    int log2_length = 0;
    EXPECT_LT(theorem_bound(33420, 33420, 5, MPFR_RNDU, log2_length), 0.5);
    EXPECT_TRUE(plan_big_product(33420, 33420, 5).proved);
    EXPECT_EQ(plan_largest_proved(33420, 33420).group, 5);
    EXPECT_GT(theorem_bound(33421, 33421, 5, MPFR_RNDD, log2_length), 0.5);
    EXPECT_FALSE(plan_big_product(33421, 33421, 5).proved);
    EXPECT_EQ(plan_largest_proved(33421, 33421).group, 4);
    // Three digits a group hold at 10^8 digits each and end near 1.04 * 10^8,
    // as -q --explain says.
    EXPECT_LT(theorem_bound(100000000, 100000000, 3, MPFR_RNDU, log2_length), 0.5);
    EXPECT_EQ(plan_largest_proved(100000000, 100000000).group, 3);
    EXPECT_LT(theorem_bound(103500000, 103500000, 3, MPFR_RNDU, log2_length), 0.5);
    EXPECT_GT(theorem_bound(104500000, 104500000, 3, MPFR_RNDD, log2_length), 0.5);
    // Beyond, the exact transforms modulo primes take over, not K = 2.
    EXPECT_EQ(plan_largest_proved(103500000, 103500000).method, BigMethod::fft);
    EXPECT_EQ(plan_largest_proved(104500000, 104500000).method, BigMethod::ntt);
}

}  // namespace
