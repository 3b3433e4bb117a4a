#include "digits/digits.h"

void split_digits(std::uint32_t value, DigitVector& digits, std::int32_t& padded_length)
{
    // The power of ten runs one digit past the operand: 10^10 for a ten-digit
    // value, which does not fit 32 bits (and would wrap around to a value the
    // loop never passes), so it is kept in 64 bits.
    std::uint64_t power = 10;
    std::int32_t count = 1;
    while (value / power != 0) {
        power *= 10;
        ++count;
    }

    padded_length = 2;
    while (padded_length < count) {
        padded_length *= 2;
    }
    for (std::int32_t j = 0; j < padded_length; ++j) {
        digits[static_cast<std::size_t>(j)] = 0;
    }

    // Most significant digit first, each into its place by weight.
    std::uint64_t rest = value;
    for (power /= 10; count > 0; power /= 10, --count) {
        const std::uint64_t digit = rest / power;
        digits[static_cast<std::size_t>(count - 1)] = static_cast<std::int32_t>(digit);
        rest -= digit * power;
    }
}
