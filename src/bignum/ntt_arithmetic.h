#pragma once

#include <cstdint>

// The arithmetic modulo a prime p < 2^62 that the number-theoretic
// transform is made of: the high word of a 64 x 64-bit product, Shoup's
// product by a constant with a precomputed quotient, and the slow but
// plain operations that make the constants. Every value is an unsigned
// 64-bit word; nothing here rounds.

// The high 64 bits of a * b from four 32 x 32-bit products, for compilers
// without a 128-bit integer (32-bit targets); the tests compare it with the
// 128-bit product where both exist.
inline std::uint64_t ntt_mul_high_portable(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t mask = 0xFFFFFFFFU;
    const std::uint64_t a_lo = a & mask;
    const std::uint64_t a_hi = a >> 32;
    const std::uint64_t b_lo = b & mask;
    const std::uint64_t b_hi = b >> 32;
    // a b = a_hi b_hi 2^64 + (a_hi b_lo + a_lo b_hi) 2^32 + a_lo b_lo; each
    // partial product < 2^64, and `middle` adds three words below 2^32 each
    // (below 3 * 2^32), so nothing overflows.
    const std::uint64_t low = a_lo * b_lo;
    const std::uint64_t cross_1 = a_hi * b_lo;
    const std::uint64_t cross_2 = a_lo * b_hi;
    const std::uint64_t middle = (low >> 32) + (cross_1 & mask) + (cross_2 & mask);
    return a_hi * b_hi + (cross_1 >> 32) + (cross_2 >> 32) + (middle >> 32);
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 NttWide;

// The high 64 bits of a * b.
inline std::uint64_t ntt_mul_high(std::uint64_t a, std::uint64_t b)
{
    return static_cast<std::uint64_t>((static_cast<NttWide>(a) * b) >> 64);
}
#else
inline std::uint64_t ntt_mul_high(std::uint64_t a, std::uint64_t b)
{
    return ntt_mul_high_portable(a, b);
}
#endif

// Shoup's product by a constant w < p with w_quotient = floor(w 2^64 / p):
// for any a < 2^64, q = mulhi(a, w_quotient) is floor(a w / p) or one less,
// so a w - q p (computed modulo 2^64, exact since it is below 2^64) is
// a w mod p or that plus p: the result lies in [0, 2p) and is congruent to
// a w.
inline std::uint64_t ntt_mul_shoup(std::uint64_t a, std::uint64_t w, std::uint64_t w_quotient,
                                   std::uint64_t p)
{
    return a * w - ntt_mul_high(a, w_quotient) * p;
}

// floor(w 2^64 / p) for w < p < 2^63, by long division one bit at a time:
// slow (64 steps) and therefore only for the constants of a plan.
inline std::uint64_t ntt_shoup_quotient(std::uint64_t w, std::uint64_t p)
{
    std::uint64_t remainder = w;
    std::uint64_t quotient = 0;
    for (int bit = 0; bit < 64; ++bit) {
        // remainder < p < 2^63, so doubling it does not overflow.
        remainder <<= 1;
        const bool one = remainder >= p;
        remainder -= one ? p : 0;
        quotient = (quotient << 1) | (one ? 1U : 0U);
    }
    return quotient;
}

// a b mod p for a, b < p < 2^62, through the slow quotient of b; for the
// constants of a plan only.
inline std::uint64_t ntt_mul_mod(std::uint64_t a, std::uint64_t b, std::uint64_t p)
{
    const std::uint64_t r = ntt_mul_shoup(a, b, ntt_shoup_quotient(b, p), p);
    return r >= p ? r - p : r;
}

// base^exponent mod p, base < p < 2^62, by squaring.
inline std::uint64_t ntt_pow_mod(std::uint64_t base, std::uint64_t exponent, std::uint64_t p)
{
    std::uint64_t result = 1;
    for (; exponent > 0; exponent >>= 1) {
        if ((exponent & 1U) != 0) {
            result = ntt_mul_mod(result, base, p);
        }
        base = ntt_mul_mod(base, base, p);
    }
    return result;
}
