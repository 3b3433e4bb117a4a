/*
 * Writes a Python script that carries a run's data with it: the digits and roots as NumPy arrays,
 * the stage values as a dictionary of printed texts, and the carried product or None.
 * report_numpy_script puts these between a head and a body taken from the text catalog. Lists go
 * straight to the output through PythonList, which tracks the column to wrap lines. The workspace
 * must already hold the computed stages and the carried product.
 */
#include "report/numpy_script.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "digits/digits.h"
#include "report/wording.h"
#include "run/real_format.h"
#include "transform/double_bits.h"

namespace {

// A Python list written straight out: entries separated by ", ", a new
// line (indented) before an entry that would pass LINE_WIDTH.
class PythonList {
public:
    // Limits where an entry may end; the closing bracket and what callers write after it are not
    // counted and may stand beyond it.
    static constexpr std::size_t LINE_WIDTH = 76;

    // column: where the list's "[" stands on its line.
    PythonList(TextOutput& out, std::size_t column) : out_(out), column_(column + 1)
    {
        out_.text("[");
    }
    void entry(std::string_view value, bool quoted)
    {
        // The two quotation marks count towards the width.
        const std::size_t size = value.size() + (quoted ? 2 : 0);
        if (!first_) {
            out_.text(",");
            // The 2 stands for the comma and the space. From column 70 an entry of 4 characters
            // ends at 76 and stays; one of 5 moves to a new line and leaves column_ at 9. The
            // comma is written before the break, so no line starts with one.
            if (column_ + 2 + size > LINE_WIDTH) {
                out_.text("\n    ");
                column_ = 4;
            } else {
                out_.text(" ");
                column_ += 2;
            }
        }
        first_ = false;
        if (quoted) {
            out_.text("\"");
        }
        out_.text(value);
        if (quoted) {
            out_.text("\"");
        }
        column_ += size;
    }
    void finish()
    {
        out_.text("]");
    }

private:
    TextOutput& out_;
    std::size_t column_;
    bool first_ = true;
};

// value as Python's float.hex writes it: "0x1.921fb54442d18p+2", "0x0.0p+0",
// "-0x1.0p-1" (no trailing zeros but one), exactly the double's bits.
std::string_view hex_text(double value, char* text)
{
    // Works on the bit pattern alone: sign in bit 63, exponent in the next 11 bits, fraction in
    // the low 52, which is exactly 13 hexadecimal digits. The value must be finite, as exponent
    // field 2047 has no case here.
    const std::uint64_t bits = double_bits(value);
    char* out = text;
    if ((bits >> 63) != 0) {
        *out++ = '-';
    }
    auto exponent = static_cast<std::int32_t>((bits >> 52) & 0x7FFU);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    *out++ = '0';
    *out++ = 'x';
    char lead = '1';
    if (exponent == 0) {
        // Zero ("0x0.0p+0") or subnormal ("0x0.<fraction>p-1022").
        lead = '0';
        // Chosen so that subtracting 1023 below gives the power to print: 0 for zero, -1022 for a
        // subnormal.
        exponent = fraction == 0 ? 1023 : 1;
    }
    *out++ = lead;
    *out++ = '.';
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::int32_t digits = 13;
    // Drops zero digits from the right but keeps one. For 1.5 the fraction is 8 followed by twelve
    // zeros; twelve shifts leave "8" and the text "0x1.8p+0".
    while (digits > 1 && (fraction & 0xFU) == 0) {
        fraction >>= 4;
        --digits;
    }
    // The lowest four bits are the last digit, so the digits are filled in from right to left and
    // out moves past them afterwards.
    for (std::int32_t d = digits - 1; d >= 0; --d) {
        out[d] = DIGITS[fraction & 0xFU];
        fraction >>= 4;
    }
    out += digits;
    *out++ = 'p';
    const std::int32_t power = exponent - 1023;
    *out++ = power < 0 ? '-' : '+';
    const IntegerText magnitude(power < 0 ? -power : power);
    const std::string_view magnitude_text = magnitude;
    std::memcpy(out, magnitude_text.data(), magnitude_text.size());
    out += magnitude_text.size();
    // The view points into the caller's buffer, with no terminating null. The longest text takes
    // 24 characters: sign, "0x1.", 13 digits, "p-" and four digits of exponent.
    return {text, static_cast<std::size_t>(out - text)};
}

// Writes    "name": [the printed values],   as one entry of the dictionary.
void put_printed(std::string_view name, const RealVector& values, std::int32_t n, TextOutput& out)
{
    out.text("    \"");
    out.text(name);
    out.text("\": ");
    // The column is four spaces, the name, and four characters for its two quotes, the colon and
    // the space. It must change together with the texts written above.
    PythonList python(out, 4 + name.size() + 4);
    for (std::int32_t k = 0; k < n; ++k) {
        // Quoted, so the script receives the printed characters themselves and not a number Python
        // has parsed from them.
        python.entry(RealText(values[static_cast<std::size_t>(k)]), true);
    }
    python.finish();
    out.text(",\n");
}

// Writes   name = np.array(...)   of digits or, as hexadecimal texts, of
// roots.
void put_digits(std::string_view name, const DigitVector& digits, std::int32_t length,
                std::int32_t n, TextOutput& out)
{
    out.text(name);
    out.text(" = np.array(");
    PythonList python(out, name.size() + 12);
    for (std::int32_t k = 0; k < n; ++k) {
        // Entries from length on are written as 0 without reading digits, which pads the list to
        // n: length 3 and n = 8 give five zeros.
        python.entry(IntegerText(k < length ? digits[static_cast<std::size_t>(k)] : 0), false);
    }
    python.finish();
    out.text(", dtype=float)\n");
}

// The roots go out as hexadecimal texts that float.fromhex turns back into the very same doubles,
// with no decimal rounding in between.
void put_roots(std::string_view name, const RealVector& values, std::int32_t n, TextOutput& out)
{
    out.text(name);
    out.text(" = np.array([float.fromhex(x) for x in ");
    PythonList python(out, name.size() + 39);
    std::array<char, 32> hex;
    for (std::int32_t k = 0; k < n; ++k) {
        // Each entry overwrites the same buffer, so the view from hex_text is good only until the
        // next round.
        python.entry(hex_text(values[static_cast<std::size_t>(k)], hex.data()), true);
    }
    python.finish();
    out.text("])\n");
}

}  // namespace

void report_numpy_script(const Workspace& ws, std::string_view command, std::string_view turn,
                         bool product, TextOutput& out)
{
    const std::int32_t n = ws.transform_size;
    // The arguments are matched by position, so their order must agree with the placeholders in
    // every language's text. The flag is spelled as a Python literal.
    say(out, Text::numpy_script_head, {command, IntegerText(n), turn, ws.fft ? "True" : "False"});
    put_digits("a", ws.digits1, ws.length1, n, out);
    put_digits("b", ws.digits2, ws.length2, n, out);
    put_roots("cos", ws.roots.cosines, n, out);
    put_roots("sin", ws.roots.sines, n, out);
    out.text("printed = {\n");
    // The roots appear a second time, now in their printed form beside the other stages.
    put_printed("w.cos", ws.roots.cosines, n, out);
    put_printed("w.sin", ws.roots.sines, n, out);
    put_printed("A.re", ws.spectrum1.re, n, out);
    put_printed("A.im", ws.spectrum1.im, n, out);
    put_printed("B.re", ws.spectrum2.re, n, out);
    put_printed("B.im", ws.spectrum2.im, n, out);
    put_printed("C.re", ws.product.re, n, out);
    put_printed("C.im", ws.product.im, n, out);
    put_printed("cos_part", ws.cos_part, n, out);
    put_printed("sin_part", ws.sin_part, n, out);
    put_printed("c", ws.coefficients, n, out);
    out.text("}\n");
    const std::string_view carried = ws.carried.product();
    // The name product is defined in both branches, with None when the caller does not want it or
    // the carried product is empty.
    if (product && !carried.empty()) {
        out.text("product = \"");
        out.text(carried);
        out.text("\"\n");
    } else {
        out.text("product = None\n");
    }
    // Comes last, after all the names above have been assigned.
    say(out, Text::numpy_script_body, {});
}
