#pragma once

#include "run/text_output.h"
#include "run/workspace.h"

// Appends the two lines "laenge ist:L" with the padded lengths of the
// operands' digit vectors.
void report_lengths(const Workspace& ws, TextOutput& out);

// Fills the workspace's stage vectors from its operands: the unit roots, both
// forward transforms, their product and the inverse transform, the
// transforms as direct sums or, with fft set, by the FFT (src/transform/fft.h)
// over the same roots. Reads digits1, digits2, length1, length2,
// transform_size, two_pi and fft. No output.
void compute_stages(Workspace& ws);

// Appends the report block of every stage to out, in stage
// order: the roots, the two spectra, the product, the inverse transform's
// two parts and the coefficients.
void report_stages(const Workspace& ws, TextOutput& out);

// Appends the transcript of a computed run as both fronts show it: the
// padded lengths of the two operands ("laenge ist:"), then every stage's
// block (report_stages), through the last coefficient line.
void report_transcript(const Workspace& ws, TextOutput& out);
