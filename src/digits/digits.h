#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Every vector of a run has this many entries. The largest transform is
// N = 128 (a 64-digit operand pads to 64 digits, N is twice that), so the
// fixed record size leaves room to spare and no vector is ever allocated.
inline constexpr std::int32_t VECTOR_CAPACITY = 200;

// Significant decimal digits an operand may have: 64 pad to 64 and give
// N = 128, the largest power of two whose transform fits VECTOR_CAPACITY.
inline constexpr std::int32_t OPERAND_DIGIT_CAPACITY = 64;
static_assert(4 * OPERAND_DIGIT_CAPACITY > VECTOR_CAPACITY &&
                  2 * OPERAND_DIGIT_CAPACITY <= VECTOR_CAPACITY,
              "the operand limit is the largest whose transform size fits a vector");

// A whole number from 0 to 10^64 - 1, held as its decimal digits, most
// significant first, without leading zeros; zero has no digits at all. A
// value-initialised Operand is zero.
struct Operand {
    std::array<char, OPERAND_DIGIT_CAPACITY> digits{};  // '0' to '9'; the first count are used
    std::int32_t count = 0;

    // The decimal text, as "%lu" prints a number: "0" for zero.
    std::string_view decimal() const
    {
        return count == 0 ? std::string_view("0")
                          : std::string_view(digits.data(), static_cast<std::size_t>(count));
    }
};

// Appends one more decimal digit ('0' to '9') to the operand's text, as the
// next less significant digit: leading zeros leave it zero. Returns false,
// leaving the operand unchanged, when the digit would be the 65th
// significant one.
bool append_digit(char digit, Operand& operand);

// The operand of a text of decimal digits (leading zeros allowed). Returns
// false when the text is empty, holds anything but digits, or has more than
// OPERAND_DIGIT_CAPACITY significant digits.
bool operand_from_decimal(std::string_view text, Operand& operand);

// Decimal digits of an operand, least significant first: entry j is the
// multiple of 10^j.
using DigitVector = std::array<std::int32_t, VECTOR_CAPACITY>;

// Splits the operand into its decimal digits and pads the count to a power
// of two: digits[j] is the multiple of 10^j for j < padded_length, where
// padded_length is the smallest power of two >= 2 and >= the digit count
// (at most 64). Entries at and above padded_length are left untouched.
void split_digits(const Operand& operand, DigitVector& digits, std::int32_t& padded_length);
