#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "digits/digits.h"

namespace {

struct SplitCase {
    std::string decimal;                      // the operand's text, as typed
    std::vector<std::int32_t> padded_digits;  // entries 0 to padded length - 1
};

// The operand stands for its case, in failure messages and in the test names
// CTest shows (otherwise the raw bytes of the record, pointers included).
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.decimal;
}

std::string operand_name(const testing::TestParamInfo<SplitCase>& info)
{
    const std::string& decimal = info.param.decimal;
    std::string name = "m";
    if (decimal.size() <= 20) {
        name += decimal;
    } else {
        name += decimal.substr(0, 4);
        name += "_";
        name += std::to_string(decimal.size());
        name += "_digits";
    }
    return name;
}

// Digits least significant first: entry j is digit j of the reversed text.
std::vector<std::int32_t> reversed_digits(const std::string& decimal, std::size_t padded)
{
    std::vector<std::int32_t> digits(padded, 0);
    for (std::size_t j = 0; j < decimal.size(); ++j) {
        digits[j] = decimal[decimal.size() - 1 - j] - '0';
    }
    return digits;
}

class SplitDigits : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitDigits, GivesDigitsLeastSignificantFirstPaddedToAPowerOfTwo)
{
    const SplitCase& c = GetParam();
    Operand operand;
    ASSERT_TRUE(operand_from_decimal(c.decimal, operand));
    DigitVector digits;
    digits.fill(-1);  // entries the split must not touch stay -1
    std::int32_t padded_length = -1;

    split_digits(operand, digits, padded_length);

    ASSERT_EQ(padded_length, static_cast<std::int32_t>(c.padded_digits.size()));
    for (std::size_t j = 0; j < c.padded_digits.size(); ++j) {
        EXPECT_EQ(digits[j], c.padded_digits[j]) << "digit " << j;
    }
    for (std::size_t j = c.padded_digits.size(); j < digits.size(); ++j) {
        EXPECT_EQ(digits[j], -1) << "entry " << j << " beyond the padded length was written";
    }
}

const std::string NINES_64(64, '9');
const std::string ONE_AND_16_ZEROS = "1" + std::string(16, '0');  // 17 digits
const std::string ONE_AND_32_ZEROS = "1" + std::string(32, '0');  // 33 digits

INSTANTIATE_TEST_SUITE_P(
    Operands, SplitDigits,
    testing::Values(SplitCase{"0", {0, 0}}, SplitCase{"000", {0, 0}}, SplitCase{"7", {7, 0}},
                    SplitCase{"10", {0, 1}}, SplitCase{"0099", {9, 9}},
                    SplitCase{"100", {0, 0, 1, 0}}, SplitCase{"4567", {7, 6, 5, 4}},
                    SplitCase{"12345", {5, 4, 3, 2, 1, 0, 0, 0}},
                    SplitCase{"99999999", {9, 9, 9, 9, 9, 9, 9, 9}},
                    SplitCase{"100000000", {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
                    SplitCase{"4294967295", {5, 9, 2, 7, 6, 9, 4, 9, 2, 4, 0, 0, 0, 0, 0, 0}},
                    // The next power of two at 17 and 33 digits; 64 is the limit.
                    SplitCase{"9999999999999999", reversed_digits("9999999999999999", 16)},
                    SplitCase{ONE_AND_16_ZEROS, reversed_digits(ONE_AND_16_ZEROS, 32)},
                    SplitCase{ONE_AND_32_ZEROS, reversed_digits(ONE_AND_32_ZEROS, 64)},
                    SplitCase{"000" + NINES_64, reversed_digits(NINES_64, 64)}),
    operand_name);

TEST(Operand, KeepsTheSignificantDigitsOfTheText)
{
    const struct {
        std::string text;
        bool valid;
        std::string decimal;
    } table[] = {
        {"0", true, "0"},
        {"0000", true, "0"},
        {"0012", true, "12"},
        {"4294967296", true, "4294967296"},
        {NINES_64, true, NINES_64},
        // Leading zeros do not count towards the 64 digits; a 65th digit does.
        {std::string(100, '0') + NINES_64, true, NINES_64},
        {"1" + NINES_64, false, ""},
        {"", false, ""},
        {"12a", false, ""},
        {"+12", false, ""},  // the sign is the word reader's business
        {"-1", false, ""},
    };
    for (const auto& c : table) {
        Operand operand;
        operand.count = -1;  // left alone when refused
        EXPECT_EQ(operand_from_decimal(c.text, operand), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(operand.decimal(), c.decimal) << c.text;
        } else {
            EXPECT_EQ(operand.count, -1) << c.text;
        }
    }
}

TEST(Operand, SixtyFifthSignificantDigitIsRefusedAndLeavesTheOperand)
{
    Operand operand;
    for (const char digit : NINES_64) {
        ASSERT_TRUE(append_digit(digit, operand));
    }
    EXPECT_FALSE(append_digit('0', operand));
    EXPECT_EQ(operand.decimal(), NINES_64);
    EXPECT_EQ(Operand{}.decimal(), "0");
}

}  // namespace
