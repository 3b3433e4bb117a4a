#pragma once

#include <string_view>

#include "digits/digits.h"
#include "reading/input_reader.h"
#include "reading/operand_reader.h"
#include "report/transcript.h"
#include "run/text_output.h"
#include "run/workspace.h"
#include "system/system_io.h"
#include "transform/transform.h"

// What the command line chose besides the operands.
struct RunOptions {
    bool product = false;           // --product: the product block after the coefficients
    bool json = false;              // --json: one JSON document instead of the transcript
    bool explain = false;           // --explain: the "# " lines of explanation
    double two_pi = TWO_PI_APPROX;  // --two-pi=VALUE: the turn of the unit roots
    bool fft = false;               // --fft: the transforms by the FFT, not the direct sums
    bool numpy = false;  // --numpy: a Python script that checks the run, not the transcript
    std::string_view turn_text = DEFAULT_TURN_TEXT;  // VALUE as given, for the explanations
    bool two_pi_given = false;                       // --two-pi=VALUE was given
    bool quiet = false;  // -q, --quiet: only the exact product, up to 10^9 digits
    int group = 0;       // --group=K: digits per FFT entry with -q; 0: the largest proved
    int threads = 0;     // --threads=T with -q; 0: as many as the system has processors
};

// How options writes a run's report.
inline ReportStyle report_style(const RunOptions& options)
{
    return {options.explain, options.turn_text, options.two_pi_given};
}

// The transcript's way to standard output.
class StandardOutput final : public TextSink {
public:
    int write(const char* data, std::size_t count) override;
};

// A run's large parts, about 150 KiB: the input buffer, the output buffer
// and the workspace with the transforms' work memory. One allocation on the
// heap, so that the program runs on a small stack (16 KiB do); not cleared,
// like the workspace always was (every byte read is written first).
struct Session {
    Session() : input(STANDARD_INPUT), out(standard_output)
    {
    }

    InputReader input;
    StandardOutput standard_output;
    TextOutput out;
    Workspace ws;
};

// A session from std::malloc, or nullptr after saying on standard error that
// there is no memory for it; and its release.
Session* new_session();
void delete_session(Session* session);

// run(session) on a session of its own; status 1 when there is no memory
// for it.
template <typename Run>
int with_session(Run run)
{
    Session* const session = new_session();
    if (session == nullptr) {
        return 1;
    }
    const int status = run(*session);
    delete_session(session);
    return status;
}

// After both operands read from input (the last one ended its line if
// line_ended): the rest of the input must be blanks and line ends. Returns
// 0; or 1 when a read fails, 2 for a third word, after the message.
// On a terminal the line that holds the second operand ends the input, so
// that nobody needs the end-of-file key for an answer.
int finish_input(InputReader& input, bool line_ended);

// The end of finish_input once the rest is read (also for -q's reader of
// large blocks): 0 when it ended, or the message and 1 for a failed read
// (read_error its errno), 2 for a third word.
int finish_rest(const InputRest& rest, int read_error);

// dftmul M1 M2: reads nothing, prints the transcript's lines from the first
// "laenge ist" line through the last coefficient (and the product block with
// --product), or the JSON document with --json. Returns 0, or 1 when
// standard output fails.
int run_with_operands(const Operand& m1, const Operand& m2, const RunOptions& options);

// dftmul --json (or --numpy) without operands: reads two operand words from
// standard input, without prompts and without the closing read, then prints
// the JSON document (or the script). A refused word, an input that ends
// first or cannot be read, or a failing standard output: a message on
// standard error, nothing more on standard output, status 1; a third word is
// refused (finish_input).
int run_json_from_input(const RunOptions& options);
