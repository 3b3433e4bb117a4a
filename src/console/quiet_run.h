#pragma once

#include <string_view>

#include "bignum/big_product.h"
#include "console/runs.h"
#include "system/message.h"

// dftmul -q: the exact product of two whole numbers of up to
// BIG_OPERAND_DIGIT_CAPACITY digits (src/bignum/), printed as its decimal
// digits and a line end, nothing else; with --explain "# " lines about the
// computation come first.
//
// An operand of -q on the command line: its significant digits, or the name
// of a file that holds it (the argument @FILE).
struct QuietOperand {
    std::string_view digits;
    const char* file = nullptr;  // nullptr: the digits are the operand
};

// operands points to both operands given as arguments, or is nullptr: then
// two words are read from standard input, without prompts. A file holds one
// word, with blanks and line ends around it. A refused word, an input that
// ends before both or cannot be read, a file that cannot be opened or read
// or holds no number or more than one, a product that cannot be shown exact
// (the forced group size of --group fails the bound and the residue check),
// no memory, or a failing standard output: a message on standard error,
// nothing on standard output, status 1. On a terminal, standard error shows
// the step and a bar while a run takes longer than a second; the bar is
// erased before the product is printed. A third word on standard input is
// refused like a third argument, status 2 (finish_rest).
int run_quiet(const QuietOperand* operands, const RunOptions& options);

// Writes into message why a product that is not out of memory was not
// shown: the check that failed and, for a group size the bound does not
// prove, that size. The console's and the Python module's refusal alike.
void describe_unshown_product(BigStatus status, const BigPlan& plan, Message& message);

// The limit of -q's operands, as the messages quote it.
inline constexpr std::string_view BIG_DIGIT_LIMIT_TEXT = "1000000000";
