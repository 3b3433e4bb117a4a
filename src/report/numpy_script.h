#pragma once

#include <string_view>

#include "run/text_output.h"
#include "run/workspace.h"

// Appends a Python script that recomputes a computed run with numpy: the same
// digit vectors, the same table of roots (checked against numpy's cosines
// and sines of the running-sum angles), the direct sums or, for a run with
// ws.fft, the same butterflies, each in the program's order; it holds every
// value the transcript prints (roots, spectra, product, both parts, the
// coefficients, and with product the carried product from ws.carried, which
// carry_product must have filled) and exits with status 1 if one differs
// from numpy's by more than half a unit of its tenth decimal. command names
// the run in the script's first comment.
void report_numpy_script(const Workspace& ws, std::string_view command, std::string_view turn,
                         bool product, TextOutput& out);
