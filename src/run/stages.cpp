#include "run/stages.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "run/real_format.h"
#include "transform/fft.h"
#include "transform/transform.h"

namespace {

// The lines of the stages are written straight into the output buffer: one
// check for room per group of lines, then plain copies (a transcript for
// N = 128 has about 900 lines).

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

// As "%d", for an index of a vector: 0 <= index < 1000. x * 41 >> 12 is
// x / 100 and x * 205 >> 11 is x / 10 for every x below 1000.
char* put_index(std::int32_t index, char* out)
{
    auto value = static_cast<std::uint32_t>(index);
    if (value >= 100) {
        const std::uint32_t hundreds = (value * 41) >> 12;
        *out++ = static_cast<char>('0' + hundreds);
        value -= hundreds * 100;
        const std::uint32_t tens = (value * 205) >> 11;
        *out++ = static_cast<char>('0' + tens);
        value -= tens * 10;
    } else if (value >= 10) {
        const std::uint32_t tens = (value * 205) >> 11;
        *out++ = static_cast<char>('0' + tens);
        value -= tens * 10;
    }
    *out++ = static_cast<char>('0' + value);
    return out;
}

// Lines written into one room: eight of the longest fit LINE_ROOM_LIMIT.
constexpr std::int32_t LINES_PER_ROOM = 8;
static_assert(LINES_PER_ROOM * LINE_CAPACITY <= TextOutput::LINE_ROOM_LIMIT);

// Writes lines 0 .. n - 1, write_line(k, out) writing line k at out and
// returning its end, LINES_PER_ROOM at a time.
template <typename WriteLine>
void put_lines(TextOutput& output, std::int32_t n, WriteLine write_line)
{
    for (std::int32_t first = 0; first < n; first += LINES_PER_ROOM) {
        const std::int32_t end = first + LINES_PER_ROOM < n ? first + LINES_PER_ROOM : n;
        char* out = output.room(LINE_CAPACITY * static_cast<std::size_t>(end - first));
        for (std::int32_t k = first; k < end; ++k) {
            out = write_line(k, out);
        }
        output.commit(out);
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

void put_spectrum_block(TextOutput& out, const Operand& operand, std::int32_t n,
                        const Spectrum& spectrum)
{
    out.text("\nDFT des Vektors ");
    out.text(operand.decimal());
    out.text(":\n");
    put_pairs(out, n, spectrum.re, spectrum.im);
}

// compute_stages with the FFT in place of the direct sums.
void compute_fft_stages(Workspace& ws)
{
    const std::int32_t n = ws.transform_size;
    fft_forward_transform(n, ws.digits1, ws.length1, ws.roots.cosines, ws.roots.sines,
                          ws.spectrum1.re, ws.spectrum1.im);
    fft_forward_transform(n, ws.digits2, ws.length2, ws.roots.cosines, ws.roots.sines,
                          ws.spectrum2.re, ws.spectrum2.im);
    multiply_spectra(n, ws.spectrum1.re, ws.spectrum1.im, ws.spectrum2.re, ws.spectrum2.im,
                     ws.product.re, ws.product.im);
    fft_inverse_transform(n, ws.roots.cosines, ws.roots.sines, ws.product.re, ws.product.im,
                          ws.cos_part, ws.sin_part, ws.coefficients);
}

}  // namespace

void report_lengths(const Workspace& ws, TextOutput& out)
{
    out.text("laenge ist:");
    out.integer(ws.length1);
    out.text("\nlaenge ist:");
    out.integer(ws.length2);
    out.text("\n");
}

void compute_stages(Workspace& ws)
{
    const std::int32_t n = ws.transform_size;
    make_unit_roots(n, ws.two_pi, ws.roots.cosines, ws.roots.sines);
    if (ws.fft) {
        compute_fft_stages(ws);
        return;
    }
    forward_transform(n, ws.digits1, ws.length1, ws.roots.cosines, ws.roots.sines, ws.spectrum1.re,
                      ws.spectrum1.im, ws.scratch);
    forward_transform(n, ws.digits2, ws.length2, ws.roots.cosines, ws.roots.sines, ws.spectrum2.re,
                      ws.spectrum2.im, ws.scratch);
    multiply_spectra(n, ws.spectrum1.re, ws.spectrum1.im, ws.spectrum2.re, ws.spectrum2.im,
                     ws.product.re, ws.product.im);
    inverse_transform(n, ws.roots.cosines, ws.roots.sines, ws.product.re, ws.product.im,
                      ws.cos_part, ws.sin_part, ws.coefficients, ws.scratch);
}

void report_stages(const Workspace& ws, TextOutput& out)
{
    const std::int32_t n = ws.transform_size;

    out.text("\n");
    out.integer(n);
    out.text(".Einheitswurzel:\n");
    put_lines(out, n, [&](std::int32_t k, char* line) {
        const auto index = static_cast<std::size_t>(k);
        return write_complex_line("w", k, "= ( ", ws.roots.cosines[index], ws.roots.sines[index],
                                  line);
    });

    put_spectrum_block(out, ws.m1, n, ws.spectrum1);
    put_spectrum_block(out, ws.m2, n, ws.spectrum2);

    out.text("\nDFT Multiplikation mit den Vektoren ");
    out.text(ws.m1.decimal());
    out.text(" und ");
    out.text(ws.m2.decimal());
    out.text(":\n");
    put_pairs(out, n, ws.product.re, ws.product.im);

    // The pair is the two partial sums whose total is the coefficient, not
    // the real and imaginary part of one number.
    out.text("\nInverse DFT\n");
    put_pairs(out, n, ws.cos_part, ws.sin_part);
    out.text("\nErgebnis Polynom\n");
    put_lines(out, n, [&](std::int32_t k, char* line) {
        line = copy_text("[", line);
        line = put_index(k, line);
        line = copy_text("]=", line);
        line += format_real(ws.coefficients[static_cast<std::size_t>(k)], line);
        return copy_text("\n", line);
    });
}

void report_transcript(const Workspace& ws, TextOutput& out)
{
    report_lengths(ws, out);
    report_stages(ws, out);
}
