#pragma once

#include "report/transcript.h"
#include "run/text_output.h"
#include "run/workspace.h"

// Appends the product block of ws.carried: a blank line, a heading, one line
// per step (coefficient as printed, rounded, carry in, their sum, digit,
// carry out), one per further digit of a positive last carry, the product,
// and the check against schoolbook multiplication ("stimmt" / "stimmt
// nicht"), in the current language. With style.explain, "# " lines name the
// turn as given, follow each step with the exact convolution of its place
// (marking the wrongly rounded ones), count those, and show where a failed
// check's two products first differ.
void report_product(const Workspace& ws, TextOutput& out);
void report_product(const Workspace& ws, const ReportStyle& style, TextOutput& out);
