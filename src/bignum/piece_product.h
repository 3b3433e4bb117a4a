#pragma once

#include <cstddef>
#include <string_view>

#include "bignum/big_product.h"

// The product of a long operand and another as a pass over pieces of the
// long one: with P = piece_digits, digits1 = sum_i A_i 10^(iP), each A_i
// (P digits, the last piece fewer) multiplied by digits2 with big_multiply
// and its product added into the output text at 10^(iP), decimal digit by
// decimal digit with carries. Only one piece product is in memory at a time
// beside the output, which is what a run whose operand and product live on
// disk does with each block it reads.

// digits1 and digits2: decimal digits, most significant first, leading
// zeros allowed, an empty text is zero. piece_digits: P (0: the whole of
// digits1 as one piece). group: the K of every piece product
// (BIG_GROUP_MINIMUM to BIG_GROUP_MAXIMUM), or 0 for the largest the bound
// proves for each piece. threads: those each piece product may use
// (BigPlan::threads). out has out_capacity bytes, at least digits1.size() +
// digits2.size() and 1 (the most digits the product can have); else
// too_long and nothing written. On exact (every piece product proved and
// checked) or checked (one or more only checked by the residues), out holds
// the product's digits without leading zeros ("0" for zero) and length
// their count; otherwise the first failing piece's status, length 0 and
// out's contents undefined.
BigStatus piece_multiply(std::string_view digits1, std::string_view digits2,
                         std::size_t piece_digits, int group, int threads, char* out,
                         std::size_t out_capacity, std::size_t& length);
