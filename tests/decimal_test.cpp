// The program's own decimal conversions against the C++ and C libraries:
// format_shortest against std::to_chars (shortest round trip), parse_turn
// against strtod (correctly rounded in the GNU C library).

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "report/shortest.h"
#include "run/turn.h"
#include "transform/transform.h"

namespace {

std::string shortest(double value)
{
    std::array<char, SHORTEST_TEXT_CAPACITY> text;
    return {text.data(), format_shortest(value, text.data())};
}

// The significant digits and the power of ten of the first one, as a
// number text gives them ("0.00125" and "1.25e-3" both give "125", -3).
std::pair<std::string, int> digits_and_power(const std::string& text)
{
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    int power = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    std::string digits;
    int point = -1;
    for (const char c : mantissa) {
        if (c == '.') {
            point = static_cast<int>(digits.size());
        } else if (c != '-') {
            digits.push_back(c);
        }
    }
    if (point < 0) {
        point = static_cast<int>(digits.size());
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return {"0", 0};
    }
    power += point - 1 - static_cast<int>(first);
    digits = digits.substr(first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, power};
}

void expect_like_to_chars(double value)
{
    const std::string written = shortest(value);
    std::array<char, 64> reference;
    // Scientific: in fixed notation to_chars keeps every integer digit.
    const auto result = std::to_chars(reference.data(), reference.data() + reference.size(), value,
                                      std::chars_format::scientific);
    const std::string expected(reference.data(), result.ptr);
    EXPECT_EQ(digits_and_power(written), digits_and_power(expected)) << written << " " << expected;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(written.c_str(), nullptr)),
              std::bit_cast<std::uint64_t>(value))
        << written;
    EXPECT_LE(written.size(), SHORTEST_TEXT_CAPACITY);
}

TEST(FormatShortest, WritesAsJavaScriptDoes)
{
    const struct {
        double value;
        const char* text;
    } table[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-0.25, "-0.25"},
        {6.28318, "6.28318"},
        {0.1, "0.1"},
        {123456.0, "123456"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {0.000001, "0.000001"},
        {-3.9803846904673455e-06, "-0.0000039803846904673455"},
        {1e-7, "1e-7"},
        {2.5e-7, "2.5e-7"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {9007199254740993.0, "9007199254740992"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(shortest(row.value), row.text);
    }
}

TEST(FormatShortest, RandomBitsOfEveryExponentMatchToChars)
{
    std::mt19937_64 random(0x5407'7e57);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>((random() & ~(std::uint64_t{0x7FF} << 52U)) |
                                                   (std::uint64_t{random() % 0x7FF} << 52U));
        expect_like_to_chars(value);
    }
    // Powers of two, where the next double down is nearer, and their neighbours.
    for (int power = -1074; power <= 1023; ++power) {
        const double value = std::ldexp(1.0, power);
        expect_like_to_chars(value);
        expect_like_to_chars(std::nextafter(value, 0.0));
    }
}

TEST(ParseTurn, ReadsDecimalNumbersInRangeAndNothingElse)
{
    const struct {
        const char* text;
        bool valid;
        double value;
    } table[] = {
        {"6.28318", true, 6.28318},
        {"+6.28318", true, 6.28318},
        {"628318e-5", true, 6.28318},
        {"0.0628318E+2", true, 6.28318},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"8", true, 8.0},
        {"8.0000000000000001", true, 8.0},  // rounds to 8
        {"0.000001", true, 0.000001},
        {"000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000006.5",
         true, 6.5},
        {"8.000000000000002", false, 0},
        {"0.00000099", false, 0},
        {"1e-310", false, 0},
        {"10", false, 0},
        {"0", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"+", false, 0},
        {"-1", false, 0},
        {"6e", false, 0},
        {"6e+", false, 0},
        {"6.2.8", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"0x1p2", false, 0},
        {" 6", false, 0},
        {"6 ", false, 0},
        {"6,28", false, 0},
        {"1e99999999999999999999", false, 0},
    };
    for (const auto& row : table) {
        double value = -1.0;
        EXPECT_EQ(parse_turn(row.text, value), row.valid) << row.text;
        EXPECT_EQ(value, row.valid ? row.value : -1.0) << row.text;
    }
}

TEST(ParseTurn, RandomDecimalsRoundLikeStrtod)
{
    std::mt19937_64 random(0x7e57'2b1);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 130);
    std::uniform_int_distribution<int> scale(-8, 1);
    for (int i = 0; i < 20000; ++i) {
        std::string text = "0.";
        for (int n = length(random); n > 0; --n) {
            text.push_back(static_cast<char>('0' + digit(random)));
        }
        text += 'e';
        text += std::to_string(scale(random));
        const double expected = std::strtod(text.c_str(), nullptr);
        double value = -1.0;
        const bool in_range = expected >= TWO_PI_MINIMUM && expected <= TWO_PI_LIMIT;
        ASSERT_EQ(parse_turn(text, value), in_range) << text;
        if (in_range) {
            EXPECT_EQ(value, expected) << text;
        }
    }
}

TEST(ParseTurn, MidpointsBetweenDoublesRoundToEvenUnlessADigitFollows)
{
    // Each double x in range and the midpoint to the next one up, written out
    // exactly (a multiple of 2^-78 has at most 78 decimals).
    std::mt19937_64 random(0x3141'5926);
    std::uniform_real_distribution<double> any(TWO_PI_MINIMUM, TWO_PI_LIMIT);
    for (int i = 0; i < 2000; ++i) {
        const double x = i == 0 ? 1.0 : any(random);
        const double next = std::nextafter(x, 10.0);
        const std::string midpoint = [&] {
            std::array<char, 200> a;
            std::array<char, 200> b;
            const auto a_end =
                std::to_chars(a.data(), a.data() + a.size(), x, std::chars_format::fixed, 100);
            const auto b_end = std::to_chars(b.data(), b.data() + b.size(), (next - x) / 2,
                                             std::chars_format::fixed, 100);
            // Decimal addition of two fixed texts with 100 decimals each.
            std::string left(a.data(), a_end.ptr);
            std::string right(b.data(), b_end.ptr);
            while (right.size() < left.size()) {
                right.insert(right.begin(), '0');
            }
            std::string sum(left.size(), '0');
            int carry = 0;
            for (std::size_t k = left.size(); k-- > 0;) {
                if (left[k] == '.') {
                    sum[k] = '.';
                    continue;
                }
                const int d = (left[k] - '0') + (right[k] - '0') + carry;
                sum[k] = static_cast<char>('0' + d % 10);
                carry = d / 10;
            }
            if (carry != 0) {
                sum.insert(sum.begin(), '1');
            }
            return sum;
        }();
        const double even = (std::bit_cast<std::uint64_t>(x) % 2 == 0) ? x : next;
        double value = 0.0;
        ASSERT_TRUE(parse_turn(midpoint, value)) << midpoint;
        EXPECT_EQ(value, even) << midpoint;
        ASSERT_TRUE(parse_turn(midpoint + "0000001", value)) << midpoint;
        EXPECT_EQ(value, next) << midpoint;
    }
}

// The edges where a reading that is nearly right goes wrong: the range check
// made on the text instead of the double it rounds to, the midpoint below a
// power of two (half as far as the one above), and a scale counted with a
// cap. The expected doubles are Python's float() of the same texts.
TEST(ParseTurn, EdgesOfRangeBinadeAndScale)
{
    // The midpoint between TWO_PI_MINIMUM (0x1.0c6f7a0b5ed8dp-20, below
    // 10^-6) and the double below it, exactly.
    const std::string minimum_midpoint =
        "0.0000009999999999999998488689934190987163020736261387355625629425048828125";
    // 2 - 2^-53, the midpoint between 2 and the double below it.
    const std::string two_midpoint = "1.99999999999999988897769753748434595763683319091796875";
    const std::string zeros(99999, '0');
    const std::string many_zeros(199999, '0');
    const struct {
        std::string text;
        bool valid;
        double value;
    } table[] = {
        // Below 10^-6 and below the smallest turn, yet nearest to it.
        {minimum_midpoint + "0000001", true, TWO_PI_MINIMUM},
        {"9.99999999999999848868993419098716302073626138735562562942504882812500001e-7", true,
         TWO_PI_MINIMUM},
        // The midpoint itself rounds to the even double below: refused.
        {minimum_midpoint, false, 0},
        {"0.00000099999999999999984", false, 0},
        // Just below 2 and 1: the nearest double is in the binade below.
        {two_midpoint, true, 2.0},
        {two_midpoint + "000000000000000000001", true, 2.0},
        {"1.999999999999999888977697537484345957636833190917968749", true, 0x1.fffffffffffffp+0},
        {"1.99999999999999988", true, 0x1.fffffffffffffp+0},
        {"0.99999999999999994448884876874217297882", true, 0x1.0p+0},
        {"0.99999999999999994448", true, 0x1.fffffffffffffp-1},
        {"7.9999999999999995559107901499373838305473327636718750001", true, 8.0},
        {"7.99999999999999955591079014993738383054733276367187499", true, 0x1.fffffffffffffp+2},
        // About 100 KB whose written exponent and position of the first
        // digit cancel, on both sides of the point.
        {"0." + zeros + "6e100000", true, 6.0},
        {"6" + zeros + "e-99999", true, 6.0},
        {"6" + zeros + ".e-99999", true, 6.0},
        {"0." + many_zeros + "628318e200000", true, 6.28318},
        {"0." + many_zeros + "6e200000", true, 6.0},
        {"6" + many_zeros + "e-199999", true, 6.0},
        // The written exponent far beyond what the digits can offset.
        {"0." + zeros + "6e1000000", false, 0},
        {"6" + zeros + "e-1000000", false, 0},
        {"6e" + zeros, true, 6.0},
        {"6e1" + zeros, false, 0},
        {"0." + zeros + "6e+0" + zeros + "100000", true, 6.0},
        {"6e-1" + zeros, false, 0},
        {"0." + zeros + "0e" + zeros + "1", false, 0},
    };
    for (const auto& row : table) {
        double value = -1.0;
        const std::string shown =
            row.text.substr(0, 80) + "... (" + std::to_string(row.text.size()) + " bytes)";
        EXPECT_EQ(parse_turn(row.text, value), row.valid) << shown;
        EXPECT_EQ(value, row.valid ? row.value : -1.0) << shown;
    }
}

}  // namespace
