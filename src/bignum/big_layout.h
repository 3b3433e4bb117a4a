#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "bignum/long_fft.h"

// The memory of one product of N = 2^log2_length points, in doubles from
// its start, and what takes each place as the product goes on:
//
//     0        2N              4N                      doubles
//     |  y     |  x            |  the long FFT's tables |
//     | groups |  digits ...............................|
//
// y and x (second and first operand) each 2N doubles, N real parts then N
// imaginary ones. The transforms leave the 2N coefficients in x; the
// carries write the product's groups (uint32) where y was, then its decimal
// digits from x's start on, over x and the tables, all read for the last
// time by then. big_layout_fits proves below, for every N, that both fit.
struct BigLayout {
    std::size_t length = 0;   // N
    std::size_t second = 0;   // y
    std::size_t first = 0;    // x
    std::size_t tables = 0;   // long_fft_in's memory
    std::size_t doubles = 0;  // in all
    std::size_t values = 0;   // the product's groups, over y
    std::size_t digits = 0;   // the product's decimal digits, over x and the tables
};

constexpr BigLayout big_layout(int log2_length)
{
    BigLayout layout;
    layout.length = std::size_t{1} << log2_length;
    layout.second = 0;
    layout.first = 2 * layout.length;
    layout.tables = 4 * layout.length;
    layout.doubles = layout.tables + long_fft_table_doubles(log2_length);
    layout.values = layout.second;
    layout.digits = layout.first;
    return layout;
}

// The groups the carries may write: the 2N coefficients and two more, as
// the carry out of the top runs on (the product has at most groups1 +
// groups2 <= 2N + 1 groups; the carries stop with too_long past 2N + 1).
constexpr std::size_t big_value_capacity(const BigLayout& layout)
{
    return 2 * layout.length + 2;
}

// The decimal digits of a product: K digits a group, at most 9 (2N + 2),
// and one byte more for the line end that the caller may add.
constexpr std::size_t big_digit_capacity(const BigLayout& layout)
{
    return 9 * (2 * layout.length + 2) + 1;
}

// The groups fit y's 2N doubles, and the digits the rest from x's start:
// 8N + 8 bytes <= 16N, and 18N + 19 bytes <= 8 (2N + table doubles), the
// tables being more than N + 2 doubles.
constexpr bool big_layout_fits(int log2_length)
{
    const BigLayout layout = big_layout(log2_length);
    return big_value_capacity(layout) * sizeof(std::uint32_t) <=
               (layout.first - layout.values) * sizeof(double) &&
           big_digit_capacity(layout) <= (layout.doubles - layout.digits) * sizeof(double);
}

// Every N up to 2^30, or to where 64 N bytes no longer count in a size_t
// (a 32-bit one has no memory for such N anyway).
constexpr bool big_layout_fits_every_length()
{
    for (int log2_length = 1;
         log2_length <= 30 && log2_length + 6 < std::numeric_limits<std::size_t>::digits;
         ++log2_length) {
        if (!big_layout_fits(log2_length)) {
            return false;
        }
    }
    return true;
}
static_assert(big_layout_fits_every_length(), "the product's groups and digits fit its memory");
