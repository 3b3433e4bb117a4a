#pragma once

#include "digits/digits.h"
#include "run/text_output.h"
#include "transform/transform.h"

// What the command line chose besides the operands.
struct RunOptions {
    bool product = false;           // --product: the product block after the coefficients
    bool json = false;              // --json: one JSON document instead of the transcript
    double two_pi = TWO_PI_APPROX;  // --two-pi=VALUE: the turn of the unit roots
};

// The transcript's way to standard output.
class StandardOutput final : public TextSink {
public:
    int write(const char* data, std::size_t count) override;
};

// dftmul M1 M2: reads nothing, prints the transcript's lines from the first
// "laenge ist" line through the last coefficient (and the product block with
// --product), or the JSON document with --json. Returns 0, or 1 when
// standard output fails.
int run_with_operands(const Operand& m1, const Operand& m2, const RunOptions& options);

// dftmul --json without operands: reads two operand words from standard
// input, without prompts and without the closing read, then prints the JSON
// document. A refused word, an input that ends first or cannot be read, or a
// failing standard output: a message on standard error, nothing more on
// standard output, status 1.
int run_json_from_input(const RunOptions& options);
