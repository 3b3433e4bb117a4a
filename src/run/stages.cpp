/*
 * Turns the digit vectors in the workspace into the coefficients of their product, by direct sums
 * or by the FFT. Both routes take the same roots and fill the same spectrum, product and
 * coefficient vectors, so a later step such as carry_product need not know which one ran.
 */
#include "run/stages.h"

#include <cstdint>

#include "transform/fft.h"
#include "transform/transform.h"

namespace {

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

void compute_stages(Workspace& ws)
{
    const std::int32_t n = ws.transform_size;
    // Built before the branch because both routes read the roots, and rebuilt on each call so that
    // a changed two_pi or transform_size takes effect.
    make_unit_roots(n, ws.two_pi, ws.roots.cosines, ws.roots.sines);
    if (ws.fft) {
        compute_fft_stages(ws);
        return;
    }
    forward_transform(n, ws.digits1, ws.length1, ws.roots.cosines, ws.roots.sines, ws.spectrum1.re,
                      ws.spectrum1.im, ws.scratch);
    forward_transform(n, ws.digits2, ws.length2, ws.roots.cosines, ws.roots.sines, ws.spectrum2.re,
                      ws.spectrum2.im, ws.scratch);
    // Needs both spectra, so it follows the two forward transforms.
    multiply_spectra(n, ws.spectrum1.re, ws.spectrum1.im, ws.spectrum2.re, ws.spectrum2.im,
                     ws.product.re, ws.product.im);
    inverse_transform(n, ws.roots.cosines, ws.roots.sines, ws.product.re, ws.product.im,
                      ws.cos_part, ws.sin_part, ws.coefficients, ws.scratch);
}
