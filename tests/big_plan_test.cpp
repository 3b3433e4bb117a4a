// The choice of the group size and the transform length, and the figures
// of the plans that the documentation quotes.

#include <gtest/gtest.h>

#include <cstdint>

#include "bignum/big_product.h"

namespace {

TEST(BigProduct, LargestProvedGroupSize)
{
    for (const std::size_t digits :
         {1U, 2U, 64U, 1000U, 100000U, 333334U, 1000000U, 10000000U, 100000000U}) {
        const BigPlan plan = plan_largest_proved(digits, digits);
        EXPECT_TRUE(plan.proved) << digits;
        if (plan.group < BIG_GROUP_MAXIMUM) {
            EXPECT_FALSE(plan_big_product(digits, digits, plan.group + 1).proved) << digits;
        }
        EXPECT_GE(plan.groups1 + plan.groups2 - 1 + 1, 2);
        EXPECT_LE(plan.groups1 + plan.groups2 - 1, std::int64_t{2} << plan.log2_length);
    }
    // The figures quoted in the documentation: a million digits each, K = 4
    // and N = 2^18; 10^8 digits each, K = 3 and N = 2^25, the bound just
    // below 1/2.
    const BigPlan million = plan_largest_proved(1000000, 1000000);
    EXPECT_EQ(million.group, 4);
    EXPECT_EQ(million.log2_length, 18);
    const BigPlan hundred_million = plan_largest_proved(100000000, 100000000);
    EXPECT_EQ(hundred_million.group, 3);
    EXPECT_EQ(hundred_million.log2_length, 25);
    EXPECT_GT(hundred_million.bound, 0.4);
    // At the limit of -q's operands the FFT would prove K = 2 on N = 2^29
    // points: with both operands' digits, the 26 GiB that the explanation
    // and the manual quote. The exact transforms modulo primes take 2^27
    // words a prime instead, under 8 GiB with the operands' digits.
    const BigPlan k2 = plan_big_product(BIG_OPERAND_DIGIT_CAPACITY, BIG_OPERAND_DIGIT_CAPACITY, 2);
    EXPECT_TRUE(k2.proved);
    EXPECT_EQ(k2.log2_length, 29);
    const double gib =
        static_cast<double>(big_product_bytes(k2) + 2 * BIG_OPERAND_DIGIT_CAPACITY) / 0x1p30;
    EXPECT_GT(gib, 25.5);
    EXPECT_LT(gib, 26.5);
    const BigPlan limit =
        plan_largest_proved(BIG_OPERAND_DIGIT_CAPACITY, BIG_OPERAND_DIGIT_CAPACITY);
    EXPECT_EQ(limit.method, BigMethod::ntt);
    EXPECT_EQ(limit.log2_length, 27);
    EXPECT_LT(
        static_cast<double>(big_product_bytes(limit) + 2 * BIG_OPERAND_DIGIT_CAPACITY) / 0x1p30,
        8.0);
    // The limits the explanation quotes: K = 3 is proved up to about
    // 1.04 * 10^8 digits, K = 2 beyond 10^9.
    EXPECT_TRUE(plan_big_product(103800000, 103800000, 3).proved);
    EXPECT_FALSE(plan_big_product(103900000, 103900000, 3).proved);
    EXPECT_TRUE(plan_big_product(1000000000, 1000000000, 2).proved);
}

}  // namespace
