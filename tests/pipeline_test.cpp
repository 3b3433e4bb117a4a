// The whole computation against schoolbook multiplication: every coefficient
// must round to the digit convolution sum_{i+j=k} d1_i * d2_j, and the
// carried product must spell m1 * m2, for operands of 1 to 64 digits.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "report/product_report.h"
#include "report/transcript.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/workspace.h"
#include "schoolbook.h"
#include "test_support.h"

namespace {

// Runs operands through set_operands, compute_stages and carry_product on one Workspace and
// compares what each step leaves there with products worked out digit by digit. The helper makes
// these calls in that order, since each reads what the one before stored. It then checks from the
// inside out: raw coefficients, rounded integers, the carried decimal text. A fixed table of
// operand pairs and a seeded random run both feed this helper, while the transform size is tested
// separately, straight after set_operands.
void expect_schoolbook_product(const std::string& m1, const std::string& m2)
{
    Workspace ws;
    set_operands(operand_of(m1), operand_of(m2), ws);
    compute_stages(ws);
    carry_product(ws);

    // The reference is laid out over transform_size places, which set_operands has fixed by now,
    // so both sides share one index. For 12 x 34 it holds 8, 10, 3, 0, lowest place first.
    const std::vector<std::int64_t> expected = schoolbook_convolution(m1, m2, ws.transform_size);
    for (std::int32_t k = 0; k < ws.transform_size; ++k) {
        const auto index = static_cast<std::size_t>(k);
        // The approximate angle shifts coefficients by far less than 1/2.
        EXPECT_NEAR(ws.coefficients[index], static_cast<double>(expected[index]), 0.01)
            << m1 << " x " << m2 << ", coefficient " << k;
        EXPECT_EQ(ws.carried.rounded[index], expected[index])
            << m1 << " x " << m2 << ", coefficient " << k;
    }
    // A wrong coefficient doesn't stop the test, so the outcome and both product texts are still
    // reported for the same operands.
    EXPECT_EQ(ws.carried.outcome, CarryOutcome::complete) << m1 << " x " << m2;
    EXPECT_EQ(ws.carried.product(), schoolbook_product(m1, m2)) << m1 << " x " << m2;
    EXPECT_EQ(ws.carried.schoolbook_product(), schoolbook_product(m1, m2)) << m1 << " x " << m2;
    EXPECT_TRUE(ws.carried.exact) << m1 << " x " << m2;
}

const std::string NINES_64(64, '9');

TEST(Pipeline, TransformSizeIsTwiceTheLargerPaddedLength)
{
    const std::pair<std::string, std::string> operands[] = {{"0", "0"},
                                                            {"12", "34"},
                                                            {"5", "12345"},
                                                            {"123", "4567"},
                                                            {"999999999", "1"},
                                                            {"1", "4294967295"},
                                                            {"1", "1" + std::string(16, '0')},
                                                            {std::string(33, '7'), "3"},
                                                            {NINES_64, NINES_64}};
    // The longer operand's digit count goes up to a power of two, at least 2, and is doubled: 5
    // digits pad to 8 and give 16, 17 pad to 32 and give 64. One digit by one digit still gives 4.
    const std::int32_t sizes[] = {4, 4, 16, 8, 32, 32, 64, 128, 128};
    for (std::size_t i = 0; i < std::size(operands); ++i) {
        Workspace ws;
        set_operands(operand_of(operands[i].first), operand_of(operands[i].second), ws);
        EXPECT_EQ(ws.transform_size, sizes[i]) << operands[i].first << " x " << operands[i].second;
    }
}

TEST(Pipeline, CoefficientsRoundToTheSchoolbookConvolution)
{
    const std::pair<std::string, std::string> table[] = {
        {"0", "0"},
        {"5", "7"},
        {"12", "34"},
        {"99", "99"},
        {"5", "12345"},
        {"123", "4567"},
        {"999999999", "1"},
        {"999999999", "999999999"},
        {"100000000", "100000000"},
        {"29931282", "207168081"},
        {"4294967295", "4294967295"},
        {"3000000001", "2999999999"},
        // Past 32 bits, and at each new transform size up to the limit.
        {"4294967296", "18446744073709551616"},
        {"9999999999999999", "9999999999999999"},
        {"99999999999999999", "99999999999999999"},
        {std::string(32, '9'), std::string(32, '9')},
        {std::string(33, '9'), "9"},
        {NINES_64, NINES_64},
        {NINES_64, "0"},
        {"1" + std::string(63, '0'), "1" + std::string(63, '0')},
        {"3141592653589793238462643383279502884197169399375105820974944592",
         "2718281828459045235360287471352662497757247093699959574966967627"},
    };
    for (const auto& [m1, m2] : table) {
        expect_schoolbook_product(m1, m2);
    }
}

TEST(Pipeline, RandomOperandsOfOneToSixtyFourDigitsMultiplyExactly)
{
    // The fixed seed repeats the same operands on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> digit_count(1, 64);
    std::uniform_int_distribution<int> digit(0, 9);
    // Mostly nines too: large digits make the largest coefficients.
    std::uniform_int_distribution<int> nines(0, 3);
    const auto operand = [&] {
        std::string text;
        // About one operand in four is all nines. Two of 64 digits reach 64 * 81 = 5184 in the
        // middle coefficient.
        const bool all_nines = nines(random) == 0;
        for (int i = digit_count(random); i > 0; --i) {
            text.push_back(static_cast<char>('0' + (all_nines ? 9 : digit(random))));
        }
        // The std::string is built before the temporary operand ends, so the result doesn't depend
        // on it.
        return std::string(operand_of(text).decimal());  // without leading zeros
    };
    for (int i = 0; i < 1000; ++i) {
        expect_schoolbook_product(operand(), operand());
    }
}

}  // namespace
