#pragma once

#include <cstddef>
#include <cstdint>

#include "bignum/ntt.h"

// Ways into the transform for the tests only: the same butterflies in the
// order of another cut, so that the paths the program takes only above
// 2^27 words (strips of strips) run at small lengths.

// A block of more than row_words words is cut into at most strip_rows rows
// (both powers of two, row_words >= 16, the width of a strip).
struct NttCut {
    std::size_t row_words = 0;
    std::size_t strip_rows = 0;
};

bool ntt_forward_cut(const NttPlan& plan, std::uint64_t* values, int threads, NttCut cut);
bool ntt_inverse_cut(const NttPlan& plan, std::uint64_t* values, int threads, NttCut cut);
