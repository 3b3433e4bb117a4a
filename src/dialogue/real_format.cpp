#include "dialogue/real_format.h"

#include <charconv>
#include <cmath>

std::size_t format_real(double value, char* text)
{
    // to_chars writes the "-" of a set sign bit itself (also for -0.0 and for
    // negatives that round to zero), so only the "+" is left to add.
    char* first = text;
    if (!std::signbit(value)) {
        *first++ = '+';
    }
    const std::to_chars_result result =
        std::to_chars(first, text + REAL_TEXT_CAPACITY, value, std::chars_format::fixed, 10);
    return static_cast<std::size_t>(result.ptr - text);
}
