#pragma once

#include "console/runs.h"

// Runs one multiplication dialogue on standard input and output: asks for
// the two operands, prints every stage of their multiplication and waits for
// one last input; with --product the product block comes before that, and
// --two-pi sets the turn. Returns the exit status: 0 after a complete run,
// 1 when the input ends or cannot be read before both operands are read, or
// standard output fails.
int run_dialogue(const RunOptions& options);
