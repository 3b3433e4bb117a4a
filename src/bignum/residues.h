#pragma once

#include <cstdint>
#include <string_view>

#include "bignum/big_product.h"

// The residues of decimal texts modulo the CHECK_PRIMES, by which a product
// is checked against its operands.

// The residues of a decimal text modulo each of the CHECK_PRIMES, in one
// pass over the text.
void decimal_residues(std::string_view digits, std::uint32_t* residues);
