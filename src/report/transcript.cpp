#include "report/transcript.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "report/wording.h"
#include "run/product.h"
#include "run/real_format.h"
#include "transform/transform.h"

namespace {

// The lines of the stages are written straight into the output buffer: room
// for the longest line, then plain copies (a transcript for N = 128 has
// about 900 lines).

// The longest line: its fixed texts, an index and two reals.
constexpr std::size_t LINE_CAPACITY = 32 + 2 * REAL_TEXT_CAPACITY;
static_assert(LINE_CAPACITY <= TextOutput::LINE_ROOM_LIMIT);

// Copies a literal (without its NUL); its size is known, so the copy is a
// move or two.
template <std::size_t SIZE>
char* copy_text(const char (&text)[SIZE], char* out)
{
    std::memcpy(out, text, SIZE - 1);
    return out + (SIZE - 1);
}

// As "%d", for an index of a vector: 0 <= index < 1000.
char* put_index(std::int32_t index, char* out)
{
    auto value = static_cast<std::uint32_t>(index);
    if (value >= 100) {
        *out++ = static_cast<char>('0' + value / 100);
        value %= 100;
        *out++ = static_cast<char>('0' + value / 10);
        value %= 10;
    } else if (value >= 10) {
        *out++ = static_cast<char>('0' + value / 10);
        value %= 10;
    }
    *out++ = static_cast<char>('0' + value);
    return out;
}

// Writes lines 0 .. n - 1, write_line(k, out) writing line k at out and
// returning its end.
template <typename WriteLine>
void put_lines(TextOutput& output, std::int32_t n, WriteLine write_line)
{
    for (std::int32_t k = 0; k < n; ++k) {
        output.commit(write_line(k, output.room(LINE_CAPACITY)));
    }
}

// "<prefix>%d<middle>%+.10f , %+.10fi )\n": the line of a root ("w", "= ( ")
// or of a spectrum entry ("[", "]= ( ").
template <std::size_t PREFIX, std::size_t MIDDLE>
char* write_complex_line(const char (&prefix)[PREFIX], std::int32_t k, const char (&middle)[MIDDLE],
                         double first, double second, char* out)
{
    out = copy_text(prefix, out);
    out = put_index(k, out);
    out = copy_text(middle, out);
    out += format_real(first, out);
    out = copy_text(" , ", out);
    out += format_real(second, out);
    return copy_text("i )\n", out);
}

void put_pairs(TextOutput& out, std::int32_t n, const RealVector& first, const RealVector& second)
{
    put_lines(out, n, [&](std::int32_t k, char* line) {
        const auto index = static_cast<std::size_t>(k);
        return write_complex_line("[", k, "]= ( ", first[index], second[index], line);
    });
}

// Entries of a list per explanation line.
constexpr std::int32_t LIST_LINE_ENTRIES = 32;

// "[d0, d1, ...]": the first n entries of a digit vector or a convolution,
// a new "# " line after every LIST_LINE_ENTRIES.
template <typename Entry>
std::string_view list_text(const Entry* values, std::int32_t n, bool brackets, char* text)
{
    char* out = text;
    if (brackets) {
        *out++ = '[';
    }
    for (std::int32_t k = 0; k < n; ++k) {
        if (k != 0) {
            out = k % LIST_LINE_ENTRIES == 0 ? copy_text(",\n#   ", out) : copy_text(", ", out);
        }
        const IntegerText number(values[k]);
        const std::string_view digits = number;
        std::memcpy(out, digits.data(), digits.size());
        out += digits.size();
    }
    if (brackets) {
        *out++ = ']';
    }
    return {text, static_cast<std::size_t>(out - text)};
}

// Room for a list of N entries: a digit takes 3 bytes with its ", ", a
// convolution entry (at most 64 * 81 = 5184) 6, and each line break 6 more.
constexpr std::size_t LIST_TEXT_CAPACITY = 12 * VECTOR_CAPACITY + 2;

// A real as "%.10f" (the sign only when negative), for the explanations.
std::string_view unsigned_text(const RealText& real)
{
    std::string_view text = real;
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    return text;
}

// "[2, 1, 0, 0]": operand 1 or 2's digit vector padded with zeros to N. The
// workspace holds the digits up to the operand's padded length only.
std::string_view padded_vector(const Workspace& ws, int operand, char* text)
{
    const DigitVector& digits = operand == 1 ? ws.digits1 : ws.digits2;
    const std::int32_t length = operand == 1 ? ws.length1 : ws.length2;
    DigitVector padded{};
    for (std::int32_t j = 0; j < length; ++j) {
        padded[static_cast<std::size_t>(j)] = digits[static_cast<std::size_t>(j)];
    }
    return list_text(padded.data(), ws.transform_size, true, text);
}

void explain_forward(const Workspace& ws, int operand, TextOutput& out)
{
    std::array<char, LIST_TEXT_CAPACITY> vector;
    say(out, Text::explain_forward,
        {operand == 1 ? "a" : "b", padded_vector(ws, operand, vector.data()),
         operand == 1 ? "A" : "B"});
}

void explain_work(std::int32_t n, bool fft, TextOutput& out)
{
    std::int32_t log2_n = 0;
    while ((std::int32_t{1} << log2_n) < n) {
        ++log2_n;
    }
    say(out, fft ? Text::explain_work_fft : Text::explain_work,
        {IntegerText(std::int64_t{n} * n), IntegerText(std::int64_t{n} / 2 * log2_n)});
}

void put_spectrum_block(TextOutput& out, const Operand& operand, std::int32_t n,
                        const Spectrum& spectrum)
{
    say(out, Text::spectrum_heading, {operand.decimal()});
    put_pairs(out, n, spectrum.re, spectrum.im);
}

void report_parts(const Workspace& ws, const ReportStyle* style, TextOutput& out)
{
    const std::int32_t n = ws.transform_size;
    const auto explain = [&](int part) {
        if (style != nullptr) {
            report_explanation(ws, *style, part, out);
        }
    };

    out.text("\n");
    explain(2);
    say(out, Text::roots_heading, {IntegerText(n)});
    put_lines(out, n, [&](std::int32_t k, char* line) {
        const auto index = static_cast<std::size_t>(k);
        return write_complex_line("w", k, "= ( ", ws.roots.cosines[index], ws.roots.sines[index],
                                  line);
    });

    out.text("\n");
    explain(3);
    put_spectrum_block(out, ws.m1, n, ws.spectrum1);
    out.text("\n");
    explain(4);
    put_spectrum_block(out, ws.m2, n, ws.spectrum2);

    out.text("\n");
    explain(5);
    say(out, Text::product_heading, {ws.m1.decimal(), ws.m2.decimal()});
    put_pairs(out, n, ws.product.re, ws.product.im);

    // The pair is the two partial sums whose total is the coefficient, not
    // the real and imaginary part of one number.
    out.text("\n");
    explain(6);
    say(out, Text::inverse_heading, {});
    put_pairs(out, n, ws.cos_part, ws.sin_part);
    out.text("\n");
    explain(7);
    say(out, Text::coefficients_heading, {});
    put_lines(out, n, [&](std::int32_t k, char* line) {
        line = copy_text("[", line);
        line = put_index(k, line);
        line = copy_text("]=", line);
        line += format_real(ws.coefficients[static_cast<std::size_t>(k)], line);
        return copy_text("\n", line);
    });
}

void report_all(const Workspace& ws, const ReportStyle* style, TextOutput& out)
{
    if (style != nullptr) {
        report_explanation(ws, *style, 0, out);
    }
    say(out, Text::length_line, {IntegerText(ws.length1)});
    say(out, Text::length_line, {IntegerText(ws.length2)});
    if (style != nullptr) {
        report_explanation(ws, *style, 1, out);
    }
    report_parts(ws, style, out);
}

}  // namespace

std::string_view turn_origin(const ReportStyle& style)
{
    return text(style.turn_given ? Text::turn_given : Text::turn_default);
}

void report_stages(const Workspace& ws, TextOutput& out)
{
    report_parts(ws, nullptr, out);
}

void report_transcript(const Workspace& ws, TextOutput& out)
{
    report_all(ws, nullptr, out);
}

void report_transcript(const Workspace& ws, const ReportStyle& style, TextOutput& out)
{
    report_all(ws, style.explain ? &style : nullptr, out);
}

void report_explanation(const Workspace& ws, const ReportStyle& style, int part, TextOutput& out)
{
    // 2 * pi to a double's precision, beside which ten decimals of the
    // difference are exact enough to read.
    constexpr double TWO_PI = 6.283185307179586;
    const std::int32_t n = ws.transform_size;
    switch (part) {
    case 0:
        say(out, Text::explain_digits, {});
        break;
    case 1: {
        const std::int32_t longer = ws.length1 > ws.length2 ? ws.length1 : ws.length2;
        say(out, Text::explain_size,
            {IntegerText(longer), IntegerText(n), IntegerText(ws.length1), IntegerText(ws.length2),
             IntegerText(std::int64_t{ws.length1} + ws.length2 - 1)});
        std::array<char, LIST_TEXT_CAPACITY> vector;
        say(out, Text::explain_vector, {"a", padded_vector(ws, 1, vector.data()), ws.m1.decimal()});
        say(out, Text::explain_vector, {"b", padded_vector(ws, 2, vector.data()), ws.m2.decimal()});
        break;
    }
    case 2: {
        // The step as make_unit_roots divides it.
        const RealText step(ws.two_pi / n);
        const RealText two_pi(TWO_PI);
        say(out, Text::explain_roots,
            {style.turn, unsigned_text(step), unsigned_text(two_pi), turn_origin(style)});
        if (ws.two_pi == TWO_PI) {
            say(out, Text::explain_roots_closed, {});
        } else {
            say(out, Text::explain_roots_gap, {RealText(ws.two_pi - TWO_PI)});
        }
        if (ws.fft) {
            say(out, ws.two_pi == TWO_PI ? Text::explain_fft_closed : Text::explain_fft_gap, {});
        }
        break;
    }
    case 3:
    case 4:
        explain_forward(ws, part - 2, out);
        explain_work(n, ws.fft, out);
        break;
    case 5:
        say(out, Text::explain_product, {});
        break;
    case 6:
        say(out, Text::explain_inverse, {});
        explain_work(n, ws.fft, out);
        break;
    case 7: {
        Convolution convolution;
        convolve_digits(ws, convolution);
        std::array<char, LIST_TEXT_CAPACITY> list;
        say(out, Text::explain_coefficients,
            {list_text(convolution.data(), n, false, list.data())});
        say(out, ws.two_pi == TWO_PI ? Text::explain_not_whole_closed : Text::explain_not_whole_gap,
            {});
        break;
    }
    default:
        break;
    }
}
