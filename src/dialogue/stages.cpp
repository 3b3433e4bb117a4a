/*
 * Multiplies two digit vectors by way of their spectra and prints the intermediate results.
 * compute_stages fills the workspace step by step, each step reading what earlier ones left there,
 * and report_stages then reads it without changing it. The text goes to the shared output buffer,
 * and the final flush is left to the caller.
 */
#include "dialogue/stages.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogue/console_output.h"
#include "transform/transform.h"

namespace {

// "<prefix>%d<middle>%+.10f , %+.10fi )\n": the line of a root ("w", "= ( ")
// or of a spectrum entry ("[", "]= ( ").
void put_complex_line(std::string_view prefix, std::int32_t k, std::string_view middle,
                      double first, double second)
{
    // put_real supplies the sign of both numbers: "[", 3, "]= ( ", 0.5 and -0.25 give "[3]= (
    // +0.5000000000 , -0.2500000000i )".
    put_text(prefix);
    put_integer(k);
    put_text(middle);
    put_real(first);
    put_text(" , ");
    put_real(second);
    put_text("i )\n");
}

// The loop is bounded by n, not by the vectors' size, so both must hold at least n filled entries.
void put_pairs(std::int32_t n, const RealVector& first, const RealVector& second)
{
    for (std::int32_t k = 0; k < n; ++k) {
        const auto index = static_cast<std::size_t>(k);
        put_complex_line("[", k, "]= ( ", first[index], second[index]);
    }
}

void put_spectrum_block(std::uint32_t operand, std::int32_t n, const Spectrum& spectrum)
{
    put_text("\nDFT des Vektors ");
    put_integer(operand);
    put_text(":\n");
    put_pairs(n, spectrum.re, spectrum.im);
}

}  // namespace

void compute_stages(Workspace& ws)
{
    const std::int32_t n = ws.transform_size;
    // The roots come first because both forward transforms and the inverse read them.
    make_unit_roots(n, ws.roots.cosines, ws.roots.sines);
    // Both operands are transformed to the same n, whatever their own lengths, so that the spectra
    // can be multiplied entry by entry.
    forward_transform(n, ws.digits1, ws.length1, ws.roots.cosines, ws.roots.sines, ws.spectrum1.re,
                      ws.spectrum1.im);
    forward_transform(n, ws.digits2, ws.length2, ws.roots.cosines, ws.roots.sines, ws.spectrum2.re,
                      ws.spectrum2.im);
    multiply_spectra(n, ws.spectrum1.re, ws.spectrum1.im, ws.spectrum2.re, ws.spectrum2.im,
                     ws.product.re, ws.product.im);
    inverse_transform(n, ws.roots.cosines, ws.roots.sines, ws.product.re, ws.product.im,
                      ws.cos_part, ws.sin_part, ws.coefficients);
}

void report_stages(const Workspace& ws)
{
    const std::int32_t n = ws.transform_size;

    put_text("\n");
    put_integer(n);
    put_text(".Einheitswurzel:\n");
    for (std::int32_t k = 0; k < n; ++k) {
        const auto index = static_cast<std::size_t>(k);
        put_complex_line("w", k, "= ( ", ws.roots.cosines[index], ws.roots.sines[index]);
    }

    put_spectrum_block(ws.m1, n, ws.spectrum1);
    put_spectrum_block(ws.m2, n, ws.spectrum2);

    put_text("\nDFT Multiplikation mit den Vektoren ");
    put_integer(ws.m1);
    put_text(" und ");
    put_integer(ws.m2);
    put_text(":\n");
    put_pairs(n, ws.product.re, ws.product.im);

    // The pair is the two partial sums whose total is the coefficient, not
    // the real and imaginary part of one number.
    put_text("\nInverse DFT\n");
    put_pairs(n, ws.cos_part, ws.sin_part);
    put_text("\nErgebnis Polynom\n");
    // No carry has been made here, so an entry may exceed 9: 12 times 34 gives about 8, 10 and 3,
    // lowest power of ten first.
    for (std::int32_t k = 0; k < n; ++k) {
        put_text("[");
        put_integer(k);
        put_text("]=");
        put_real(ws.coefficients[static_cast<std::size_t>(k)]);
        put_text("\n");
    }
}

// All computing is finished before the first byte of the report is appended.
void run_stages(Workspace& ws)
{
    compute_stages(ws);
    report_stages(ws);
}
