#include "run/real_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "transform/double_bits.h"

namespace {

constexpr std::uint64_t TEN_DECIMALS = 10'000'000'000U;

// The whole part of a value below 2^53 has at most 16 digits.
constexpr auto POWERS_OF_TEN = [] {
    std::array<std::uint64_t, 16> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// "00", "01", ..., "99": two decimals per division halve the work of the
// ten decimals every real prints.
constexpr auto DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes value < 100000 as five digits, with leading zeros.
void put_five_digits(std::uint32_t value, char* out)
{
    out[0] = static_cast<char>('0' + value / 10'000);
    value %= 10'000;
    std::memcpy(out + 1, &DIGIT_PAIRS[std::size_t{2} * (value / 100)], 2);
    std::memcpy(out + 3, &DIGIT_PAIRS[std::size_t{2} * (value % 100)], 2);
}

// 10^10 = 5^10 * 2^10; the odd factor fits in 32 bits, so the product with
// a 53-bit fraction needs only two 64-bit words, with no 128-bit integer
// type (32-bit targets have none).
constexpr std::uint32_t FIVE_TO_THE_TEN = 9'765'625;

// A 128-bit unsigned integer as two words, for the one product below.
struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

// factor * multiplier exactly, from two 64-bit products of 32-bit halves.
Wide multiply(std::uint64_t factor, std::uint32_t multiplier)
{
    const std::uint64_t low_part = (factor & 0xffff'ffffU) * multiplier;
    const std::uint64_t high_part = (factor >> 32) * multiplier;
    Wide product{high_part >> 32, low_part + (high_part << 32)};
    if (product.low < low_part) {
        ++product.high;
    }
    return product;
}

// The bits of value from bit count on, shifted down; count < 128, and the
// result must fit in 64 bits.
std::uint64_t bits_from(const Wide& value, std::int32_t count)
{
    if (count == 0) {
        return value.low;
    }
    if (count < 64) {
        return (value.low >> count) | (value.high << (64 - count));
    }
    return value.high >> (count - 64);
}

// Whether any of the bits of value below bit count is set; count < 128.
bool any_bits_below(const Wide& value, std::int32_t count)
{
    if (count <= 64) {
        return count != 0 && (count == 64 || (value.low & ((std::uint64_t{1} << count) - 1)) != 0);
    }
    return value.low != 0 || (value.high & ((std::uint64_t{1} << (count - 64)) - 1)) != 0;
}

// round(fraction * 10^10 / 2^shift), ties to even, for fraction < 2^shift,
// fraction < 2^53 and 1 <= shift < 88: the result is at most 10^10.
std::uint64_t scaled_decimals(std::uint64_t fraction, std::int32_t shift)
{
    if (shift <= 10) {
        // fraction < 2^10, so the product is small and the quotient exact.
        return (fraction * TEN_DECIMALS) >> shift;
    }
    // fraction * 5^10 / 2^(shift - 10): keep one bit below the quotient to
    // tell the half, and whether anything below that is set.
    const Wide scaled = multiply(fraction, FIVE_TO_THE_TEN);
    const std::int32_t half_bit = shift - 11;
    const std::uint64_t doubled = bits_from(scaled, half_bit);
    std::uint64_t decimals = doubled >> 1;
    if ((doubled & 1) != 0 && (any_bits_below(scaled, half_bit) || (decimals & 1) != 0)) {
        ++decimals;
    }
    return decimals;
}

// Every finite value below 2^53 in magnitude has exponent <= 0 once its
// significand is taken as a 53-bit integer: value = significand / 2^shift
// with shift >= 0. Its text is then computed from exact integers, without
// the general conversion's tables. Returns false for other values.
bool format_common(std::uint64_t bits, char* text, std::size_t& length)
{
    const auto biased_exponent = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    std::int32_t shift = 1074;  // subnormals: significand / 2^1074
    if (biased_exponent != 0) {
        significand |= std::uint64_t{1} << 52;
        shift = 1075 - biased_exponent;
    }
    if (shift < 0) {
        return false;  // 2^53 and above, infinities and NaNs
    }

    std::uint64_t whole = 0;
    std::uint64_t fraction = significand;  // numerator over 2^shift, below 1
    if (shift < 64) {
        whole = significand >> shift;
        fraction = significand & ((std::uint64_t{1} << shift) - 1);
    }

    // The ten decimals: fraction * 10^10 / 2^shift rounded to nearest, ties
    // to even, as the C library rounds the exact binary value. From shift 88
    // on the product (< 2^87) is below half of 2^shift, so it rounds to 0.
    std::uint64_t decimals = 0;
    if (fraction != 0 && shift < 88) {
        decimals = scaled_decimals(fraction, shift);
        // Rounding up from .99999999995 or more carries into the whole part.
        if (decimals == TEN_DECIMALS) {
            decimals = 0;
            ++whole;
        }
    }

    // The sign bit alone chooses the sign, as printf does: -0.0 and the
    // negatives that round to zero print "-0.0000000000".
    char* out = text;
    *out++ = (bits >> 63) != 0 ? '-' : '+';
    std::size_t whole_digits = 1;
    while (whole_digits < POWERS_OF_TEN.size() && whole >= POWERS_OF_TEN[whole_digits]) {
        ++whole_digits;
    }
    out += whole_digits;
    for (char* digit = out; digit != text + 1;) {
        *--digit = static_cast<char>('0' + whole % 10);
        whole /= 10;
    }
    *out++ = '.';
    put_five_digits(static_cast<std::uint32_t>(decimals / 100'000), out);
    put_five_digits(static_cast<std::uint32_t>(decimals % 100'000), out + 5);
    length = static_cast<std::size_t>(out + 10 - text);
    return true;
}

// The rest: whole numbers from 2^53 up, infinities and NaNs, which the
// program never prints. value = significand * 2^exponent with exponent >= 1
// is written from an exact big integer in base 10^9 (the C library's
// general conversion would cost a dependency on its maths library for the
// rounding mode calls, for values nobody sees).
std::size_t format_rare(std::uint64_t bits, char* text)
{
    char* out = text;
    *out++ = (bits >> 63) != 0 ? '-' : '+';
    const auto biased_exponent = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction_bits = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased_exponent == 0x7ff) {
        const std::string_view word = fraction_bits == 0 ? "inf" : "nan";
        return static_cast<std::size_t>(std::copy(word.begin(), word.end(), out) - text);
    }

    // Base-10^9 limbs, least significant first: 35 hold the 309 digits of
    // the largest double.
    constexpr std::uint64_t LIMB = 1'000'000'000U;
    std::array<std::uint64_t, 35> limbs{};
    std::size_t used = 0;
    for (std::uint64_t rest = fraction_bits | (std::uint64_t{1} << 52); rest != 0; rest /= LIMB) {
        limbs[used++] = rest % LIMB;
    }
    // Doubling in steps of at most 2^29: a limb times 2^29 plus a carry
    // stays below 2^60.
    for (std::int32_t exponent = biased_exponent - 1075; exponent > 0; exponent -= 29) {
        const std::int32_t step = exponent < 29 ? exponent : 29;
        std::uint64_t carry = 0;
        for (std::size_t k = 0; k < used; ++k) {
            const std::uint64_t product = (limbs[k] << step) + carry;
            limbs[k] = product % LIMB;
            carry = product / LIMB;
        }
        if (carry != 0) {
            limbs[used++] = carry;
        }
    }

    // The top limb without leading zeros, every other one with nine digits.
    char top[9];
    std::size_t top_digits = 0;
    for (std::uint64_t value = limbs[used - 1]; value != 0; value /= 10) {
        top[8 - top_digits++] = static_cast<char>('0' + value % 10);
    }
    std::memcpy(out, top + 9 - top_digits, top_digits);
    out += top_digits;
    for (std::size_t k = used - 1; k-- > 0;) {
        std::uint64_t value = limbs[k];
        for (std::size_t digit = 9; digit-- > 0;) {
            out[digit] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        out += 9;
    }
    const std::string_view no_decimals = ".0000000000";
    return static_cast<std::size_t>(std::copy(no_decimals.begin(), no_decimals.end(), out) - text);
}

}  // namespace

std::size_t format_real(double value, char* text)
{
    const std::uint64_t bits = double_bits(value);
    std::size_t length = 0;
    if (format_common(bits, text, length)) {
        return length;
    }
    return format_rare(bits, text);
}
