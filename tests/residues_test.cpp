// The residues of the check against digit-by-digit division.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bignum/big_product.h"
#include "bignum/big_product_internal.h"
#include "bignum/residues.h"

namespace {

TEST(BigProduct, ResiduesAgreeWithLongDivision)
{
    std::mt19937_64 rng(7);
    // Random digits and all nines (every block at its largest), on both
    // sides of each multiple of 18 and of 36 (the two halves).
    std::vector<std::string> texts;
    for (const std::size_t length : {0U,  1U,  8U,  9U,  10U, 17U, 18U, 19U, 27U,   35U,
                                     36U, 37U, 53U, 54U, 55U, 71U, 72U, 73U, 1000U, 1001U}) {
        std::string digits;
        for (std::size_t i = 0; i < length; ++i) {
            digits.push_back(static_cast<char>('0' + rng() % 10));
        }
        texts.push_back(digits);
        texts.emplace_back(length, '9');
    }
    for (const std::string& digits : texts) {
        std::uint32_t residues[4] = {};
        decimal_residues(digits, residues);
        for (std::size_t p = 0; p < 4; ++p) {
            const std::uint32_t prime = CHECK_PRIMES[p];
            std::uint64_t r = 0;
            for (const char c : digits) {
                r = (r * 10 + static_cast<std::uint64_t>(c - '0')) % prime;
            }
            EXPECT_EQ(decimal_residue(digits, prime), r) << digits;
            EXPECT_EQ(residues[p], r) << digits;
        }
    }
}

}  // namespace
