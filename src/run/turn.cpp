#include "run/turn.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "run/natural.h"
#include "transform/double_bits.h"
#include "transform/transform.h"

namespace {

// Significant digits kept of the text; the rest only count as zero or not.
// A midpoint between two doubles from 10^-7 to 10 is a multiple of 2^-78,
// so it has no decimal digit below 10^-78, while a value from 10^-7 on keeps
// its digits down to 10^-106: no midpoint lies strictly between the kept
// digits and the kept digits plus one unit of the last, and a value whose
// kept digits equal a midpoint lies above it exactly when a dropped digit is
// not zero.
constexpr int KEPT_DIGITS = 100;

// The text's value, D * 10^exponent with D the kept digits, and whether a
// dropped digit is not zero. The exponent counts every position of the text
// (the point, leading zeros, digits beyond the kept ones) and the written
// exponent, so it is a 64-bit count: a text in memory has fewer than 2^56
// bytes (no platform addresses more), so even ten times its length fits.
struct Decimal {
    std::array<char, KEPT_DIGITS> digits{};
    int count = 0;
    std::int64_t exponent = 0;
    bool dropped_nonzero = false;
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool read_decimal(std::string_view text, Decimal& decimal)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    bool any_digit = false;
    bool after_point = false;
    std::int64_t shift = 0;  // digits before the point not kept, less digits kept after it
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !after_point) {
            after_point = true;
            continue;
        }
        if (!is_digit(c)) {
            break;
        }
        any_digit = true;
        if (decimal.count == 0 && c == '0') {
            shift -= after_point ? 1 : 0;  // a leading zero after the point
        } else if (decimal.count < KEPT_DIGITS) {
            decimal.digits[static_cast<std::size_t>(decimal.count++)] = c;
            shift -= after_point ? 1 : 0;
        } else {
            decimal.dropped_nonzero = decimal.dropped_nonzero || c != '0';
            shift += after_point ? 0 : 1;
        }
    }
    if (!any_digit) {
        return false;
    }
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        if (i == text.size()) {
            return false;
        }
        // |shift| is at most the length of the text, and a value in range
        // has its leading digit at 10^-7 to 10^0 with at most KEPT_DIGITS
        // kept digits. So a written exponent beyond the text's length plus
        // KEPT_DIGITS + 8 puts the value out of range whatever the digits
        // are, and larger ones need not be told apart: counting stops there,
        // at a bound that grows with the text and so never cuts short an
        // exponent that the digits could offset.
        const auto beyond = static_cast<std::int64_t>(text.size()) + KEPT_DIGITS + 8;
        for (; i < text.size() && is_digit(text[i]); ++i) {
            if (exponent <= beyond) {
                exponent = exponent * 10 + (text[i] - '0');
            }
        }
        exponent = negative ? -exponent : exponent;
    }
    decimal.exponent = shift + exponent;
    return i == text.size();
}

// Compares the decimal with K * 2^power (K odd, power < 0): -1, 0 or 1.
int compare_with(const Decimal& decimal, std::uint64_t odd, int power)
{
    // D * 2^-power against K * 10^-exponent, both integers (exponent <= 0
    // in range: a value below 10 has no digit at 10^1 or above).
    Natural left;
    for (int k = 0; k < decimal.count; ++k) {
        left.multiply_add(
            10U, static_cast<std::uint32_t>(decimal.digits[static_cast<std::size_t>(k)] - '0'));
    }
    left.multiply_by_power(2, -power);
    Natural right;
    right.multiply_add(1U, static_cast<std::uint32_t>(odd >> 32U));
    right.multiply_by_power(2, 32);
    right.multiply_add(1U, static_cast<std::uint32_t>(odd & 0xFFFFFFFFU));
    right.multiply_by_power(10, static_cast<int>(-decimal.exponent));
    const int order = left.compare(right);
    return order == 0 && decimal.dropped_nonzero ? 1 : order;
}

}  // namespace

bool parse_turn(std::string_view text, double& value)
{
    Decimal decimal;
    if (!read_decimal(text, decimal) || decimal.count == 0) {
        return false;
    }
    // The leading digit's place: the value lies in [10^lead, 10^(lead+1)).
    const std::int64_t wide_lead = decimal.exponent + decimal.count - 1;
    if (wide_lead > 0 || wide_lead < -7) {
        return false;  // 10 or more, or below 10^-7
    }
    const auto lead = static_cast<int>(wide_lead);

    // A first guess within a few units in the last place: up to 19 digits
    // as an integer, scaled by a power of ten, each step rounded.
    std::uint64_t leading = 0;
    const int used = decimal.count < 19 ? decimal.count : 19;
    for (int k = 0; k < used; ++k) {
        leading = leading * 10 +
                  static_cast<std::uint64_t>(decimal.digits[static_cast<std::size_t>(k)] - '0');
    }
    // 10^0 to 10^22 are exact doubles; the divisor here is at most 10^25.
    double guess = static_cast<double>(leading);
    for (int k = used - 1 - lead; k > 0; k -= 22) {
        double power = 1.0;
        for (int i = 0; i < (k < 22 ? k : 22); ++i) {
            power = power * 10.0;
        }
        guess = guess / power;
    }

    // Then the nearest double, by exact comparison with the midpoints to
    // the neighbours: guess = m * 2^q with m from 2^52 to 2^53 - 1.
    for (;;) {
        const auto bits = double_bits(guess);
        const std::uint64_t m =
            (bits & ((std::uint64_t{1} << 52U) - 1)) | (std::uint64_t{1} << 52U);
        const int q = static_cast<int>(bits >> 52U) - 1075;
        const bool odd = (m & 1U) != 0;
        const int above = compare_with(decimal, 2 * m + 1, q - 1);
        if (above > 0 || (above == 0 && odd)) {
            guess = double_from_bits(bits + 1);
            continue;
        }
        // Below a power of two the next double down is half as far away.
        const bool power_of_two = m == (std::uint64_t{1} << 52U);
        const int below = power_of_two ? compare_with(decimal, 4 * m - 1, q - 2)
                                       : compare_with(decimal, 2 * m - 1, q - 1);
        if (below < 0 || (below == 0 && odd)) {
            guess = double_from_bits(bits - 1);
            continue;
        }
        break;
    }
    if (guess < TWO_PI_MINIMUM || guess > TWO_PI_LIMIT) {
        return false;
    }
    value = guess;
    return true;
}
