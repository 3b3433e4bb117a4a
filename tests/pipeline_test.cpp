// The whole computation against schoolbook multiplication: every coefficient
// must round to the digit convolution sum_{i+j=k} d1_i * d2_j, and the
// rounded coefficients, carried in base 10, must spell m1 * m2.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "run/stages.h"
#include "run/workspace.h"
#include "schoolbook.h"

namespace {

// The rounded coefficients read as a number in base 10, with carries.
std::string carried(const Workspace& ws)
{
    std::string reversed;
    std::int64_t carry = 0;
    for (std::int32_t k = 0; k < ws.transform_size; ++k) {
        const std::int64_t place =
            std::llround(ws.coefficients[static_cast<std::size_t>(k)]) + carry;
        reversed.push_back(static_cast<char>('0' + place % 10));
        carry = place / 10;
    }
    for (; carry != 0; carry /= 10) {
        reversed.push_back(static_cast<char>('0' + carry % 10));
    }
    while (reversed.size() > 1 && reversed.back() == '0') {
        reversed.pop_back();
    }
    return {reversed.rbegin(), reversed.rend()};
}

void expect_schoolbook_product(std::uint32_t m1, std::uint32_t m2)
{
    Workspace ws;
    set_operands(m1, m2, ws);
    compute_stages(ws);

    const std::vector<std::int64_t> expected = schoolbook_convolution(m1, m2, ws.transform_size);
    for (std::int32_t k = 0; k < ws.transform_size; ++k) {
        const double coefficient = ws.coefficients[static_cast<std::size_t>(k)];
        const auto exact = static_cast<double>(expected[static_cast<std::size_t>(k)]);
        // The approximate angle shifts coefficients by far less than 1/2.
        EXPECT_NEAR(coefficient, exact, 0.01) << m1 << " x " << m2 << ", coefficient " << k;
    }
    EXPECT_EQ(carried(ws), std::to_string(static_cast<std::uint64_t>(m1) * m2))
        << m1 << " x " << m2;
}

TEST(Pipeline, TransformSizeIsTwiceTheLargerPaddedLength)
{
    const std::pair<std::uint32_t, std::uint32_t> operands[] = {
        {0, 0}, {12, 34}, {5, 12345}, {123, 4567}, {999999999, 1}, {1, 4294967295}};
    const std::int32_t sizes[] = {4, 4, 16, 8, 32, 32};
    for (std::size_t i = 0; i < std::size(operands); ++i) {
        Workspace ws;
        set_operands(operands[i].first, operands[i].second, ws);
        EXPECT_EQ(ws.transform_size, sizes[i]) << operands[i].first << " x " << operands[i].second;
    }
}

TEST(Pipeline, CoefficientsRoundToTheSchoolbookConvolution)
{
    const std::pair<std::uint32_t, std::uint32_t> table[] = {{0, 0},
                                                             {5, 7},
                                                             {12, 34},
                                                             {99, 99},
                                                             {5, 12345},
                                                             {123, 4567},
                                                             {999999999, 1},
                                                             {1, 999999999},
                                                             {999999999, 999999999},
                                                             {100000000, 100000000},
                                                             {29931282, 207168081},
                                                             {987654321, 123456789},
                                                             {10, 90},
                                                             {909, 9090},
                                                             {55555, 55555},
                                                             {4294967295, 4294967295},
                                                             {1000000000, 9},
                                                             {3000000001, 2999999999}};
    for (const auto& [m1, m2] : table) {
        expect_schoolbook_product(m1, m2);
    }
}

TEST(Pipeline, RandomOperandsOfOneToTenDigitsMultiplyExactly)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> digit_count(1, 10);
    std::uniform_int_distribution<std::uint64_t> any(0, 4294967295U);
    const auto operand = [&] {
        std::uint64_t limit = 1;
        for (int i = digit_count(random); i > 0; --i) {
            limit *= 10;
        }
        return static_cast<std::uint32_t>(any(random) %
                                          std::min<std::uint64_t>(limit, 4294967296U));
    };
    for (int i = 0; i < 2000; ++i) {
        expect_schoolbook_product(operand(), operand());
    }
}

}  // namespace
