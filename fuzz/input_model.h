#pragma once

// A separate reading of the input bytes, made the way the manual describes
// it rather than the way the operand reader does it: a word is cut out
// first, then judged by the first rule it breaks, a byte that is no digit
// (but for a leading "+") or a significant digit past the limit. Both fuzz
// targets check the program against it.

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
    // Refused before its end: the reader stops once the word is refused
    // and the message's bytes are complete (a byte past those it quotes),
    // so end is there, the rest of the word unread and line_ended false.
    bool refused_early = false;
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
    const std::size_t sign = body.front() == '+' ? 1 : 0;
    const std::size_t no_digit = body.find_first_not_of("0123456789", sign);
    // Where the significant digit past the limit stands, if one does.
    const std::size_t first_significant = body.find_first_not_of('0', sign);
    const std::size_t past_limit =
        first_significant == std::string::npos ? std::string::npos : first_significant + limit;
    const bool too_large = past_limit < body.size() && past_limit < no_digit;
    if (no_digit != std::string::npos || too_large) {
        const std::size_t decided = too_large ? past_limit : no_digit;
        word.status = too_large ? WordStatus::too_large : WordStatus::not_a_number;
        const std::size_t stop = std::max(decided, SHOWN_WORD_CAPACITY) + 1;
        if (stop <= body.size()) {
            word.refused_early = true;
            word.line_ended = false;
            word.end = word.next = word.begin + stop;
        }
        return word;
    }
    body.erase(0, sign);
    if (body.empty()) {
        word.status = WordStatus::not_a_number;
        return word;
    }
    // Leading zeros go, but the last digit stays: "000" is 0.
    body.erase(0, std::min(body.find_first_not_of('0'), body.size() - 1));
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
