#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "digits/digits.h"

namespace {

struct SplitCase {
    std::uint32_t value;
    std::vector<std::int32_t> padded_digits;  // entries 0 to padded length - 1
};

// The operand stands for its case, in failure messages and in the test names
// CTest shows (otherwise the raw bytes of the record, pointers included).
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.value;
}

std::string operand_name(const testing::TestParamInfo<SplitCase>& info)
{
    std::string name = "m";
    name += std::to_string(info.param.value);
    return name;
}

class SplitDigits : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitDigits, GivesDigitsLeastSignificantFirstPaddedToAPowerOfTwo)
{
    const SplitCase& c = GetParam();
    DigitVector digits;
    digits.fill(-1);  // entries the split must not touch stay -1
    std::int32_t padded_length = -1;

    split_digits(c.value, digits, padded_length);

    ASSERT_EQ(padded_length, static_cast<std::int32_t>(c.padded_digits.size()));
    for (std::size_t j = 0; j < c.padded_digits.size(); ++j) {
        EXPECT_EQ(digits[j], c.padded_digits[j]) << "digit " << j;
    }
    for (std::size_t j = c.padded_digits.size(); j < digits.size(); ++j) {
        EXPECT_EQ(digits[j], -1) << "entry " << j << " beyond the padded length was written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operands, SplitDigits,
    testing::Values(SplitCase{0, {0, 0}}, SplitCase{7, {7, 0}}, SplitCase{10, {0, 1}},
                    SplitCase{99, {9, 9}}, SplitCase{100, {0, 0, 1, 0}},
                    SplitCase{4567, {7, 6, 5, 4}}, SplitCase{12345, {5, 4, 3, 2, 1, 0, 0, 0}},
                    SplitCase{99999999, {9, 9, 9, 9, 9, 9, 9, 9}},
                    SplitCase{100000000, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
                    SplitCase{999999999, {9, 9, 9, 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0}},
                    // Ten digits: the power of ten passes 32 bits.
                    SplitCase{1000000000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
                    SplitCase{4294967295, {5, 9, 2, 7, 6, 9, 4, 9, 2, 4, 0, 0, 0, 0, 0, 0}}),
    operand_name);

}  // namespace
