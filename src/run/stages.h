#pragma once

#include "run/workspace.h"

// Fills the workspace's stage vectors from its operands: the unit roots, both
// forward transforms, their product and the inverse transform. Reads
// digits1, digits2, length1, length2, transform_size and two_pi. No output
// (report/transcript.h writes it).
void compute_stages(Workspace& ws);
