#include "report/product_report.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "report/wording.h"
#include "run/product.h"

namespace {

std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

// The place, counted from the units, where two decimal texts first differ,
// reading from the units up: a missing digit (or the sign) differs from any.
// Returns false when they are equal.
bool first_difference(std::string_view a, std::string_view b, std::size_t& place)
{
    const std::size_t longer = a.size() > b.size() ? a.size() : b.size();
    for (std::size_t k = 0; k < longer; ++k) {
        const char x = k < a.size() ? a[a.size() - 1 - k] : ' ';
        const char y = k < b.size() ? b[b.size() - 1 - k] : ' ';
        if (x != y) {
            place = k;
            return true;
        }
    }
    return false;
}

// The character at a place of a decimal text, counted from the units, as
// the explanation names it.
std::string_view digit_at(std::string_view number, std::size_t place)
{
    if (place >= number.size()) {
        return text(Text::no_digit);
    }
    return {number.data() + (number.size() - 1 - place), 1};
}

// Places of the two products shown side by side per row: a row with its
// prefix fits the explanation's 79 columns.
constexpr std::size_t COMPARE_ROW_PLACES = 60;

// Both products right-aligned, one under the other, and a mark under the
// first place where they differ; longer products in rows of
// COMPARE_ROW_PLACES places, the highest places first.
void explain_difference(const CarriedProduct& carried, WrappedOutput& out)
{
    const std::string_view product = carried.product();
    const std::string_view schoolbook = carried.schoolbook_product();
    std::size_t place = 0;
    if (product.empty() || !first_difference(product, schoolbook, place)) {
        return;
    }
    say(out, Text::explain_first_difference,
        {IntegerText(static_cast<std::int64_t>(place)), digit_at(product, place),
         digit_at(schoolbook, place)});
    const std::size_t width =
        product.size() > schoolbook.size() ? product.size() : schoolbook.size();
    // Blanks to right-align, and before the mark; both below the widest text.
    static constexpr std::string_view BLANKS =
        "                                                                "
        "                                                                "
        "                                                                "
        "                                                                ";
    static_assert(BLANKS.size() >= std::size_t{PRODUCT_TEXT_CAPACITY});
    std::array<char, BLANKS.size()> product_line;
    std::array<char, BLANKS.size()> schoolbook_line;
    const auto aligned = [&](std::string_view number, std::array<char, BLANKS.size()>& line) {
        const std::size_t pad = width - number.size();
        std::memcpy(line.data(), BLANKS.data(), pad);
        std::memcpy(line.data() + pad, number.data(), number.size());
        return std::string_view(line.data(), width);
    };
    const std::string_view product_aligned = aligned(product, product_line);
    const std::string_view schoolbook_aligned = aligned(schoolbook, schoolbook_line);
    const std::size_t rows = (width + COMPARE_ROW_PLACES - 1) / COMPARE_ROW_PLACES;
    for (std::size_t row = rows; row-- > 0;) {
        // Places low to high - 1, the characters width - high to width - low.
        const std::size_t low = row * COMPARE_ROW_PLACES;
        const std::size_t high =
            low + COMPARE_ROW_PLACES < width ? low + COMPARE_ROW_PLACES : width;
        say(out, Text::explain_compare_product, {product_aligned.substr(width - high, high - low)});
        say(out, Text::explain_compare_schoolbook,
            {schoolbook_aligned.substr(width - high, high - low)});
        if (place >= low && place < high) {
            say(out, Text::explain_compare_mark, {BLANKS.substr(0, high - 1 - place)});
        }
    }
}

// The square root of value (a whole number below 2^53), by Newton's method
// from above in double arithmetic: every step rounded as written, so the
// result is the same on every platform, and no maths library is needed.
double square_root(double value)
{
    if (value <= 0.0) {
        return 0.0;
    }
    double root = value;
    for (int step = 0; step < 200; ++step) {
        const double next = (root + value / root) / 2.0;
        if (next >= root) {
            break;
        }
        root = next;
    }
    return root;
}

// Sum of the squares of an operand's digits.
std::int64_t digit_squares(const DigitVector& digits, std::int32_t length)
{
    std::int64_t sum = 0;
    for (std::int32_t j = 0; j < length; ++j) {
        sum += std::int64_t{digits[at(j)]} * digits[at(j)];
    }
    return sum;
}

// The largest distance of a coefficient from its exact convolution, the
// number that round to something else, and the estimate of that distance
// |T - 2 pi| * (N - 1) / N * sqrt(s1 * s2) / 3 (s1, s2 the sums of the
// digits' squares) for the direct sums, as the documentation derives it.
void explain_distance(const Workspace& ws, const Convolution& convolution, std::int32_t wrong,
                      WrappedOutput& out)
{
    // 2 * pi to a double's precision.
    constexpr double TWO_PI = 6.283185307179586;
    const std::int32_t n = ws.transform_size;
    const double largest = distance_from_convolution(ws, convolution).largest;
    const std::int64_t s1 = digit_squares(ws.digits1, ws.length1);
    const std::int64_t s2 = digit_squares(ws.digits2, ws.length2);
    const double gap = ws.two_pi - TWO_PI;
    const double estimate = (gap < 0.0 ? -gap : gap) * static_cast<double>(n - 1) /
                            static_cast<double>(n) * square_root(static_cast<double>(s1 * s2)) /
                            3.0;
    const RealText largest_text(largest);
    const RealText estimate_text(estimate);
    const auto unsigned_text = [](const RealText& real) {
        std::string_view text = real;
        if (text.front() == '+') {
            text.remove_prefix(1);
        }
        return text;
    };
    // The estimate follows the direct sums' errors; the butterflies combine
    // the roots in another way, which the text says under --fft.
    say(out, ws.fft ? Text::explain_distance_fft : Text::explain_distance,
        {unsigned_text(largest_text), IntegerText(wrong), IntegerText(n),
         unsigned_text(estimate_text), IntegerText(s1), IntegerText(s2)});
}

void report(const Workspace& ws, const ReportStyle* style, TextOutput& out)
{
    WrappedOutput explained(out, style != nullptr ? style->width : 0);
    const CarriedProduct& carried = ws.carried;
    out.text("\n");
    say(out, Text::carry_heading, {});
    Convolution convolution;
    std::int32_t wrong = 0;
    if (style != nullptr) {
        say(explained, Text::explain_carry, {style->turn, turn_origin(*style)});
        convolve_digits(ws, convolution);
    }
    for (std::int32_t k = 0; k < carried.steps; ++k) {
        const std::int64_t carry_in = carried.carries[at(k)];
        const std::int64_t sum = carried.rounded[at(k)] + carry_in;
        const std::int64_t carry_out = carried.carries[at(k + 1)];
        say(out, Text::carry_step,
            {IntegerText(k), RealText(ws.coefficients[at(k)]), IntegerText(carried.rounded[at(k)]),
             IntegerText(carry_in), IntegerText(sum), IntegerText(sum - 10 * carry_out),
             IntegerText(carry_out)});
        if (style != nullptr) {
            const std::int64_t off = carried.rounded[at(k)] - convolution[at(k)];
            if (off == 0) {
                say(explained, Text::explain_carry_right,
                    {IntegerText(k), IntegerText(convolution[at(k)])});
            } else {
                ++wrong;
                // The deviation with its sign, as the transcript writes reals.
                say(explained, Text::explain_carry_wrong,
                    {IntegerText(k), IntegerText(convolution[at(k)]),
                     off > 0 ? std::string_view("+") : std::string_view("-"),
                     IntegerText(off > 0 ? off : -off)});
            }
        }
    }
    if (carried.outcome == CarryOutcome::unroundable) {
        say(out, Text::carry_unroundable,
            {IntegerText(carried.steps), RealText(ws.coefficients[at(carried.steps)])});
    } else {
        std::int64_t carry = carried.carries[at(carried.steps)];
        // A positive last carry gives the leading digits, one step each.
        for (std::int32_t k = carried.steps; carry > 0; ++k) {
            say(out, Text::carry_further_digit,
                {IntegerText(k), IntegerText(carry), IntegerText(carry % 10),
                 IntegerText(carry / 10)});
            carry /= 10;
        }
        if (carry < 0) {
            say(out, Text::carry_negative, {IntegerText(carry)});
        }
        say(out, Text::product_line, {carried.product()});
    }
    if (style != nullptr) {
        say(explained, Text::explain_carry_summary,
            {IntegerText(wrong), IntegerText(carried.steps)});
    }
    say(out, carried.exact ? Text::check_right : Text::check_wrong,
        {ws.m1.decimal(), ws.m2.decimal(), carried.schoolbook_product()});
    if (style != nullptr && !carried.exact) {
        explain_difference(carried, explained);
    }
    if (style != nullptr) {
        explain_distance(ws, convolution, wrong, explained);
    }
}

}  // namespace

void report_product(const Workspace& ws, TextOutput& out)
{
    report(ws, nullptr, out);
}

void report_product(const Workspace& ws, const ReportStyle& style, TextOutput& out)
{
    report(ws, style.explain ? &style : nullptr, out);
}
