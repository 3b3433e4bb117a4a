#pragma once

#include <array>
#include <cstdint>

// Every vector of a run has this many entries. The largest transform is
// N = 32 (a ten-digit operand pads to 16 digits, N is twice that), so the
// fixed record size leaves room to spare and no vector is ever allocated.
inline constexpr std::int32_t VECTOR_CAPACITY = 200;

// Decimal digits of an operand, least significant first: entry j is the
// multiple of 10^j.
using DigitVector = std::array<std::int32_t, VECTOR_CAPACITY>;

// Splits value into its decimal digits and pads the count to a power of two:
// digits[j] = (value / 10^j) mod 10 for j < padded_length, where
// padded_length is the smallest power of two >= 2 and >= the digit count.
// Entries at and above padded_length are left untouched.
void split_digits(std::uint32_t value, DigitVector& digits, std::int32_t& padded_length);
