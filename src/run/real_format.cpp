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

// "00", "01", ..., "99": digits are written two at a time.
constexpr auto DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes whole (below 2^53) without leading zeros and returns the end.
char* put_whole(std::uint64_t whole, char* out)
{
    if (whole < 10) {  // every root and most coefficients
        *out = static_cast<char>('0' + whole);
        return out + 1;
    }
    std::size_t count = 2;
    while (count < POWERS_OF_TEN.size() && whole >= POWERS_OF_TEN[count]) {
        ++count;
    }
    // Two digits at a time from the last; an odd count leaves one.
    char* digit = out + count;
    while (whole >= 100) {
        digit -= 2;
        std::memcpy(digit, &DIGIT_PAIRS[static_cast<std::size_t>(2 * (whole % 100))], 2);
        whole /= 100;
    }
    if (whole >= 10) {
        std::memcpy(out, &DIGIT_PAIRS[static_cast<std::size_t>(2 * whole)], 2);
    } else {
        *out = static_cast<char>('0' + whole);
    }
    return out + count;
}

// 10^10 = 5^10 * 2^10; the odd factor has 24 bits, so its product with a
// 32-bit half of a 64-bit fraction fits 64 bits: no 128-bit integer type
// (32-bit targets have none).
constexpr std::uint64_t FIVE_TO_THE_TEN = 9'765'625;

// round(fraction * 10^10 / 2^64), ties to even, for a 64-bit binary
// fraction: at most 10^10.
std::uint64_t fraction_decimals(std::uint64_t fraction)
{
    // fraction * 5^10 = top * 2^32 + (low mod 2^32), top < 2^57; the
    // quotient by 2^54 is top / 2^22.
    const std::uint64_t low = (fraction & 0xffff'ffffU) * FIVE_TO_THE_TEN;
    const std::uint64_t top = (fraction >> 32) * FIVE_TO_THE_TEN + (low >> 32);
    const std::uint64_t decimals = top >> 22;
    // Twice the remainder (22 bits), plus one if anything is set below it:
    // above 2^22 means more than half, exactly 2^22 an exact half.
    const std::uint64_t twice_rest =
        ((top & 0x3f'ffffU) << 1) | static_cast<std::uint64_t>((low & 0xffff'ffffU) != 0);
    return decimals + static_cast<std::uint64_t>(twice_rest + (decimals & 1) > (1U << 22));
}

// round(significand * 10^10 / 2^shift), ties to even, for significand <
// 2^53 and shift > 64 (a value below 2^-11, so at most about 2^21.3).
std::uint64_t small_decimals(std::uint64_t significand, std::int32_t shift)
{
    // significand * 5^10 = top * 2^32 + (low mod 2^32), top < 2^45, and the
    // quotient wanted is that over 2^(shift - 10); shifted one bit less, the
    // lowest bit kept is the half.
    const std::int32_t half_shift = shift - 43;  // 22 or more
    if (half_shift >= 45) {
        return 0;  // below a quarter of the last decimal
    }
    const std::uint64_t low = (significand & 0xffff'ffffU) * FIVE_TO_THE_TEN;
    const std::uint64_t top = (significand >> 32) * FIVE_TO_THE_TEN + (low >> 32);
    const std::uint64_t doubled = top >> half_shift;
    const std::uint64_t decimals = doubled >> 1;
    const bool below =
        (top & ((std::uint64_t{1} << half_shift) - 1)) != 0 || (low & 0xffff'ffffU) != 0;
    const bool up = (doubled & 1) != 0 && (below || (decimals & 1) != 0);
    return decimals + static_cast<std::uint64_t>(up);
}

// Whole part and ten decimals of a value below 2^53 in magnitude.
struct FixedPoint {
    std::uint64_t whole;
    std::uint64_t decimals;  // below 10^10
};

// Whole part and decimals of at most 10^10, which carry into the whole part
// (rounding up from .99999999995 or more). Only rounding up reaches 10^10,
// so only those paths pay for the check.
FixedPoint carried(std::uint64_t whole, std::uint64_t decimals)
{
    if (decimals == TEN_DECIMALS) {
        return {whole + 1, 0};
    }
    return {whole, decimals};
}

// The decimals rounded to nearest, ties to even, as the C library rounds the
// exact binary value, from exact integers. Every finite value below 2^53 in
// magnitude has exponent <= 0 once its significand is taken as a 53-bit
// integer: value = significand / 2^shift with shift >= 0 (the caller has
// checked the range).
FixedPoint exact_fixed_point(std::uint64_t bits)
{
    const auto biased_exponent = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    std::int32_t shift = 1074;  // subnormals: significand / 2^1074
    if (biased_exponent != 0) {
        significand |= std::uint64_t{1} << 52;
        shift = 1075 - biased_exponent;
    }
    // Up to shift 64 the fraction fits 64 bits after the binary point.
    if (shift == 0) {
        return {significand, 0};
    }
    if (shift < 64) {
        return carried(significand >> shift, fraction_decimals(significand << (64 - shift)));
    }
    if (shift == 64) {
        return carried(0, fraction_decimals(significand));
    }
    return {0, small_decimals(significand, shift)};  // at most about 2^21.3
}

// The same in double arithmetic, which takes a fraction of the integer work
// but decides only where the value is not within 2^-19 of a tie; returns
// false there (about one value in 2^18, and exact ties such as 1/2048).
// magnitude < 2^53. whole is exact, and so is fraction = magnitude - whole
// (for magnitude >= 1 Sterbenz's lemma applies, below 1 it is magnitude);
// scaled = fraction * 10^10 rounded is within half a unit in its last place,
// at most 2^-20, of the exact product (below 2^34), and scaled - truncated is
// exact. So if that part is more than 2^-19 from 1/2, the exact product
// rounds the same way.
bool quick_fixed_point(double magnitude, FixedPoint& fixed)
{
    constexpr double TIE_MARGIN = 0x1p-19;
    const auto whole = static_cast<std::int64_t>(magnitude);
    const double fraction = magnitude - static_cast<double>(whole);
    const double scaled = fraction * 1e10;
    const auto truncated = static_cast<std::int64_t>(scaled);
    const double beyond_half = (scaled - static_cast<double>(truncated)) - 0.5;
    if (beyond_half < -TIE_MARGIN) {
        fixed = {static_cast<std::uint64_t>(whole), static_cast<std::uint64_t>(truncated)};
        return true;
    }
    if (beyond_half > TIE_MARGIN) {
        fixed =
            carried(static_cast<std::uint64_t>(whole), static_cast<std::uint64_t>(truncated) + 1);
        return true;
    }
    return false;
}

// Writes sign, whole part, point and ten decimals; returns the length.
std::size_t put_fixed_point(bool negative, FixedPoint fixed, char* text)
{
    // ('-' is '+' + 2.)
    text[0] = static_cast<char>('+' + 2 * static_cast<int>(negative));
    char* const out = put_whole(fixed.whole, text + 1);
    // The decimals, two at a time from the last: the first two, then the
    // other eight in 32-bit arithmetic.
    *out = '.';
    const std::uint64_t first_two = fixed.decimals / 100'000'000;
    std::memcpy(out + 1, &DIGIT_PAIRS[static_cast<std::size_t>(2 * first_two)], 2);
    auto last_eight = static_cast<std::uint32_t>(fixed.decimals - first_two * 100'000'000);
    for (char* pair = out + 9; pair != out + 1; pair -= 2) {
        std::memcpy(pair, &DIGIT_PAIRS[std::size_t{2} * (last_eight % 100)], 2);
        last_eight /= 100;
    }
    return static_cast<std::size_t>(out + 11 - text);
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
    const auto bits = double_bits(value);
    // The sign bit alone chooses the sign, as printf does: -0.0 and the
    // negatives that round to zero print "-0.0000000000".
    const bool negative = (bits >> 63) != 0;
    const auto magnitude = double_from_bits(bits & ~(std::uint64_t{1} << 63));
    if (!(magnitude < 0x1p53)) {
        return format_rare(bits, text);  // also infinities and NaNs
    }
    FixedPoint fixed{};
    if (!quick_fixed_point(magnitude, fixed)) {
        fixed = exact_fixed_point(bits);
    }
    return put_fixed_point(negative, fixed, text);
}
