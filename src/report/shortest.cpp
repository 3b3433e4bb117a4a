#include "report/shortest.h"

#include <array>
#include <cstdint>

#include "run/natural.h"
#include "transform/double_bits.h"

namespace {

// A double's decimal expansion has at most 767 significant digits (the
// smallest subnormal, 2^-1074, has 751), and at most 309 integer digits.
constexpr std::size_t EXPANSION_CAPACITY = 800;

std::size_t at(int index)
{
    return static_cast<std::size_t>(index);
}

// value = significand * 2^power, exactly.
struct Binary {
    std::uint64_t significand;
    int power;
};

// The exact decimal digits of K * 2^power: the number is
// digits * 10^exponent, the digits most significant first, no leading zero.
struct Expansion {
    std::array<char, EXPANSION_CAPACITY> digits;
    int count = 0;
    int exponent = 0;
};

Natural natural_of(std::uint64_t value)
{
    Natural number;
    number.multiply_add(1U, static_cast<std::uint32_t>(value >> 32U));
    number.multiply_by_power(2, 32);
    number.multiply_add(1U, static_cast<std::uint32_t>(value & 0xFFFFFFFFU));
    return number;
}

void expand(Binary x, Expansion& expansion)
{
    // K * 2^p with p < 0 is K * 5^-p / 10^-p.
    Natural number = natural_of(x.significand);
    if (x.power < 0) {
        number.multiply_by_power(5, -x.power);
        expansion.exponent = x.power;
    } else {
        number.multiply_by_power(2, x.power);
        expansion.exponent = 0;
    }
    // Nine digits at a time, least significant first, then reversed.
    std::array<char, EXPANSION_CAPACITY> reversed;
    int count = 0;
    while (!number.is_zero()) {
        std::uint32_t chunk = number.divide(1000000000U);
        for (int i = 0; i < 9; ++i, chunk /= 10) {
            reversed[at(count++)] = static_cast<char>('0' + chunk % 10);
        }
    }
    while (count > 1 && reversed[at(count - 1)] == '0') {
        --count;
    }
    expansion.count = count;
    for (int i = 0; i < count; ++i) {
        expansion.digits[at(i)] = reversed[at(count - 1 - i)];
    }
}

// Compares C * 10^exponent with K * 2^power: -1, 0 or 1.
int compare(std::uint64_t c, int exponent, Binary x)
{
    Natural left = natural_of(c);
    Natural right = natural_of(x.significand);
    if (exponent >= 0) {
        left.multiply_by_power(10, exponent);
    } else {
        right.multiply_by_power(10, -exponent);
    }
    if (x.power >= 0) {
        right.multiply_by_power(2, x.power);
    } else {
        left.multiply_by_power(2, -x.power);
    }
    return left.compare(right);
}

// The p-digit decimal nearest to the expansion (ties to an even last digit),
// as C * 10^exponent.
void round_to(const Expansion& expansion, int p, std::uint64_t& c, int& exponent)
{
    c = 0;
    for (int i = 0; i < p; ++i) {
        c = c * 10 +
            static_cast<std::uint64_t>(i < expansion.count ? expansion.digits[at(i)] - '0' : 0);
    }
    exponent = expansion.exponent + expansion.count - p;
    if (p < expansion.count) {
        const int next = expansion.digits[at(p)] - '0';
        bool rest = false;
        for (int i = p + 1; i < expansion.count && !rest; ++i) {
            rest = expansion.digits[at(i)] != '0';
        }
        if (next > 5 || (next == 5 && (rest || c % 2 == 1))) {
            ++c;
        }
    }
}

// A double and the midpoints to its neighbours: the decimals strictly
// between them read back as it, and those on them too if its significand
// is even.
struct Bounds {
    Binary x;
    Binary low;
    Binary high;
    bool even;
};

bool reads_back(std::uint64_t c, int exponent, const Bounds& bounds)
{
    const int above_low = compare(c, exponent, bounds.low);
    const int below_high = compare(c, exponent, bounds.high);
    return (above_low > 0 || (above_low == 0 && bounds.even)) &&
           (below_high < 0 || (below_high == 0 && bounds.even));
}

// Whether a decimal of p significant digits reads back as the double, and
// the nearest such one as C * 10^exponent. Only the p-digit decimals next
// below and next above the double can, and the nearer is tried first; the
// other one matters below a power of two, where the double's interval is
// narrower on the lower side.
bool pick(const Expansion& expansion, int p, const Bounds& bounds, std::uint64_t& c, int& exponent)
{
    round_to(expansion, p, c, exponent);
    if (reads_back(c, exponent, bounds)) {
        return true;
    }
    const int side = compare(c, exponent, bounds.x);
    const std::uint64_t other = side < 0 ? c + 1 : c - 1;
    if (reads_back(other, exponent, bounds)) {
        c = other;
        return true;
    }
    return false;
}

std::size_t put_digits(std::uint64_t c, char* text)
{
    std::array<char, 20> reversed;
    std::size_t count = 0;
    for (; c != 0; c /= 10) {
        reversed[count++] = static_cast<char>('0' + c % 10);
    }
    for (std::size_t i = 0; i < count; ++i) {
        text[i] = reversed[count - 1 - i];
    }
    return count;
}

}  // namespace

std::size_t format_shortest(double value, char* text)
{
    const auto bits = double_bits(value);
    std::size_t length = 0;
    if ((bits >> 63U) != 0) {
        text[length++] = '-';
    }
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
    const auto biased = static_cast<int>((bits >> 52U) & 0x7FFU);
    if (biased == 0 && fraction == 0) {
        text[length++] = '0';
        return length;
    }
    // |value| = m * 2^q; the doubles beside it are m +- 1 units of 2^q away,
    // except below a power of two, where the next one down is half as far.
    const Binary x = biased == 0 ? Binary{fraction, -1074}
                                 : Binary{fraction | (std::uint64_t{1} << 52U), biased - 1075};
    const bool even = x.significand % 2 == 0;
    const Binary high{2 * x.significand + 1, x.power - 1};
    const Binary low = (x.significand == (std::uint64_t{1} << 52U) && biased > 1)
                           ? Binary{4 * x.significand - 1, x.power - 2}
                           : Binary{2 * x.significand - 1, x.power - 1};

    Expansion expansion;
    expand(x, expansion);

    // Some p-digit decimal reads back for every p from some p on (17
    // always suffice): find the least by bisection.
    const Bounds bounds{x, low, high, even};
    int fewest = 1;
    int most = 17;
    std::uint64_t c = 0;
    int exponent = 0;
    while (fewest < most) {
        const int p = (fewest + most) / 2;
        if (pick(expansion, p, bounds, c, exponent)) {
            most = p;
        } else {
            fewest = p + 1;
        }
    }
    pick(expansion, fewest, bounds, c, exponent);
    for (; c % 10 == 0; c /= 10) {
        ++exponent;
    }

    std::array<char, 20> digits{};
    const auto count = static_cast<int>(put_digits(c, digits.data()));
    // value = d.ddd * 10^scientific.
    const int scientific = exponent + count - 1;
    if (scientific >= 21 || scientific < -6) {
        text[length++] = digits[0];
        if (count > 1) {
            text[length++] = '.';
            for (int i = 1; i < count; ++i) {
                text[length++] = digits[at(i)];
            }
        }
        text[length++] = 'e';
        text[length++] = scientific < 0 ? '-' : '+';
        std::array<char, 20> power;
        const std::size_t power_count = put_digits(
            static_cast<std::uint64_t>(scientific < 0 ? -scientific : scientific), power.data());
        for (std::size_t i = 0; i < power_count; ++i) {
            text[length++] = power[i];
        }
    } else if (scientific >= 0) {
        // Integer digits, then the rest after a point if there is any.
        for (int i = 0; i <= scientific || i < count; ++i) {
            if (i == scientific + 1) {
                text[length++] = '.';
            }
            text[length++] = i < count ? digits[at(i)] : '0';
        }
    } else {
        text[length++] = '0';
        text[length++] = '.';
        for (int i = -1; i > scientific; --i) {
            text[length++] = '0';
        }
        for (int i = 0; i < count; ++i) {
            text[length++] = digits[at(i)];
        }
    }
    return length;
}
