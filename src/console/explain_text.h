#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The numbers of -q --explain as its lines show them, written into a buffer
// of the caller's: integers, three decimals, "%.3e"-like figures, and the
// bound where it is compared with 1/2.

// The --explain lines, in a buffer of their own. Numbers are formatted
// here rather than by snprintf, which the program does not import
// otherwise: every imported function costs each run its binding.
template <std::size_t CAPACITY>
class ExplainText {
public:
    ExplainText& text(std::string_view part)
    {
        for (const char c : part) {
            if (used_ < CAPACITY) {
                text_[used_++] = c;
            }
        }
        return *this;
    }

    ExplainText& number(std::uint64_t value)
    {
        char digits[20];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) {
            const char digit[1] = {digits[--count]};
            text(std::string_view(digit, 1));
        }
        return *this;
    }

    // value >= 0 with three decimals, rounded.
    ExplainText& fixed(double value)
    {
        const std::uint64_t thousandths = rounded(value * 1000.0);
        number(thousandths / 1000).text(".");
        const auto fraction = thousandths % 1000;
        const char digits[3] = {static_cast<char>('0' + fraction / 100),
                                static_cast<char>('0' + fraction / 10 % 10),
                                static_cast<char>('0' + fraction % 10)};
        return text(std::string_view(digits, 3));
    }

    // value >= 0 as d.ddde+XX or d.ddde-XX, like "%.3e" (to display
    // precision: the last digit may differ from correct rounding).
    ExplainText& scientific(double value)
    {
        int exponent = 0;
        if (value > 0.0) {
            while (value >= 10.0) {
                value /= 10.0;
                ++exponent;
            }
            while (value < 1.0) {
                value *= 10.0;
                --exponent;
            }
        }
        std::uint64_t thousandths = rounded(value * 1000.0);
        if (thousandths >= 10000) {
            thousandths /= 10;
            ++exponent;
        }
        fixed(static_cast<double>(thousandths) / 1000.0);
        text(exponent < 0 ? "e-" : "e+");
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) {
            text("0");
        }
        return number(static_cast<std::uint64_t>(magnitude));
    }

    // A bound below 1/2 where the line compares it with 1/2: as
    // scientific() prints it, unless that reads 5.000e-01 (from 0.49995
    // on); then rounded up with as many decimals as it takes to show the
    // figure below 1/2, and still not below the bound (0.49999938 as
    // 4.999994e-01).
    ExplainText& bound_below_half(double bound)
    {
        ExplainText<24> nearest;
        nearest.scientific(bound);
        if (nearest.content() != "5.000e-01") {
            return text(nearest.content());
        }
        // bound = 1/2 - gap, gap = gap_units * 2^-54 exactly: a double in
        // [1/4, 1/2) is a multiple of 2^-54, and so is the difference of two
        // (Sterbenz), whose scaling by 2^54 is exact. With k decimals of
        // 1/2, the least figure not below the bound is 1/2 - r / 10^k with
        // r = floor(gap * 10^k); the first k with r >= 1 shows it below 1/2.
        // That k leaves r < 10 (the k before had gap * 10^(k-1) < 1) and
        // gap_units * 10^k < 10 * 2^54, well within 64 bits.
        constexpr double TWO_TO_54 = 18014398509481984.0;
        const auto gap_units = static_cast<std::uint64_t>((0.5 - bound) * TWO_TO_54);
        std::uint64_t power = 1000;  // 10^(k-1): the figure's decimals after "4."
        while (gap_units * power * 10 >> 54U == 0) {
            power *= 10;
        }
        const std::uint64_t r = gap_units * power * 10 >> 54U;
        // The figure's digits, 5 * 10^(k-1) - r: "4" and k - 1 decimals.
        const std::uint64_t decimals = 5 * power - r - 4 * power;
        text("4.");
        for (std::uint64_t place = power / 10; place > 0; place /= 10) {
            const char digit[1] = {static_cast<char>('0' + decimals / place % 10)};
            text(std::string_view(digit, 1));
        }
        return text("e-01");
    }

    std::string_view content() const
    {
        return {text_, used_};
    }

private:
    // The nearest integer to value >= 0, ties up (for display only).
    static std::uint64_t rounded(double value)
    {
        const auto whole = static_cast<std::uint64_t>(value);
        return whole + (value - static_cast<double>(whole) >= 0.5 ? 1 : 0);
    }

    char text_[CAPACITY];
    std::size_t used_ = 0;
};
