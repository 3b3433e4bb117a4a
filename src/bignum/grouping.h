#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Grouping: a decimal text as the vector of its groups of K digits, the
// transforms' input; ungrouping: the product's groups, as the carries leave
// them, back into decimal digits.

// The balanced groups of digits (see grouping.cpp) into re[0, length),
// least significant first, zero after the last; group is K, 1 to 9.
void group_digits(std::string_view digits, int group, std::size_t length, double* re);

// The decimal digits of the `count` groups at values (least significant
// first, each below 10^K, the top one not zero unless count is 1) at out,
// most significant first and without leading zeros, on up to `threads`
// threads; returns how many.
std::size_t ungroup_digits(const std::uint32_t* values, std::size_t count, int group, int threads,
                           char* out);
