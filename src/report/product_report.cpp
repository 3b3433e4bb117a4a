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

// Both products right-aligned, one under the other, and a mark under the
// first place where they differ.
void explain_difference(const CarriedProduct& carried, TextOutput& out)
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
    std::array<char, BLANKS.size()> line;
    const auto aligned = [&](std::string_view number) {
        const std::size_t pad = width - number.size();
        std::memcpy(line.data(), BLANKS.data(), pad);
        std::memcpy(line.data() + pad, number.data(), number.size());
        return std::string_view(line.data(), width);
    };
    say(out, Text::explain_compare_product, {aligned(product)});
    say(out, Text::explain_compare_schoolbook, {aligned(schoolbook)});
    say(out, Text::explain_compare_mark, {std::string_view(BLANKS.data(), width - 1 - place)});
}

void report(const Workspace& ws, const ReportStyle* style, TextOutput& out)
{
    const CarriedProduct& carried = ws.carried;
    out.text("\n");
    say(out, Text::carry_heading, {});
    Convolution convolution;
    std::int32_t wrong = 0;
    if (style != nullptr) {
        say(out, Text::explain_carry, {style->turn, turn_origin(*style)});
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
                say(out, Text::explain_carry_right,
                    {IntegerText(k), IntegerText(convolution[at(k)])});
            } else {
                ++wrong;
                // The deviation with its sign, as the transcript writes reals.
                say(out, Text::explain_carry_wrong,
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
        say(out, Text::explain_carry_summary, {IntegerText(wrong), IntegerText(carried.steps)});
    }
    say(out, carried.exact ? Text::check_right : Text::check_wrong,
        {ws.m1.decimal(), ws.m2.decimal(), carried.schoolbook_product()});
    if (style != nullptr && !carried.exact) {
        explain_difference(carried, out);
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
