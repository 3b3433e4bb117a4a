#pragma once

// A separate reading of the input bytes, made the way the manual describes
// it rather than the way the operand reader does it: a word is cut out
// first, then judged by its length after leading zeros. Both fuzz targets
// check the program against it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "reading/operand_reader.h"

namespace input_model {

inline bool is_blank(std::uint8_t byte)
{
    switch (byte) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
        return true;
    default:
        return false;
    }
}

inline bool is_line_end(std::uint8_t byte)
{
    return byte == '\n' || byte == '\r';
}

// What the reader must return for the word at the cursor.
struct ExpectedWord {
    WordStatus status = WordStatus::end_of_input;
    std::string value;  // its significant digits, "0" for zero
    bool line_ended = true;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;  // where reading goes on: past the word's terminator
};

// limit: the most significant digits of a valid word (-q allows more).
inline ExpectedWord expect_word(const std::vector<std::uint8_t>& bytes, std::size_t cursor,
                                std::size_t limit = 64)
{
    ExpectedWord word;
    while (cursor < bytes.size() && is_blank(bytes[cursor])) {
        ++cursor;
    }
    word.begin = word.end = word.next = cursor;
    if (cursor == bytes.size()) {
        return word;
    }
    while (word.end < bytes.size() && !is_blank(bytes[word.end])) {
        ++word.end;
    }
    word.line_ended = word.end == bytes.size() || is_line_end(bytes[word.end]);
    word.next = word.end == bytes.size() ? word.end : word.end + 1;

    std::string body(bytes.begin() + static_cast<std::ptrdiff_t>(word.begin),
                     bytes.begin() + static_cast<std::ptrdiff_t>(word.end));
    if (body.front() == '+') {
        body.erase(0, 1);
    }
    if (body.empty() || body.find_first_not_of("0123456789") != std::string::npos) {
        word.status = WordStatus::not_a_number;
        return word;
    }
    // Leading zeros go, but the last digit stays: "000" is 0.
    body.erase(0, std::min(body.find_first_not_of('0'), body.size() - 1));
    if (body.size() > limit) {
        word.status = WordStatus::too_large;
        return word;
    }
    word.status = WordStatus::valid;
    word.value = body;
    return word;
}

// Past the rest of the line at the cursor and its line end (LF or CR).
inline std::size_t skip_rest_of_line(const std::vector<std::uint8_t>& bytes, std::size_t cursor)
{
    while (cursor < bytes.size() && !is_line_end(bytes[cursor])) {
        ++cursor;
    }
    return cursor < bytes.size() ? cursor + 1 : cursor;
}

// Where the input starts: past a byte order mark at the very start.
inline std::size_t start_of_input(const std::vector<std::uint8_t>& bytes)
{
    const bool mark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    return mark ? 3 : 0;
}

}  // namespace input_model

// Bytes as a message quotes them: printable ASCII but " and \ as they are,
// everything else as \xHH, at most shown bytes, "..." when shortened.
inline std::string model_quoted(const std::string& bytes, std::size_t shown)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string text = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            text += "\\x";
            text += HEX[byte >> 4U];
            text += HEX[byte & 0xFU];
        }
    }
    if (bytes.size() > shown) {
        text += "...";
    }
    return text + "\"";
}

// Bytes as a failing run reports them: printable ASCII as it is, the rest
// and the backslash as \xHH.
inline std::string escaped(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
            text += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text;
}

// What a failed check prints besides its name: the run's streams, as the
// target last set them (empty for a target that runs no program).
inline std::string run_shown;

// Stops the fuzzer with the name of the broken check and run_shown.
inline void require(bool condition, const char* broken)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n%s", broken, run_shown.c_str());
        std::abort();
    }
}
