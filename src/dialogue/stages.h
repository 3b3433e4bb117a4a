#pragma once

#include "dialogue/workspace.h"

// Runs the four computing stages on the workspace (unit roots, both forward
// transforms, the spectrum product, the inverse transform) and appends a
// report block after each to standard output. Reads m1, m2, digits1,
// digits2, length1, length2 and transform_size; fills everything else.
void run_stages(Workspace& workspace);
