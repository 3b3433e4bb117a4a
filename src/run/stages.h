#pragma once

#include "run/workspace.h"

// Fills the workspace's stage vectors from its operands: the unit roots, both
// forward transforms, their product and the inverse transform, the
// transforms as direct sums or, with fft set, by the FFT (src/transform/fft.h)
// over the same roots. Reads digits1, digits2, length1, length2,
// transform_size, two_pi and fft. No output (report/transcript.h writes it).
void compute_stages(Workspace& ws);
