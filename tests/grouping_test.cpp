// The balanced groups of a decimal text: each entry within the size the
// error bound of -q assumes, and the groups worth exactly the text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bignum/group_size.h"
#include "bignum/grouping.h"

namespace {

// A digit, then `count` copies of another: built by appending, as g++ 12
// warns (-Wrestrict, wrongly) of a literal added to a std::string.
std::string led(char first, std::size_t count, char rest)
{
    std::string text(1, first);
    text.append(count, rest);
    return text;
}

// sum entry[i] * 10^(K i) as decimal text without leading zeros, worked out
// digit by digit: each entry added at decimal place K i, then carried with
// floor division so that negative entries borrow from the places above.
// Empty when the sum is negative.
std::string recomposed(const std::vector<double>& entries, int group)
{
    const std::size_t k = static_cast<std::size_t>(group);
    std::vector<std::int64_t> places(k * entries.size() + 12, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        places[k * i] += static_cast<std::int64_t>(entries[i]);
    }
    std::int64_t carry = 0;
    std::string reversed;
    for (const std::int64_t place : places) {
        const std::int64_t sum = place + carry;
        std::int64_t digit = sum % 10;
        if (digit < 0) {
            digit += 10;
        }
        carry = (sum - digit) / 10;
        reversed.push_back(static_cast<char>('0' + digit));
    }
    if (carry != 0) {
        return {};
    }
    while (reversed.size() > 1 && reversed.back() == '0') {
        reversed.pop_back();
    }
    return {reversed.rbegin(), reversed.rend()};
}

// Texts at the balancing threshold for group size K: all nines, fives and
// fours (a group just above, at and below half of 10^K with or without the
// borrow from below), 50..0 and 49..9 repeated (the threshold hit exactly,
// the second only with the borrow), and random digits, at lengths on both
// sides of multiples of K.
std::vector<std::string> edge_texts(int group)
{
    const auto k = static_cast<std::size_t>(group);
    const std::string half_group = led('5', k - 1, '0');
    const std::string below_half = led('4', k - 1, '9');
    std::mt19937_64 rng(static_cast<std::uint64_t>(group));
    std::vector<std::string> texts = {"0", "1", "5", half_group, below_half + "9"};
    for (std::size_t length = 1; length <= 4 * k + 1; ++length) {
        texts.emplace_back(length, '9');
        texts.emplace_back(length, '5');
        texts.emplace_back(length, '4');
        texts.push_back(led('5', length - 1, '0'));
        texts.push_back(led('4', length - 1, '9'));
    }
    // Whole groups at half of 10^K, one above it, and one below it, repeated;
    // a group of nines below brings each group the borrow.
    const std::string above_half = led('5', k - 2, '0') + "1";
    for (const std::size_t repeats : {1U, 2U, 5U}) {
        std::string at_half;
        std::string above;
        std::string below;
        for (std::size_t r = 0; r < repeats; ++r) {
            at_half += half_group;
            above += above_half;
            below += below_half;
        }
        for (const std::string& groups : {at_half, above, below}) {
            texts.push_back(groups);
            texts.push_back(groups + std::string(k, '9'));
            texts.push_back(led('1', k - 1, '0') + groups + std::string(k, '9'));
        }
    }
    for (const std::size_t length : {k - 1, k, k + 1, 3 * k - 1, 3 * k, 3 * k + 1, 97 * k}) {
        for (int sample = 0; sample < 3; ++sample) {
            std::string digits(1, static_cast<char>('1' + rng() % 9));
            for (std::size_t i = 1; i < length; ++i) {
                digits.push_back(static_cast<char>('0' + rng() % 10));
            }
            texts.push_back(digits);
        }
    }
    return texts;
}

TEST(Grouping, BalancedEntriesStayWithinTheBoundAndRecomposeTheText)
{
    for (const int group : {2, 3, 4}) {
        // The size the error bound of -q assumes of every entry: 10^K / 2.
        const double largest = static_cast<double>(power_of_ten_constant(group)) / 2.0;
        for (const std::string& text : edge_texts(group)) {
            // The groups, the borrow out of the top one and spare zeros.
            const std::size_t length = text.size() / static_cast<std::size_t>(group) + 4;
            std::vector<double> entries(length, -1.0);
            group_digits(text, group, length, entries.data());
            for (std::size_t i = 0; i < length; ++i) {
                EXPECT_EQ(entries[i], std::trunc(entries[i])) << "K=" << group << " " << text;
                EXPECT_LE(std::fabs(entries[i]), largest)
                    << "K=" << group << " " << text << " entry " << i;
            }
            EXPECT_EQ(recomposed(entries, group), text) << "K=" << group;
        }
    }
}

}  // namespace
