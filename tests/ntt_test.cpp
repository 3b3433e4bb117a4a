// The number-theoretic transform against independent arithmetic: its primes
// and roots re-checked, the high word of a product against the 128-bit
// one, and the cyclic convolution against direct sums computed with a
// plain modular product, whole for short lengths and at sampled indices
// for long ones, on one thread and two and in every order of the cuts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bignum/ntt.h"
#include "bignum/ntt_arithmetic.h"
#include "bignum/ntt_internal.h"

namespace {

using Word = std::uint64_t;

// a b mod p by the 128-bit remainder where the compiler has it, otherwise
// by doubling and adding (a, b < p < 2^62, so a sum of two stays below
// 2^63): nothing of the transform's own arithmetic.
Word plain_mul_mod(Word a, Word b, Word p)
{
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Wide;
    return static_cast<Word>(static_cast<Wide>(a) * b % p);
#else
    Word result = 0;
    for (int bit = 63; bit >= 0; --bit) {
        result = 2 * result;
        result = result >= p ? result - p : result;
        if (((b >> bit) & 1U) != 0) {
            result += a;
            result = result >= p ? result - p : result;
        }
    }
    return result;
#endif
}

Word plain_pow_mod(Word base, Word exponent, Word p)
{
    Word result = 1;
    for (; exponent > 0; exponent >>= 1) {
        if ((exponent & 1U) != 0) {
            result = plain_mul_mod(result, base, p);
        }
        base = plain_mul_mod(base, base, p);
    }
    return result;
}

// Miller-Rabin with the first twelve primes as bases: no composite below
// 3.3e24 passes them all.
bool is_prime(Word n)
{
    const Word bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (const Word q : bases) {
        if (n % q == 0) {
            return n == q;
        }
    }
    Word odd = n - 1;
    int twos = 0;
    for (; odd % 2 == 0; odd /= 2) {
        ++twos;
    }
    for (const Word a : bases) {
        Word x = plain_pow_mod(a, odd, n);
        bool passes = x == 1 || x == n - 1;
        for (int i = 1; i < twos && !passes; ++i) {
            x = plain_mul_mod(x, x, n);
            passes = x == n - 1;
        }
        if (!passes) {
            return false;
        }
    }
    return true;
}

// c[k] = sum over i of a[i] b[(k - i) mod N], mod p.
Word direct_coefficient(const std::vector<Word>& a, const std::vector<Word>& b, std::size_t k,
                        Word p)
{
    const std::size_t n = a.size();
    Word sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += plain_mul_mod(a[i], b[(k + n - i) % n], p);
        sum = sum >= p ? sum - p : sum;
    }
    return sum;
}

// The convolution by the transform: forward both, multiply, inverse.
std::vector<Word> convolve(const NttPlan& plan, std::vector<Word> a, std::vector<Word> b,
                           int threads)
{
    ntt_forward(plan, a.data(), threads);
    ntt_forward(plan, b.data(), threads);
    ntt_multiply(plan, b.data(), a.data(), threads);
    ntt_inverse(plan, a.data(), threads);
    return a;
}

std::vector<Word> random_residues(std::size_t n, Word p, std::mt19937_64& random)
{
    std::vector<Word> values(n);
    for (Word& value : values) {
        value = random() % p;
    }
    return values;
}

TEST(NttPrimes, PrimeAboveTheWordWithRootsOfTheFullOrder)
{
    const Word two_62 = Word{1} << 62;
    for (int i = 0; i < NTT_PRIME_COUNT; ++i) {
        const Word p = NTT_PRIMES[i];
        EXPECT_GT(p, Word{1000000000000000000U});
        EXPECT_LT(p, two_62);
        EXPECT_EQ((p - 1) % (Word{1} << NTT_LOG2_LENGTH_MAXIMUM), 0U);
        EXPECT_TRUE(is_prime(p)) << p;
        // r^(2^(K-1)) = -1, so r^(2^K) = 1 and its order is 2^K exactly.
        EXPECT_EQ(plain_pow_mod(NTT_ROOTS[i], Word{1} << (NTT_LOG2_LENGTH_MAXIMUM - 1), p), p - 1)
            << p;
    }
    EXPECT_GE(NTT_LOG2_LENGTH_MAXIMUM, 30);
    // The search's own check: a composite that passes a few bases.
    EXPECT_FALSE(is_prime(3215031751U));  // 151 751 28351, strong pseudoprime to 2, 3, 5, 7
}

#if defined(__SIZEOF_INT128__)
TEST(NttArithmetic, PortableHighWordEqualsTheWideProducts)
{
    __extension__ typedef unsigned __int128 Wide;
    std::mt19937_64 random(7);
    std::vector<Word> values = {
        0, 1, 0xFFFFFFFFU, 0x100000000U, ~Word{0}, ~Word{0} - 1, NTT_PRIMES[0]};
    for (int i = 0; i < 2000; ++i) {
        values.push_back(random() >> (random() % 64));
    }
    for (const Word a : values) {
        for (const Word b : values) {
            ASSERT_EQ(ntt_mul_high_portable(a, b),
                      static_cast<Word>((static_cast<Wide>(a) * b) >> 64))
                << a << " * " << b;
        }
    }
}
#endif

// Entry b of the table is w^bitrev(b) for the root w of order N, and the
// one after it floor(w^bitrev(b) 2^64 / p), by the 128-bit division: every
// entry for short tables, sampled for one made in parts on two threads.
TEST(NttPlan, TableHoldsTheRootsInBitReversedOrderWithTheirQuotients)
{
    std::mt19937_64 random(5);
    for (int prime = 0; prime < NTT_PRIME_COUNT; ++prime) {
        for (const int log2_length : {1, 2, 3, 8, 12, 19}) {
            std::vector<Word> table(ntt_table_words(log2_length));
            const NttPlan plan = ntt_plan_in(prime, log2_length, table.data(), 2);
            const Word p = plan.p;
            const Word w = plain_pow_mod(NTT_ROOTS[prime],
                                         Word{1} << (NTT_LOG2_LENGTH_MAXIMUM - log2_length), p);
            const std::size_t half = table.size() / 2;
            for (std::size_t i = 0; i < std::min<std::size_t>(half, 4096); ++i) {
                const std::size_t b = half <= 4096 ? i : static_cast<std::size_t>(random() % half);
                std::size_t reversed = 0;
                for (int bit = 0; bit < log2_length - 1; ++bit) {
                    reversed |= ((b >> bit) & 1U) << (log2_length - 2 - bit);
                }
                ASSERT_EQ(table[2 * b], plain_pow_mod(w, reversed, p)) << "N = 2^" << log2_length;
#if defined(__SIZEOF_INT128__)
                __extension__ typedef unsigned __int128 Wide;
                ASSERT_EQ(table[2 * b + 1],
                          static_cast<Word>((static_cast<Wide>(table[2 * b]) << 64) / p))
                    << "N = 2^" << log2_length << ", b = " << b;
#endif
            }
        }
    }
}

// The whole convolution against the direct sums for every length to 2^10
// and each prime: random residues, and p - 1 everywhere (the largest input,
// whose every coefficient is N (p - 1)^2 = N mod p).
TEST(NttConvolution, EqualsTheDirectSums)
{
    std::mt19937_64 random(1);
    for (int prime = 0; prime < NTT_PRIME_COUNT; ++prime) {
        for (int log2_length = 0; log2_length <= 10; ++log2_length) {
            const std::size_t n = std::size_t{1} << log2_length;
            std::vector<Word> table(ntt_table_words(log2_length));
            const NttPlan plan = ntt_plan_in(prime, log2_length, table.data(), 1);
            const Word p = plan.p;
            const std::vector<Word> largest(n, p - 1);
            for (const bool random_input : {true, false}) {
                const std::vector<Word> a = random_input ? random_residues(n, p, random) : largest;
                const std::vector<Word> b = random_input ? random_residues(n, p, random) : largest;
                const std::vector<Word> c = convolve(plan, a, b, 1);
                for (std::size_t k = 0; k < n; ++k) {
                    ASSERT_EQ(c[k], direct_coefficient(a, b, k, p))
                        << "prime " << prime << ", N = " << n << ", k = " << k;
                }
            }
        }
    }
}

// The spectrum of x^j at point k is w^(j bitrev(k)) for the plan's root w
// of order N: all ones for j = 0, and for j = 1 every N-th root once, in
// bit-reversed order, each reduced to [0, p).
TEST(NttConvolution, SpectrumOfAMonomialIsThePowersOfTheRoot)
{
    for (int prime = 0; prime < NTT_PRIME_COUNT; ++prime) {
        for (const int log2_length : {1, 2, 5, 15, 16, 17}) {
            const std::size_t n = std::size_t{1} << log2_length;
            std::vector<Word> table(ntt_table_words(log2_length));
            const NttPlan plan = ntt_plan_in(prime, log2_length, table.data(), 2);
            const Word p = plan.p;
            const Word w = plain_pow_mod(NTT_ROOTS[prime],
                                         Word{1} << (NTT_LOG2_LENGTH_MAXIMUM - log2_length), p);
            std::vector<Word> one(n, 0);
            one[0] = 1;
            std::vector<Word> x(n, 0);
            x[1] = 1;
            ntt_forward(plan, one.data(), 1);
            ntt_forward(plan, x.data(), 2);
            std::vector<Word> powers(n, 1);
            for (std::size_t j = 1; j < n; ++j) {
                powers[j] = plain_mul_mod(powers[j - 1], w, p);
            }
            for (std::size_t k = 0; k < n; ++k) {
                std::size_t reversed = 0;
                for (int bit = 0; bit < log2_length; ++bit) {
                    reversed |= ((k >> bit) & 1U) << (log2_length - 1 - bit);
                }
                ASSERT_EQ(one[k], 1U) << "N = " << n << ", k = " << k;
                ASSERT_EQ(x[k], powers[reversed]) << "N = " << n << ", k = " << k;
            }
        }
    }
}

// Lengths whose blocks are cut into strips and rows, with small cuts so
// that strips of strips (the program's path above 2^27 words) and the odd
// level counts run here too: on one thread and two the same bytes, at each
// step, and the convolution at sampled indices equal to the direct sums.
TEST(NttConvolution, EveryCutAndThreadCountGivesTheDirectSums)
{
    struct Case {
        int log2_length;
        NttCut cut;
    };
    const Case cases[] = {
        {11, {16, 2}},               // two rows at each of seven depths
        {12, {16, 4}},               // four rows at each depth, down to rows of 16
        {13, {1024, 8192}},          // one cut: 8 rows of 1024
        {17, {64, 32}},              // an odd number of levels at each depth
        {20, {1U << 15, 1U << 12}},  // the program's own cut: 32 rows
    };
    std::mt19937_64 random(3);
    for (const Case& c : cases) {
        const int prime = c.log2_length % NTT_PRIME_COUNT;
        const std::size_t n = std::size_t{1} << c.log2_length;
        std::vector<Word> table(ntt_table_words(c.log2_length));
        std::vector<Word> table_2(table.size());
        const NttPlan plan = ntt_plan_in(prime, c.log2_length, table.data(), 1);
        const NttPlan plan_2 = ntt_plan_in(prime, c.log2_length, table_2.data(), 2);
        ASSERT_EQ(table, table_2);
        const Word p = plan.p;
        const std::vector<Word> a = random_residues(n, p, random);
        const std::vector<Word> b = random_residues(n, p, random);
        std::vector<Word> a_1 = a;
        std::vector<Word> b_1 = b;
        std::vector<Word> a_2 = a;
        std::vector<Word> b_2 = b;
        ntt_forward_cut(plan, a_1.data(), 1, c.cut);
        ntt_forward_cut(plan, b_1.data(), 1, c.cut);
        ntt_forward_cut(plan_2, a_2.data(), 2, c.cut);
        ntt_forward_cut(plan_2, b_2.data(), 2, c.cut);
        ASSERT_EQ(b_1, b_2) << "N = " << n;
        ASSERT_EQ(a_1, a_2) << "N = " << n;
        ntt_multiply(plan, b_1.data(), a_1.data(), 1);
        ntt_multiply(plan_2, b_2.data(), a_2.data(), 2);
        ASSERT_EQ(a_1, a_2) << "N = " << n;
        ntt_inverse_cut(plan, a_1.data(), 1, c.cut);
        ntt_inverse_cut(plan_2, a_2.data(), 2, c.cut);
        ASSERT_EQ(a_1, a_2) << "N = " << n;
        for (int sample = 0; sample < 10; ++sample) {
            const std::size_t k =
                sample < 2 ? (sample == 0 ? 0 : n - 1) : static_cast<std::size_t>(random() % n);
            ASSERT_EQ(a_1[k], direct_coefficient(a, b, k, p)) << "N = " << n << ", k = " << k;
        }
    }
}

}  // namespace
