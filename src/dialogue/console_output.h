#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Standard output through one fixed buffer. Appending is a copy; the bytes
// reach the stream at flush_output, which the dialogue calls before every
// read so that a prompt is visible while the program waits, or when the
// buffer fills.

// Texts up to this size are copied straight into the buffer.
inline constexpr std::size_t SHORT_TEXT_LIMIT = 256;

// Returns room for exactly count more bytes at the end of the buffer and
// counts them as written; the caller fills them before any other output
// call. count <= SHORT_TEXT_LIMIT.
char* output_space(std::size_t count);

// For a caller that writes whole lines at once: returns room for up to
// count more bytes at the end of the buffer (count <= LINE_ROOM_LIMIT);
// commit_output(end) then counts the bytes from there up to end as written.
// No other output call in between.
inline constexpr std::size_t LINE_ROOM_LIMIT = 8192;
char* output_room(std::size_t count);
void commit_output(const char* end);

// Appends a text of any length.
void put_long_text(std::string_view text);

// Inline, so that the copy of a literal of known size compiles to a few
// moves instead of a call: a transcript has about 900 short texts.
inline void put_text(std::string_view text)
{
    if (text.size() <= SHORT_TEXT_LIMIT) {
        std::memcpy(output_space(text.size()), text.data(), text.size());
    } else {
        put_long_text(text);
    }
}

// As "%d" / "%lu": decimal, "-" for negatives, no width.
void put_integer(std::int64_t value);

// As "%+.10f".
void put_real(double value);

// Writes the buffered bytes to standard output. Returns false if this or any
// earlier write to standard output failed.
bool flush_output();

// The errno of the first failed write to standard output, 0 if none failed.
int output_error();
