#pragma once

#include <cstdint>
#include <string_view>

// Standard output through one fixed buffer. Appending is a copy; the bytes
// reach the stream at flush_output, which the dialogue calls before every
// read so that a prompt is visible while the program waits, or when the
// buffer fills.

void put_text(std::string_view text);

// As "%d" / "%lu": decimal, "-" for negatives, no width.
void put_integer(std::int64_t value);

// As "%+.10f".
void put_real(double value);

// Hands the buffered bytes to standard output and flushes it. Returns false
// if this or any earlier write to standard output failed.
bool flush_output();
