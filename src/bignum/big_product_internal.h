#pragma once

#include <cstdint>
#include <string_view>

#include "bignum/big_product.h"

// Ways into big_product for the tests only, which the program never takes.

// big_multiply with coefficient `planted` of the convolution made one larger
// after rounding, as a fault of the arithmetic would (-1: none, as
// big_multiply).
BigStatus big_multiply_planted(std::string_view digits1, std::string_view digits2,
                               const BigPlan& plan, std::int64_t planted, BigProduct& product,
                               BigReport& report);

// The residue of a decimal text modulo prime, by Horner's rule on blocks of
// nine digits (prime below 2^31, so every step fits 64 bits): the plain
// method that the residues of the check are compared with.
std::uint32_t decimal_residue(std::string_view digits, std::uint32_t prime);
