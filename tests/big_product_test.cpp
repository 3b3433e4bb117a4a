// Whole products of the engine of -q: small ones against their known
// digits, and each check (the bound, the range of the coefficients, the
// residues) catching its own kind of wrong convolution, a fault planted in
// one coefficient on every path of the threads among them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "bignum/big_product.h"
#include "bignum/big_product_internal.h"

namespace {

// The planted fault: one coefficient one larger after rounding, on each
// path (K = 4 and K = 3, one thread and two, the transform split among
// threads from 2^19 points on): the residues disagree, nothing is shown.
TEST(BigProduct, PlantedErrorCaughtByTheCheck)
{
    std::mt19937_64 rng(23);
    const std::size_t digits = 1100000;  // 2^19 points at K = 4 and at K = 3
    for (const int group : {4, 3}) {
        std::string m1, m2;
        for (std::size_t i = 0; i < digits; ++i) {
            m1.push_back(static_cast<char>('1' + rng() % 9));
            m2.push_back(static_cast<char>('1' + rng() % 9));
        }
        for (const int threads : {1, 2}) {
            for (const std::int64_t planted : {std::int64_t{0}, std::int64_t{12345}}) {
                BigPlan plan = plan_big_product(digits, digits, group);
                plan.threads = threads;
                BigProduct product;
                BigReport report;
                EXPECT_EQ(big_multiply_planted(m1, m2, plan, planted, product, report),
                          BigStatus::residue_mismatch)
                    << digits << " digits, K = " << plan.group << ", " << threads
                    << " threads, coefficient " << planted;
            }
        }
    }
}

TEST(BigProduct, ProductsOfSmallNumbers)
{
    struct Case {
        const char* m1;
        const char* m2;
        const char* product;
    };
    const Case cases[] = {{"", "", "0"},
                          {"", "123", "0"},
                          {"1", "1", "1"},
                          {"12", "34", "408"},
                          {"999", "999", "998001"},
                          {"100000000", "100000000", "10000000000000000"}};
    for (const Case& c : cases) {
        for (int group = BIG_GROUP_MINIMUM; group <= BIG_GROUP_MAXIMUM; ++group) {
            const std::string_view m1 = c.m1;
            const std::string_view m2 = c.m2;
            const BigPlan plan = plan_big_product(m1.size(), m2.size(), group);
            BigProduct product;
            BigReport report;
            const BigStatus status = big_multiply(m1, m2, plan, product, report);
            if (status != BigStatus::exact && status != BigStatus::checked) {
                // Only a size the bound does not prove may fail (10^16 as
                // one coefficient of K = 9 is beyond a double's integers).
                EXPECT_FALSE(plan.proved) << c.m1 << " x " << c.m2 << ", K = " << group;
                continue;
            }
            EXPECT_EQ(status == BigStatus::exact, plan.proved);
            EXPECT_EQ(std::string(product.digits, product.length), c.product)
                << c.m1 << " x " << c.m2;
            release_big_product(product);
        }
    }
}

// All nines squared, d digits each: d - 1 nines, an 8, d - 1 zeros, a 1.
std::string nines_squared(std::size_t d)
{
    return std::string(d - 1, '9') + "8" + std::string(d - 1, '0') + "1";
}

// Threads start at transforms of 2^19 points: at 2^18 a product uses one
// whatever the plan allows, at 2^19 the plan's two; the product is the same.
TEST(BigProduct, TwoThreadsFromTransformsOf2To19PointsOn)
{
    for (const auto& [digits, log2_length] :
         {std::pair<std::size_t, int>{600000, 18}, std::pair<std::size_t, int>{1100000, 19}}) {
        const std::string nines(digits, '9');
        BigPlan plan = plan_big_product(digits, digits, 4);
        ASSERT_EQ(plan.log2_length, log2_length);
        plan.threads = 2;
        BigProduct product;
        BigReport report;
        ASSERT_EQ(big_multiply(nines, nines, plan, product, report), BigStatus::exact);
        EXPECT_EQ(report.threads, log2_length >= 19 ? 2 : 1) << digits << " digits";
        EXPECT_TRUE(std::string_view(product.digits, product.length) == nines_squared(digits))
            << digits << " digits";
        release_big_product(product);
    }
}

// Each check catches its own kind of wrong convolution, and the residues
// are compared even when a plan claims a proof: group sizes the bound does
// not prove, on numbers of one repeated digit, and a fault planted in one
// coefficient.
TEST(BigProduct, EachCheckCatchesAWrongConvolution)
{
    struct Case {
        std::size_t digits;
        char digit;
        int group;
        bool claim_proof;
        std::int64_t planted;  // the coefficient made one larger, -1: none
        BigStatus status;
    };
    const Case cases[] = {
        {200000, '4', 9, false, -1, BigStatus::coefficient_range},
        {600000, '9', 5, false, 1000, BigStatus::residue_mismatch},
        {600000, '9', 5, true, 1000, BigStatus::residue_mismatch},
        {300000, '9', 5, false, -1, BigStatus::checked},
        {300000, '9', 4, false, -1, BigStatus::exact},
    };
    for (const Case& c : cases) {
        const std::string m(c.digits, c.digit);
        BigPlan plan = plan_big_product(c.digits, c.digits, c.group);
        plan.proved = plan.proved || c.claim_proof;
        BigProduct product;
        BigReport report;
        const BigStatus status = big_multiply_planted(m, m, plan, c.planted, product, report);
        EXPECT_EQ(status, c.status) << c.digits << " times " << c.digit << ", K = " << c.group;
        if (status == BigStatus::exact || status == BigStatus::checked) {
            EXPECT_TRUE(std::string_view(product.digits, product.length) == nines_squared(c.digits))
                << c.digits << " nines, K = " << c.group;
        }
        release_big_product(product);
    }
}

}  // namespace
