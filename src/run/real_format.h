#pragma once

#include <cstddef>

// Longest text of format_real: a sign, the 309 integer digits of the largest
// double, the point and ten decimals.
inline constexpr std::size_t REAL_TEXT_CAPACITY = 1 + 309 + 1 + 10;

// Writes value as printf("%+.10f") would (correctly rounded, ties to even on
// the exact binary value, "+" whenever the sign bit is clear, "-0.0000000000"
// for negative values that round to zero) into text, without a terminating
// NUL, and returns the number of characters written.
std::size_t format_real(double value, char* text);
