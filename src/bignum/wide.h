#pragma once

#include <cstdint>

// 128-bit unsigned arithmetic from 64-bit words, for the number-theoretic
// path: the full product of two words, and the division of a two-word
// number by a fixed one-word divisor through its reciprocal. Compilers with
// a 128-bit integer type (64-bit targets) give the product one instruction;
// others (i686, 32-bit ARM, WebAssembly) take the four 32-bit products of
// the schoolbook method. Both are exact, so the bytes of a product never
// depend on which one ran.

struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

// a b = high 2^64 + low, from four 32 x 32-bit products: each below 2^64, and
// the middle sum below 2^64 + 2^33, its carry kept apart.
constexpr Wide multiply_wide_portable(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xffffffffU;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffU;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    // (p00 >> 32) + low halves of p01 and p10: below 3 * 2^32.
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffU) + (p10 & 0xffffffffU);
    Wide w;
    w.low = (middle << 32) | (p00 & 0xffffffffU);
    w.high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return w;
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 WideNative;

constexpr Wide multiply_wide(std::uint64_t a, std::uint64_t b)
{
    const WideNative p = static_cast<WideNative>(a) * b;
    Wide w;
    w.high = static_cast<std::uint64_t>(p >> 64);
    w.low = static_cast<std::uint64_t>(p);
    return w;
}
#else
constexpr Wide multiply_wide(std::uint64_t a, std::uint64_t b)
{
    return multiply_wide_portable(a, b);
}
#endif

// The high word of a b.
constexpr std::uint64_t multiply_high(std::uint64_t a, std::uint64_t b)
{
    return multiply_wide(a, b).high;
}

// x + y, which the caller knows to stay below 2^128.
constexpr Wide add_wide(Wide x, Wide y)
{
    Wide s;
    s.low = x.low + y.low;
    s.high = x.high + y.high + (s.low < x.low ? 1U : 0U);
    return s;
}

// Division by a fixed divisor d of 2^63 or more (a normalized one) with
// its reciprocal v = floor((2^128 - 1) / d) - 2^64: two products and a
// few corrections instead of a 128-bit division (N. Moeller and T.
// Granlund, "Improved division by invariant integers", IEEE Trans.
// Computers 60 (2011), 165-175, Algorithm 4).
struct NormalizedDivisor {
    std::uint64_t divisor = 0;
    std::uint64_t reciprocal = 0;
};

// v by long division, one bit at a time: for divisors fixed at compile time.
constexpr NormalizedDivisor normalized_divisor(std::uint64_t d)
{
    // (2^128 - 1) - 2^64 d = (2^64 - 1 - d) 2^64 + (2^64 - 1); its quotient by
    // d is v, below 2^64 because d >= 2^63.
    std::uint64_t remainder = ~d;  // the high word, below d
    std::uint64_t quotient = 0;
    for (int bit = 63; bit >= 0; --bit) {
        // remainder < d <= 2^64 - 1: 2 remainder + 1 may pass 2^64.
        const bool over = (remainder >> 63) != 0;
        remainder = (remainder << 1) | 1U;
        quotient <<= 1;
        if (over || remainder >= d) {
            remainder -= d;
            quotient |= 1U;
        }
    }
    return {d, quotient};
}

// (high 2^64 + low) = q d + r with 0 <= r < d, for high < d.
constexpr std::uint64_t divide_wide(std::uint64_t high, std::uint64_t low,
                                    const NormalizedDivisor& d, std::uint64_t& remainder)
{
    // (q1, q0) = v high + (high, low); q1 + 1 is the quotient or one too
    // large, r = low - (q1 + 1) d mod 2^64 tells which.
    Wide q = add_wide(multiply_wide(d.reciprocal, high), Wide{high, low});
    q.high += 1;
    std::uint64_t r = low - q.high * d.divisor;
    if (r > q.low) {
        q.high -= 1;
        r += d.divisor;
    }
    if (r >= d.divisor) {
        q.high += 1;
        r -= d.divisor;
    }
    remainder = r;
    return q.high;
}
