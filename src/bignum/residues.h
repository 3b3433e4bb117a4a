#pragma once

#include <cstdint>
#include <string_view>

#include "bignum/big_product.h"

// The residues of decimal texts modulo the CHECK_PRIMES, by which a product
// is checked against its operands.

// The residues of a decimal text modulo each of the CHECK_PRIMES, in one
// pass over the text.
void decimal_residues(std::string_view digits, std::uint32_t* residues);

// True when the product's residues equal the products of the operands'
// modulo every one of the CHECK_PRIMES: the texts read on up to two
// threads, the product on one and both operands on the other.
bool product_residues_agree(std::string_view digits1, std::string_view digits2,
                            std::string_view product, int threads);
