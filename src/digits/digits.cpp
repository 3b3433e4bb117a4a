/*
 * Turns decimal text into an operand and an operand into a zero-padded vector for the transform.
 * operand_from_decimal passes each character through append_digit, which drops leading zeros;
 * split_digits later reverses the order.
 */
#include "digits/digits.h"

#include <cstddef>

bool append_digit(char digit, Operand& operand)
{
    if (operand.count == 0 && digit == '0') {
        return true;
    }
    if (operand.count == OPERAND_DIGIT_CAPACITY) {
        return false;
    }
    operand.digits[static_cast<std::size_t>(operand.count)] = digit;
    ++operand.count;
    return true;
}

bool operand_from_decimal(std::string_view text, Operand& operand)
{
    // Collected in a local, so a refused text leaves the caller's operand as it was.
    Operand read;
    for (const char c : text) {
        if (c < '0' || c > '9' || !append_digit(c, read)) {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    operand = read;
    return true;
}

void split_digits(const Operand& operand, DigitVector& digits, std::int32_t& padded_length)
{
    const std::int32_t count = operand.count;
    padded_length = 2;
    // A count of 5 goes through 2 and 4 to 8; zero, with count 0, keeps length 2.
    while (padded_length < count) {
        padded_length *= 2;
    }
    // The text runs from the most significant digit, entry count-1, down.
    for (std::int32_t j = 0; j < count; ++j) {
        digits[static_cast<std::size_t>(j)] =
            operand.digits[static_cast<std::size_t>(count - 1 - j)] - '0';
    }
    for (std::int32_t j = count; j < padded_length; ++j) {
        digits[static_cast<std::size_t>(j)] = 0;
    }
}
