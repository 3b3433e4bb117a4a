#pragma once

#include <cstddef>

// Longest text of format_shortest: a sign, "0.", five zeros and 17 digits
// (from 10^-6 on there is no exponent; with one, a sign, 17 digits, a
// point, "e-" and three digits are 23).
inline constexpr std::size_t SHORTEST_TEXT_CAPACITY = 1 + 2 + 5 + 17;

// Writes the shortest decimal that reads back as value (a finite double):
// the fewest significant digits whose number is nearer to value than to any
// other double (or, on the boundary, rounds to it by ties-to-even), and of
// those the one nearest to value. Written as JavaScript writes numbers:
// "0", "-0", "7", "-0.25", "0.0000013267948966775328", "2.5e-7" below 10^-6 and
// "1e+21" from 10^21 on, otherwise without an exponent. Valid JSON. No
// terminating NUL; returns the number of characters.
std::size_t format_shortest(double value, char* text);
