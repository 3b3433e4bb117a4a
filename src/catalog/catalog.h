#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalog_texts.h"

// The texts a person reads, in the language of the run: one catalog per
// language (src/catalog/po/<language>.po, turned into tables when the program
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

// The index of the first '{' in text, or its size.
inline std::size_t find_open_brace(std::string_view text)
{
    std::size_t at = 0;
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
