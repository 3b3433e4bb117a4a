#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalog_texts.h"

// The texts a person reads, in the language of the run: one catalog per
// language (src/report/po/<language>.po, turned into tables when the program
// is built). German is the default whatever the locale says, because scripts
// and stored transcripts rely on it; a run switches with --lang, the page
// with its language parameter. One language for the whole process: the
// console runs once, the page sets it before each run.

// The index of the catalog called name ("de", "en"), or false.
bool find_language(std::string_view name, std::int32_t& language);

void set_language(std::int32_t language);

namespace catalog_detail {
extern std::int32_t current_language;
}

inline std::int32_t current_language()
{
    return catalog_detail::current_language;
}

// A text in the current language: a table look-up, so that the default run
// pays next to nothing for the choice.
inline std::string_view text(Text id)
{
    return catalog_text(catalog_detail::current_language, id);
}

// The index of the first '{' in text, or its size. Eight bytes at a time
// (a byte equal to '{' is a zero byte of word ^ 0x7b...7b, which the
// subtraction below finds), then byte by byte from the eight that hold it:
// a transcript's headings are scanned at every run. Not find: it calls
// memchr, one more function the program would import and bind at every
// start.
inline std::size_t find_open_brace(std::string_view text)
{
    constexpr std::uint64_t ONES = 0x0101010101010101U;
    constexpr std::uint64_t HIGHS = 0x8080808080808080U;
    constexpr std::uint64_t BRACES = 0x7b7b7b7b7b7b7b7bU;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        const std::uint64_t x = word ^ BRACES;
        if (((x - ONES) & ~x & HIGHS) != 0) {
            break;
        }
    }
    while (at < text.size() && text[at] != '{') {
        ++at;
    }
    return at;
}

// A text's pieces with its placeholders {1} to {9} filled: put(piece) is
// called for each fixed piece and each argument in turn. A placeholder past
// the arguments is left as it stands.
template <typename Put>
void fill_text(std::string_view pattern, const std::string_view* arguments, std::size_t count,
               Put put)
{
    for (;;) {
        const std::size_t open = find_open_brace(pattern);
        if (open + 2 >= pattern.size()) {
            break;
        }
        const char digit = pattern[open + 1];
        const auto index = static_cast<std::size_t>(digit - '1');
        if (digit < '1' || digit > '9' || pattern[open + 2] != '}' || index >= count) {
            put(pattern.substr(0, open + 1));
            pattern.remove_prefix(open + 1);
            continue;
        }
        if (open != 0) {
            put(pattern.substr(0, open));
        }
        put(arguments[index]);
        pattern.remove_prefix(open + 3);
    }
    if (!pattern.empty()) {
        put(pattern);
    }
}
