#pragma once

#include <cstddef>
#include <cstdint>

#include "bignum/big_product.h"

// The carries: every coefficient of the convolution rounded to the nearest
// integer and carried in base 10^K (K = group) into values, least
// significant group first, on up to `threads` threads; count gets the
// groups of the product without leading zero groups (at least 1). planted:
// for the tests, this coefficient made one larger after rounding, as a fault
// of the arithmetic would (-1: none). largest_distance gets the largest
// |coefficient - nearest integer|. exact when every coefficient was in range
// and the groups fit; else coefficient_range or too_long (or out_of_memory).
// values has room for length + 1 groups.
BigStatus carry_groups(const double* coefficients, std::size_t length, int group,
                       std::int64_t planted, int threads, std::uint32_t* values, std::size_t& count,
                       double& largest_distance);
