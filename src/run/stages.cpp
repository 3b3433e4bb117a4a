#include "run/stages.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "transform/transform.h"

namespace {

// "<prefix>%d<middle>%+.10f , %+.10fi )\n": the line of a root ("w", "= ( ")
// or of a spectrum entry ("[", "]= ( ").
void put_complex_line(TextOutput& out, std::string_view prefix, std::int32_t k,
                      std::string_view middle, double first, double second)
{
    out.text(prefix);
    out.integer(k);
    out.text(middle);
    out.real(first);
    out.text(" , ");
    out.real(second);
    out.text("i )\n");
}

void put_pairs(TextOutput& out, std::int32_t n, const RealVector& first, const RealVector& second)
{
    for (std::int32_t k = 0; k < n; ++k) {
        const auto index = static_cast<std::size_t>(k);
        put_complex_line(out, "[", k, "]= ( ", first[index], second[index]);
    }
}

void put_spectrum_block(TextOutput& out, const Operand& operand, std::int32_t n,
                        const Spectrum& spectrum)
{
    out.text("\nDFT des Vektors ");
    out.text(operand.decimal());
    out.text(":\n");
    put_pairs(out, n, spectrum.re, spectrum.im);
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
    forward_transform(n, ws.digits1, ws.length1, ws.roots.cosines, ws.roots.sines, ws.spectrum1.re,
                      ws.spectrum1.im);
    forward_transform(n, ws.digits2, ws.length2, ws.roots.cosines, ws.roots.sines, ws.spectrum2.re,
                      ws.spectrum2.im);
    multiply_spectra(n, ws.spectrum1.re, ws.spectrum1.im, ws.spectrum2.re, ws.spectrum2.im,
                     ws.product.re, ws.product.im);
    inverse_transform(n, ws.roots.cosines, ws.roots.sines, ws.product.re, ws.product.im,
                      ws.cos_part, ws.sin_part, ws.coefficients);
}

void report_stages(const Workspace& ws, TextOutput& out)
{
    const std::int32_t n = ws.transform_size;

    out.text("\n");
    out.integer(n);
    out.text(".Einheitswurzel:\n");
    for (std::int32_t k = 0; k < n; ++k) {
        const auto index = static_cast<std::size_t>(k);
        put_complex_line(out, "w", k, "= ( ", ws.roots.cosines[index], ws.roots.sines[index]);
    }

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
    for (std::int32_t k = 0; k < n; ++k) {
        out.text("[");
        out.integer(k);
        out.text("]=");
        out.real(ws.coefficients[static_cast<std::size_t>(k)]);
        out.text("\n");
    }
}

void report_transcript(const Workspace& ws, TextOutput& out)
{
    report_lengths(ws, out);
    report_stages(ws, out);
}
