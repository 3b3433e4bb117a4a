#pragma once

#include <string_view>

#include "reading/operand_reader.h"
#include "system/message.h"

// The program: its command-line arguments, then the run they ask for.
// Returns the exit status.
//
// Options are spelt out in full and may stand before, between or after the
// operands; "--" ends them. --help prints a short usage text and --version
// the program's name and version, both on standard output with status 0;
// --product, --two-pi=VALUE, --json and --fft (the transforms by the FFT)
// shape the run. Every other argument is
// an operand: with two of them the run needs no input (run_with_operands),
// without any, --json reads them from standard input (run_json_from_input)
// and otherwise the dialogue asks for them (run_dialogue). An unknown option,
// a bad value, an operand word that is no number of at most 64 digits, one
// operand or more than two are refused before anything is read, with a
// message on standard error and status 2.
int run_program(int argc, const char* const* argv);

// Refuses a word that standard input holds after both operands as a third
// argument is refused: the same message, naming it, on standard error.
// Returns the status of a refusal, 2.
int refuse_extra_word(const InputRest& rest);
