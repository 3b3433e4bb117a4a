#pragma once

// Schoolbook multiplication of two operands, worked out from their decimal
// text: the reference the computed coefficients and products are checked
// against.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Decimal digits, least significant first, of a decimal text.
inline std::vector<std::int64_t> decimal_digits(const std::string& text)
{
    std::vector<std::int64_t> digits;
    digits.reserve(text.size());
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        digits.push_back(*it - '0');
    }
    return digits;
}

// sum_{i+j=k} d1_i * d2_j for k from 0 to n-1: coefficient k of the product
// polynomial, without carries. n must exceed the highest index i + j.
inline std::vector<std::int64_t> schoolbook_convolution(const std::string& m1,
                                                        const std::string& m2, std::int32_t n)
{
    const std::vector<std::int64_t> d1 = decimal_digits(m1);
    const std::vector<std::int64_t> d2 = decimal_digits(m2);
    std::vector<std::int64_t> sums(static_cast<std::size_t>(n), 0);
    for (std::size_t i = 0; i < d1.size(); ++i) {
        for (std::size_t j = 0; j < d2.size(); ++j) {
            sums.at(i + j) += d1[i] * d2[j];
        }
    }
    return sums;
}

// m1 * m2 as decimal text without leading zeros: the convolution, carried.
inline std::string schoolbook_product(const std::string& m1, const std::string& m2)
{
    const auto places = static_cast<std::int32_t>(m1.size() + m2.size());
    std::string reversed;
    std::int64_t carry = 0;
    for (const std::int64_t sum : schoolbook_convolution(m1, m2, places)) {
        reversed.push_back(static_cast<char>('0' + (sum + carry) % 10));
        carry = (sum + carry) / 10;
    }
    while (reversed.size() > 1 && reversed.back() == '0') {
        reversed.pop_back();
    }
    return {reversed.rbegin(), reversed.rend()};
}
