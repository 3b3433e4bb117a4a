#pragma once

#include <string_view>

#include "console/runs.h"

// dftmul -q: the exact product of two whole numbers of up to
// BIG_OPERAND_DIGIT_CAPACITY digits (src/bignum/), printed as its decimal
// digits and a line end, nothing else; with --explain "# " lines about the
// computation come first.
//
// operands points to the significant digits of both operands given as
// arguments, or is nullptr: then two words are read from standard input,
// without prompts. A refused word, an input that ends before both or cannot
// be read, a product that cannot be shown exact (the forced group size of
// --group fails the bound and the residue check) or a failing standard
// output: a message on standard error, nothing on standard output, status 1.
// A third word on standard input is refused like a third argument, status 2
// (finish_input).
int run_quiet(const std::string_view* operands, const RunOptions& options);

// The limit of -q's operands, as the messages quote it.
inline constexpr std::string_view BIG_DIGIT_LIMIT_TEXT = "1000000";
