#pragma once

// The program: its command-line arguments, then the dialogue. Returns the
// exit status.
//
// Only two options are known, spelt out in full: --help prints a short usage
// text and --version the program's name and version, both on standard
// output with status 0. "--" ends the options. Anything else, a number
// included (the operands are typed after the prompts), is refused before
// anything is read, with a message on standard error and status 2. Without
// arguments the dialogue runs (see run_dialogue).
int run_program(int argc, const char* const* argv);
