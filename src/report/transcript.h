#pragma once

#include <cstdint>
#include <string_view>

#include "run/text_output.h"
#include "run/workspace.h"

// The full turn as the transcript names it when none was given: the text
// of TWO_PI_APPROX.
inline constexpr std::string_view DEFAULT_TURN_TEXT = "6.28318";

// How a run is written besides its numbers.
struct ReportStyle {
    // Lines starting "# " that say what each stage computes, with the run's
    // numbers; without them the transcript is the plain one, byte for byte.
    bool explain = false;
    // The full turn as given (--two-pi=VALUE, the page's field), named by the
    // explanations and the product block's; DEFAULT_TURN_TEXT when none was
    // given.
    std::string_view turn = DEFAULT_TURN_TEXT;
    // Whether turn was given (then the texts call it "as given") or is the
    // default. A flag, not the address of DEFAULT_TURN_TEXT's characters:
    // a string literal need not have one address in every translation unit.
    bool turn_given = false;
    // The explanation lines broken at blanks to fit this many columns (the
    // console's 79), or 0 for one line per paragraph (the page flows them).
    std::int32_t width = 79;
    // Under --fft, the values each stage of butterflies leaves at the nodes,
    // in the explanations of the transforms (the page draws them instead).
    bool node_values = true;
};

// "as given", or "the default" when no turn was given.
std::string_view turn_origin(const ReportStyle& style);

// Appends the report block of every stage to out, in stage order: the
// roots, the two spectra, the product, the inverse transform's two parts and
// the coefficients. Reads a workspace after compute_stages.
void report_stages(const Workspace& ws, TextOutput& out);

// Appends the transcript of a computed run as both fronts show it: the
// padded lengths of the two operands ("laenge ist:"), then every stage's
// block (report_stages), through the last coefficient line; in the current
// language, and with style.explain the explanation lines before each part.
void report_transcript(const Workspace& ws, TextOutput& out);
void report_transcript(const Workspace& ws, const ReportStyle& style, TextOutput& out);

// The explanations of the stages as the page shows them beside its pictures:
// the "# " lines that report_transcript puts before part `part` (0: the
// digit vectors, 1: N and the padded vectors, 2: the roots, 3 and 4: the two
// forward transforms, 5: the product, 6: the inverse, 7: the coefficients).
inline constexpr int EXPLAINED_PARTS = 8;
void report_explanation(const Workspace& ws, const ReportStyle& style, int part, TextOutput& out);
