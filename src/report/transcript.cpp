#include "report/transcript.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "report/wording.h"
#include "run/product.h"
#include "run/real_format.h"
#include "transform/fft.h"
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

// "[d0, d1, ...]": the first n entries of a digit vector or a convolution;
// the explanation's lines break between entries.
template <typename Entry>
std::string_view list_text(const Entry* values, std::int32_t n, bool brackets, char* text)
{
    char* out = text;
    if (brackets) {
        *out++ = '[';
    }
    for (std::int32_t k = 0; k < n; ++k) {
        if (k != 0) {
            out = copy_text(", ", out);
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
// convolution entry (at most 64 * 81 = 5184) 6.
constexpr std::size_t LIST_TEXT_CAPACITY = 6 * VECTOR_CAPACITY + 2;

// A real as "%.10f" (the sign only when negative), for the explanations.
std::string_view unsigned_text(const RealText& real)
{
    std::string_view text = real;
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    return text;
}

// 2 * pi to a double's precision, beside which ten decimals of the
// difference are exact enough to read.
constexpr double TWO_PI = 6.283185307179586;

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

// Appends text to a buffer of explanation text.
char* put_text(std::string_view text, char* out)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Terms of a polynomial written out in full; beyond, the first and the
// last ones with "..." between.
constexpr std::int32_t POLYNOMIAL_TERMS_SHOWN = 6;
constexpr std::size_t POLYNOMIAL_TEXT_CAPACITY = 160;

// "2 + 1*x + 3*x^2": the polynomial with the given coefficients, terms with
// coefficient 0 left out ("0" if all are), the middle ones elided when there
// are more than POLYNOMIAL_TERMS_SHOWN.
template <typename Entry>
std::string_view polynomial_text(const Entry* coefficients, std::int32_t n, char* text)
{
    std::int32_t terms = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        terms += coefficients[j] != 0 ? 1 : 0;
    }
    char* out = text;
    std::int32_t term = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        if (coefficients[j] == 0) {
            continue;
        }
        ++term;
        const bool shown = terms <= POLYNOMIAL_TERMS_SHOWN || term <= 3 || term > terms - 2;
        if (!shown) {
            if (term == 4) {
                out = put_text(" + ...", out);
            }
            continue;
        }
        if (term != 1) {
            out = put_text(" + ", out);
        }
        out = put_text(IntegerText(coefficients[j]), out);
        if (j >= 1) {
            out = put_text("*x", out);
        }
        if (j >= 2) {
            out = put_text("^", out);
            out = put_text(IntegerText(j), out);
        }
    }
    if (terms == 0) {
        out = put_text("0", out);
    }
    return {text, static_cast<std::size_t>(out - text)};
}

// "( +2.0000013268 , +1.0000000000i )", a complex value as the transcript
// writes an entry.
char* put_complex(double re, double im, char* out)
{
    out = put_text("( ", out);
    out += format_real(re, out);
    out = put_text(" , ", out);
    out += format_real(im, out);
    return put_text("i )", out);
}

// Terms of A[1]'s sum written out with the roots' values; beyond, "...".
constexpr std::int32_t SUM_TERMS_SHOWN = 4;
constexpr std::size_t SUM_TEXT_CAPACITY = 2 * SUM_TERMS_SHOWN * 64 + 64;

// The explanation of the first forward transform: A[1] = a(w[1]) worked
// out, the digits that are not 0 times their roots, first by name, then by
// value, and the direct sum (as forward_transform forms it: +0.0 first, each
// product rounded and added, j ascending).
void explain_forward(const Workspace& ws, WrappedOutput& out)
{
    const std::int32_t n = ws.transform_size;
    std::array<char, SUM_TEXT_CAPACITY> text;
    char* names = text.data();
    std::array<char, SUM_TEXT_CAPACITY> values_text;
    char* values = values_text.data();
    double re = 0.0;
    double im = 0.0;
    std::int32_t terms = 0;
    for (std::int32_t j = 0; j < ws.length1; ++j) {
        const std::int32_t digit = ws.digits1[static_cast<std::size_t>(j)];
        const auto root = static_cast<std::size_t>(j % n);
        re = static_cast<double>(digit) * ws.roots.cosines[root] + re;
        im = static_cast<double>(digit) * ws.roots.sines[root] + im;
        if (digit == 0) {
            continue;
        }
        ++terms;
        if (terms > SUM_TERMS_SHOWN) {
            continue;
        }
        if (terms != 1) {
            names = put_text(" + ", names);
            values = put_text(" + ", values);
        }
        names = put_text(IntegerText(digit), names);
        names = put_text(" * w[", names);
        names = put_text(IntegerText(j), names);
        names = put_text("]", names);
        values = put_text(IntegerText(digit), values);
        values = put_text(" * ", values);
        values = put_complex(ws.roots.cosines[root], ws.roots.sines[root], values);
    }
    if (terms > SUM_TERMS_SHOWN) {
        names = put_text(" + ...", names);
        values = put_text(" + ...", values);
    }
    if (terms == 0) {
        names = put_text("0", names);
        values = put_text("0", values);
    }
    names = put_text(" = ", names);
    names = put_text({values_text.data(), static_cast<std::size_t>(values - values_text.data())},
                     names);
    const std::string_view sum_terms(text.data(), static_cast<std::size_t>(names - text.data()));
    std::array<char, 2 * REAL_TEXT_CAPACITY + 16> direct;
    const std::string_view direct_text(
        direct.data(),
        static_cast<std::size_t>(put_complex(re, im, direct.data()) - direct.data()));
    if (!ws.fft) {
        say(out, Text::explain_forward, {sum_terms, direct_text});
        return;
    }
    std::array<char, 2 * REAL_TEXT_CAPACITY + 16> fft;
    const std::string_view fft_text(
        fft.data(),
        static_cast<std::size_t>(put_complex(ws.spectrum1.re[1], ws.spectrum1.im[1], fft.data()) -
                                 fft.data()));
    say(out, Text::explain_forward_fft, {sum_terms, direct_text, fft_text});
}

// The printed decimals of a real as an integer count of 10^-10: "+5.0000132680"
// gives 50000132680. Every printed real of a run is below 2^21 in magnitude,
// so the count stays below 2^55.
std::int64_t printed_tenths(const RealText& real)
{
    const std::string_view text = real;
    std::int64_t count = 0;
    for (const char c : text.substr(1)) {
        if (c != '.') {
            count = 10 * count + (c - '0');
        }
    }
    return text.front() == '-' ? -count : count;
}

// 10^10, the scale of printed_tenths.
constexpr std::int64_t TENTHS = 10000000000;

// An exact product of two printed reals: whole * 10^-10 + rest * 10^-20,
// 0 <= rest < 10^10.
struct ExactProduct {
    std::int64_t whole = 0;
    std::int64_t rest = 0;
};

// x * y exactly, for |x| < 2^55 and |y| <= 10^10 (a root's cosine or sine)
// counted in 10^-10: the product has up to 20 decimals and passes 2^64, so
// it is formed from pieces that do not.
ExactProduct exact_product(std::int64_t x, std::int64_t y)
{
    const std::uint64_t ux = static_cast<std::uint64_t>(x < 0 ? -x : x);
    const std::uint64_t uy = static_cast<std::uint64_t>(y < 0 ? -y : y);
    constexpr std::uint64_t SCALE = TENTHS;
    constexpr std::uint64_t HALF_SCALE = 100000;  // 10^5, squared SCALE
    // ux * uy = (x_high * SCALE + x_low) * (y_high * HALF_SCALE + y_low).
    const std::uint64_t x_high = ux / SCALE;
    const std::uint64_t x_low = ux % SCALE;
    const std::uint64_t y_high = uy / HALF_SCALE;
    const std::uint64_t y_low = uy % HALF_SCALE;
    // x_low * y_high * HALF_SCALE, split at SCALE: below 10^15 each.
    const std::uint64_t middle = x_low * y_high;
    std::uint64_t whole = x_high * uy + middle / HALF_SCALE;
    std::uint64_t rest = (middle % HALF_SCALE) * HALF_SCALE + x_low * y_low;
    whole += rest / SCALE;
    rest %= SCALE;
    ExactProduct product{static_cast<std::int64_t>(whole), static_cast<std::int64_t>(rest)};
    if ((x < 0) != (y < 0) && (whole != 0 || rest != 0)) {
        // -(w + r) = (-w - 1) + (1 - r), keeping the rest non-negative.
        product.whole = rest != 0 ? -product.whole - 1 : -product.whole;
        product.rest = rest != 0 ? TENTHS - product.rest : 0;
    }
    return product;
}

// a + b, both exact.
ExactProduct exact_sum(const ExactProduct& a, const ExactProduct& b)
{
    ExactProduct sum{a.whole + b.whole, a.rest + b.rest};
    if (sum.rest >= TENTHS) {
        sum.whole += 1;
        sum.rest -= TENTHS;
    }
    return sum;
}

// "%+.10f" of an exact value: rounded to ten decimals, a half away from
// zero, the sign that of the value (as printf writes -0.0000000000).
char* put_exact(const ExactProduct& value, char* out)
{
    const bool negative = value.whole < 0;
    std::int64_t tenths = value.whole;
    if (negative ? 2 * value.rest > TENTHS : 2 * value.rest >= TENTHS) {
        ++tenths;
    }
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    *out++ = negative ? '-' : '+';
    out = put_text(IntegerText(magnitude / TENTHS), out);
    *out++ = '.';
    const IntegerText fraction(magnitude % TENTHS + TENTHS);
    // The fraction's ten digits, after the leading 1 of + TENTHS.
    return put_text(std::string_view(fraction).substr(1), out);
}

// The term m = 1 of coefficient 1's sum: C[1] * conj(w[1]) as printed, and
// its value worked out exactly from the printed decimals, so that the
// reader's own product of the printed numbers gives the printed result.
void explain_inverse_term(const Workspace& ws, WrappedOutput& out)
{
    const RealText c_re(ws.product.re[1]);
    const RealText c_im(ws.product.im[1]);
    const RealText w_re(ws.roots.cosines[1]);
    const RealText w_im(-ws.roots.sines[1]);
    // (a + bi) * (c + di) = (ac - bd) + (ad + bc)i, d the conjugate's sine.
    const std::int64_t a = printed_tenths(c_re);
    const std::int64_t b = printed_tenths(c_im);
    const std::int64_t c = printed_tenths(w_re);
    const std::int64_t d = printed_tenths(w_im);
    const ExactProduct re = exact_sum(exact_product(a, c), exact_product(-b, d));
    const ExactProduct im = exact_sum(exact_product(a, d), exact_product(b, c));
    std::array<char, 2 * REAL_TEXT_CAPACITY + 16> value;
    char* end = put_text("( ", value.data());
    end = put_text(c_re, end);
    end = put_text(" , ", end);
    end = put_text(c_im, end);
    end = put_text("i )", end);
    const std::string_view value_text(value.data(), static_cast<std::size_t>(end - value.data()));
    std::array<char, 2 * REAL_TEXT_CAPACITY + 16> root;
    end = put_text("( ", root.data());
    end = put_text(w_re, end);
    end = put_text(" , ", end);
    end = put_text(w_im, end);
    end = put_text("i )", end);
    const std::string_view root_text(root.data(), static_cast<std::size_t>(end - root.data()));
    std::array<char, 2 * REAL_TEXT_CAPACITY + 16> term;
    end = put_text("( ", term.data());
    end = put_exact(re, end);
    end = put_text(" , ", end);
    end = put_exact(im, end);
    end = put_text("i )", end);
    const std::string_view term_text(term.data(), static_cast<std::size_t>(end - term.data()));
    say(out, Text::explain_inverse_term, {value_text, root_text, term_text});
}

void explain_work(std::int32_t n, bool fft, WrappedOutput& out)
{
    std::int32_t log2_n = 0;
    while ((std::int32_t{1} << log2_n) < n) {
        ++log2_n;
    }
    say(out, fft ? Text::explain_work_fft : Text::explain_work,
        {IntegerText(std::int64_t{n} * n), IntegerText(std::int64_t{n} / 2 * log2_n)});
}

// The values at the nodes of one FFT after each of its stages: compute(s,
// re, im) gives them after s stages.
template <typename Compute>
void explain_nodes(std::int32_t n, WrappedOutput& out, Compute compute)
{
    std::int32_t stages = 0;
    while ((std::int32_t{1} << stages) < n) {
        ++stages;
    }
    RealVector re;
    RealVector im;
    for (std::int32_t stage = 0; stage <= stages; ++stage) {
        compute(stage, re, im);
        if (stage == 0) {
            say(out, Text::explain_fft_input, {});
        } else {
            const std::int32_t half = std::int32_t{1} << (stage - 1);
            const std::int32_t stride = n / (2 * half);
            say(out, Text::explain_fft_stage,
                {IntegerText(stage), IntegerText(stages),
                 IntegerText(std::int64_t{half - 1} * stride), IntegerText(stride)});
        }
        for (std::int32_t p = 0; p < n; ++p) {
            const auto at = static_cast<std::size_t>(p);
            say(out, Text::explain_node, {IntegerText(p), RealText(re[at]), RealText(im[at])});
        }
    }
}

void explain_forward_nodes(const Workspace& ws, int operand, WrappedOutput& out)
{
    std::array<char, LIST_TEXT_CAPACITY> vector;
    say(out, Text::explain_fft_forward_nodes, {padded_vector(ws, operand, vector.data())});
    explain_nodes(ws.transform_size, out, [&](std::int32_t stage, RealVector& re, RealVector& im) {
        fft_forward_stages(ws.transform_size, operand == 1 ? ws.digits1 : ws.digits2,
                           operand == 1 ? ws.length1 : ws.length2, ws.roots.cosines, ws.roots.sines,
                           stage, re, im);
    });
}

void explain_inverse_nodes(const Workspace& ws, WrappedOutput& out)
{
    for (const bool sine_part : {false, true}) {
        say(out, sine_part ? Text::explain_fft_sin_nodes : Text::explain_fft_cos_nodes, {});
        explain_nodes(ws.transform_size, out,
                      [&](std::int32_t stage, RealVector& re, RealVector& im) {
                          fft_inverse_stages(ws.transform_size, ws.roots.cosines, ws.roots.sines,
                                             sine_part ? ws.product.im : ws.product.re, sine_part,
                                             stage, re, im);
                      });
    }
}

// "[8, 10, 3, 0]" and, folded onto N / 2 points, "[11, 10]"; or, when the
// entries from N / 2 on are 0, the text that nothing would wrap.
void explain_wrap(const Workspace& ws, WrappedOutput& out)
{
    const std::int32_t n = ws.transform_size;
    const std::int32_t half = n / 2;
    Convolution convolution;
    convolve_digits(ws, convolution);
    bool wraps = false;
    Convolution folded{};
    for (std::int32_t k = 0; k < n; ++k) {
        folded[static_cast<std::size_t>(k % half)] += convolution[static_cast<std::size_t>(k)];
        wraps = wraps || (k >= half && convolution[static_cast<std::size_t>(k)] != 0);
    }
    if (!wraps) {
        say(out, Text::explain_no_wrap, {IntegerText(half)});
        return;
    }
    std::array<char, LIST_TEXT_CAPACITY> whole;
    std::array<char, LIST_TEXT_CAPACITY> wrapped;
    say(out, Text::explain_wrap,
        {IntegerText(half), list_text(convolution.data(), n, true, whole.data()),
         list_text(folded.data(), half, true, wrapped.data())});
}

void explain_part(const Workspace& ws, const ReportStyle& style, int part, WrappedOutput& out)
{
    const std::int32_t n = ws.transform_size;
    const bool closed = ws.two_pi == TWO_PI;
    switch (part) {
    case 0: {
        Convolution convolution;
        convolve_digits(ws, convolution);
        std::array<char, POLYNOMIAL_TEXT_CAPACITY> a;
        std::array<char, POLYNOMIAL_TEXT_CAPACITY> b;
        std::array<char, POLYNOMIAL_TEXT_CAPACITY> product;
        say(out, Text::explain_digits,
            {ws.m1.decimal(), polynomial_text(ws.digits1.data(), ws.length1, a.data()),
             ws.m2.decimal(), polynomial_text(ws.digits2.data(), ws.length2, b.data()),
             polynomial_text(convolution.data(), n, product.data())});
        break;
    }
    case 1: {
        const std::int32_t longer = ws.length1 > ws.length2 ? ws.length1 : ws.length2;
        say(out, Text::explain_size,
            {IntegerText(longer), IntegerText(n), IntegerText(ws.length1), IntegerText(ws.length2),
             IntegerText(std::int64_t{ws.length1} + ws.length2 - 1)});
        explain_wrap(ws, out);
        say(out, Text::explain_padded, {IntegerText(n)});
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
        say(out, Text::explain_roots_heading, {IntegerText(n), IntegerText(n - 1)});
        if (closed) {
            say(out, Text::explain_roots_closed, {});
        } else {
            say(out, Text::explain_roots_gap, {RealText(ws.two_pi - TWO_PI)});
        }
        say(out, Text::explain_sign, {});
        if (ws.fft) {
            say(out, closed ? Text::explain_fft_closed : Text::explain_fft_gap, {});
        }
        break;
    }
    case 3:
        explain_forward(ws, out);
        explain_work(n, ws.fft, out);
        if (ws.fft && style.node_values) {
            explain_forward_nodes(ws, 1, out);
        }
        break;
    case 4: {
        std::array<char, LIST_TEXT_CAPACITY> vector;
        say(out, Text::explain_forward_second, {padded_vector(ws, 2, vector.data())});
        if (ws.fft && style.node_values) {
            explain_forward_nodes(ws, 2, out);
        }
        break;
    }
    case 5:
        say(out, Text::explain_product, {});
        break;
    case 6: {
        say(out, Text::explain_inverse, {});
        explain_inverse_term(ws, out);
        // The sum over k of w[k]^1 as the table gives it: +0.0 first, k
        // ascending.
        double re = 0.0;
        double im = 0.0;
        for (std::int32_t k = 0; k < n; ++k) {
            re = re + ws.roots.cosines[static_cast<std::size_t>(k)];
            im = im + ws.roots.sines[static_cast<std::size_t>(k)];
        }
        std::array<char, 2 * REAL_TEXT_CAPACITY + 16> sum;
        const std::string_view sum_text(
            sum.data(), static_cast<std::size_t>(put_complex(re, im, sum.data()) - sum.data()));
        say(out, closed ? Text::explain_inverse_sum_closed : Text::explain_inverse_sum_gap,
            {sum_text});
        say(out, Text::explain_inverse_formula, {});
        if (ws.fft) {
            say(out, closed ? Text::explain_inverse_fft_closed : Text::explain_inverse_fft_gap, {});
            if (style.node_values) {
                explain_inverse_nodes(ws, out);
            }
        }
        break;
    }
    case 7: {
        Convolution convolution;
        convolve_digits(ws, convolution);
        std::array<char, LIST_TEXT_CAPACITY> list;
        say(out, Text::explain_coefficients,
            {list_text(convolution.data(), n, false, list.data())});
        // Every real lies within 1/2 of some whole number: the distance that
        // decides the rounding is the one from the convolution.
        const ConvolutionDistance off = distance_from_convolution(ws, convolution);
        if (off.wrong > 0) {
            const RealText largest_text(off.largest);
            say(out, Text::explain_rounds_wrong,
                {unsigned_text(largest_text), IntegerText(off.wrong), IntegerText(n)});
            break;
        }
        // No coefficient rounds wrongly, so its nearest whole number is its
        // convolution entry: the distance from either is the same.
        const RealText distance_text(off.largest);
        if (closed) {
            say(out, Text::explain_not_whole_closed, {unsigned_text(distance_text)});
        } else if (std::string_view(distance_text) == "+0.0000000000") {
            say(out, Text::explain_whole_gap, {});
        } else {
            say(out, Text::explain_not_whole_gap, {unsigned_text(distance_text)});
        }
        break;
    }
    default:
        break;
    }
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
    WrappedOutput wrapped(out, style.width);
    explain_part(ws, style, part, wrapped);
}
