#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bignum/big_product.h"
#include "run/workspace.h"

// The Python module's way into the program (python/module.cpp binds it):
// a run of the stages on two operand words and a turn, written by the
// console's own report functions, and the checks and messages around -q's
// engine. Words are judged by the console's rules and refused with its
// messages, as standard error would show them but without the hint at
// --help (a Python caller has no command line), and nothing is printed.
//
// The language is one for the whole process (catalog.h): every function
// here that writes a text sets it first, so callers in several threads take
// turns at it (Python's lock does that for the module).

// A run as `dftmul [--lang=L] [--fft] [--two-pi=T] M1 M2` computes it.
struct PythonRunRequest {
    std::string_view m1;  // the operands' words, as arguments
    std::string_view m2;
    std::string_view turn;  // T of --two-pi=T, when turn_given
    bool turn_given = false;
    bool fft = false;           // --fft
    std::string_view language;  // L of --lang=L ("de", "en")
    bool explain = false;       // --explain: the "# " lines too
};

// Its results: the workspace after compute_stages and carry_product, the
// transcript's bytes (the first "laenge ist" line through the last
// coefficient) and the product block that --product appends.
struct PythonRun {
    Workspace ws;
    std::string transcript;
    std::string product_block;
};

// Computes the run into `run`, or returns false with the console's message
// about the first word refused, in the order language, m1, m2, turn (an
// unknown language is refused in German, the default).
bool python_run(const PythonRunRequest& request, PythonRun& run, std::string& message);

// What multiply checks before -q's engine runs, and the plan it runs.
struct PythonProductRequest {
    std::string_view a;  // the operands' words, as -q's arguments
    std::string_view b;
    std::string_view threads;    // T of --threads=T, when threads_given
    bool threads_given = false;  // otherwise as many as the system has processors
    std::string_view language;   // of the messages
};

struct PythonProductPlan {
    std::string_view digits1;  // the significant digits within the words (empty for zero)
    std::string_view digits2;
    BigPlan plan;  // the largest proved group size, the threads resolved
};

// Judges the words and the thread count as `dftmul -q --threads=T A B`
// would, and plans the product; or returns false with the message about
// the first refused (language, a, b, threads).
bool plan_python_product(const PythonProductRequest& request, PythonProductPlan& planned,
                         std::string& message);

// The message for a product big_multiply did not give, in the language
// given: no memory, or none that could be shown exact.
std::string python_product_problem(BigStatus status, const BigPlan& plan,
                                   std::string_view language);
