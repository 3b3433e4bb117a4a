#pragma once

#include "run/text_output.h"
#include "run/workspace.h"

// Appends the whole run as one JSON document (an object, then a line end):
// the operands as decimal strings, the turn, the sizes, both padded digit
// vectors, every stage vector (complex ones as lists of [re, im] pairs) and
// the carried product. Each real is the shortest decimal that reads back as
// the very double computed (format_shortest), so a reader gets the same
// bits. Reads a workspace after compute_stages and carry_product.
void write_json_report(const Workspace& ws, TextOutput& out);
