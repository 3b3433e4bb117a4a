#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bignum/big_product.h"

// Exact products of long decimal numbers through number-theoretic
// transforms, where the floating-point FFT's bound would need groups of two
// digits and more memory than a machine like this one has: the digits
// taken 18 at a time (base 10^18, least significant word first), the
// cyclic convolution of the two word vectors modulo each of the three
// NTT_PRIMES (ntt.h), the three residues of every coefficient joined by the
// Chinese remainder theorem and carried in base 10^18.
//
// Exact by construction: no operation rounds. A coefficient of the
// convolution is a sum of at most min(words1, words2) products of two words
// below 10^18, so below min(words1, words2) 10^36; as long as that is below
// the primes' product P = p1 p2 p3 > 10^54, its residues determine it. The
// plan allows at most NTT_WORDS_MAXIMUM words per operand, far below the
// 10^18 words that this condition would allow.

// The decimal digits of a word.
inline constexpr int NTT_WORD_DIGITS = 18;

// The most words an operand may have: 2^40 words (about 2 10^13 digits) keep
// every coefficient below 2^40 10^36 < 2^160, every carry below 2^101, and
// a carry plus a coefficient well inside the 192 bits the carries use.
inline constexpr std::uint64_t NTT_WORDS_MAXIMUM = std::uint64_t{1} << 40;

// The plan of a product of operands of digits1 and digits2 digits by this
// method: method ntt, group 18, groups1 and groups2 the operands' words,
// N = 2^log2_length >= words1 + words2 - 1, bound 0 and proved (exact).
BigPlan plan_ntt_product(std::size_t digits1, std::size_t digits2);

// The memory a product under `plan` takes, in bytes: three residue vectors
// and a work vector of N words, one prime's tables, and both operands'
// words.
std::uint64_t ntt_product_bytes(const BigPlan& plan);

// big_multiply for a plan of method ntt; planted (for the tests, -1 for
// none): the first prime's residue of this coefficient made one larger, as
// a fault of the arithmetic would, which the residue check must catch.
BigStatus ntt_multiply_product(std::string_view digits1, std::string_view digits2,
                               const BigPlan& plan, std::int64_t planted, BigProduct& product,
                               BigReport& report,
                               void (*on_step)(int step, double done, void* context),
                               void* context);
