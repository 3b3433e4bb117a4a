# Turns the catalogs (one gettext .po file per language) into C++ tables, run
# at build time as `cmake -P`, so that building needs nothing but CMake and a
# compiler:
#
#   cmake -DCATALOGS=<folder>/de.po,<folder>/en.po,...
#         -DOUTPUT_DIR=<folder> -P catalog.cmake
#
# Each catalog's language is its file's name without .po, as --lang takes it.
# writes OUTPUT_DIR/catalog_texts.h (the enum of the texts, the language
# names) and OUTPUT_DIR/catalog_tables.cpp (every text of every language).
# Each entry names its text with msgctxt (a C++ identifier); msgid is the
# English source text, msgstr the language's text, which must not be empty.
# The first language defines the texts and their order; every other catalog
# must hold exactly the same ones. Strings keep their C escapes (\n, \",
# \\), which are C++'s too.

cmake_minimum_required(VERSION 3.25)

if(NOT CATALOGS OR NOT OUTPUT_DIR)
    message(FATAL_ERROR "catalog.cmake needs CATALOGS and OUTPUT_DIR")
endif()
string(REPLACE "," ";" catalogs "${CATALOGS}")
set(languages "")
foreach(catalog IN LISTS catalogs)
    get_filename_component(language "${catalog}" NAME_WLE)
    list(APPEND languages "${language}")
    set(file_of_${language} "${catalog}")
endforeach()

# Reads one catalog into <prefix>_keys (in file order) and <prefix>_<key>,
# the text as a C++ string literal (adjacent pieces). Semicolons and square
# brackets, which CMake's lists would take apart, travel as stand-ins.
function(read_catalog file prefix)
    file(READ "${file}" content)
    string(REPLACE ";" "@SEMICOLON@" content "${content}")
    string(REPLACE "[" "@OPEN@" content "${content}")
    string(REPLACE "]" "@CLOSE@" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(keys "")
    set(field "")
    set(context "")
    set(text "")
    set(line_number 0)
    # A blank line or the end closes an entry; the header (no msgctxt) is
    # skipped.
    list(APPEND lines "")
    foreach(line IN LISTS lines)
        math(EXPR line_number "${line_number} + 1")
        if(line MATCHES "^#" )
            continue()
        endif()
        if(line MATCHES "^[ \t]*$")
            if(NOT context STREQUAL "")
                if(text STREQUAL "" OR text STREQUAL "\"\"")
                    message(FATAL_ERROR "${file}: \"${context}\" has no text (msgstr is empty)")
                endif()
                if(context IN_LIST keys)
                    message(FATAL_ERROR "${file}: \"${context}\" appears twice")
                endif()
                list(APPEND keys "${context}")
                set(${prefix}_${context} "${text}" PARENT_SCOPE)
            endif()
            set(field "")
            set(context "")
            set(text "")
            continue()
        endif()
        if(line MATCHES "^msgctxt \"([A-Za-z_][A-Za-z0-9_]*)\"$")
            set(context "${CMAKE_MATCH_1}")
            set(field "msgctxt")
        elseif(line MATCHES "^msgid (\".*\")$")
            set(field "msgid")
        elseif(line MATCHES "^msgstr (\".*\")$")
            set(field "msgstr")
            set(text "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^(\".*\")$")
            if(field STREQUAL "msgstr")
                string(APPEND text "\n        ${CMAKE_MATCH_1}")
            endif()
        else()
            message(FATAL_ERROR "${file}:${line_number}: not understood: ${line}")
        endif()
    endforeach()
    set(${prefix}_keys "${keys}" PARENT_SCOPE)
endfunction()

list(GET languages 0 first)
read_catalog("${file_of_${first}}" catalog_${first})
set(keys "${catalog_${first}_keys}")
list(LENGTH keys text_count)
list(LENGTH languages language_count)

set(header "// Generated from ${first}.po by catalog.cmake: do not edit.\n#pragma once\n\n")
string(APPEND header "#include <array>\n#include <cstdint>\n#include <string_view>\n\n")
string(APPEND header "// The texts a person reads, one entry of each catalog.\nenum class Text : std::int32_t {\n")
foreach(key IN LISTS keys)
    string(APPEND header "    ${key},\n")
endforeach()
string(APPEND header "};\n\ninline constexpr std::int32_t TEXT_COUNT = ${text_count};\n")
string(APPEND header "inline constexpr std::int32_t LANGUAGE_COUNT = ${language_count};\n\n")
string(APPEND header "// The catalogs' names, as --lang takes them; the first is the default.\n")
string(APPEND header "inline constexpr std::array<std::string_view, LANGUAGE_COUNT> LANGUAGE_NAMES = {")
set(separator "")
foreach(language IN LISTS languages)
    string(APPEND header "${separator}\"${language}\"")
    set(separator ", ")
endforeach()
string(APPEND header "};\n\n// Text id of language language (an index of LANGUAGE_NAMES).\n")
string(APPEND header "std::string_view catalog_text(std::int32_t language, Text id);\n")

set(tables "// Generated from the .po files by catalog.cmake: do not edit.\n")
string(APPEND tables "#include <cstddef>\n\n#include \"catalog_texts.h\"\n\nnamespace {\n\nusing namespace std::string_view_literals;\n\n")
string(APPEND tables "// Read at compile time only: the program holds the texts packed below,\n")
string(APPEND tables "// one array of bytes and their offsets, which need no relocation when\n")
string(APPEND tables "// it is loaded (a table of pointers would need one per text).\n")
string(APPEND tables "constexpr std::array<std::array<std::string_view, TEXT_COUNT>, LANGUAGE_COUNT> TEXTS = {{\n")
foreach(language IN LISTS languages)
    if(NOT language STREQUAL first)
        read_catalog("${file_of_${language}}" catalog_${language})
        foreach(key IN LISTS catalog_${language}_keys)
            if(NOT key IN_LIST keys)
                message(FATAL_ERROR "${language}.po: \"${key}\" is not in ${first}.po")
            endif()
        endforeach()
    endif()
    string(APPEND tables "    {{\n        // ${language}\n")
    foreach(key IN LISTS keys)
        if(NOT DEFINED catalog_${language}_${key})
            message(FATAL_ERROR "${language}.po: \"${key}\" is missing")
        endif()
        string(APPEND tables "        // ${key}\n        ${catalog_${language}_${key}}sv,\n")
    endforeach()
    string(APPEND tables "    }},\n")
endforeach()
string(APPEND tables "}};\n\n")
string(APPEND tables [=[
constexpr std::size_t total_size()
{
    std::size_t total = 0;
    for (const auto& language : TEXTS) {
        for (const std::string_view text : language) {
            total += text.size();
        }
    }
    return total;
}

struct Packed {
    std::array<char, total_size()> bytes;
    std::array<std::size_t, TEXT_COUNT * LANGUAGE_COUNT + 1> starts;
};

constexpr Packed pack()
{
    Packed packed{};
    std::size_t at = 0;
    std::size_t index = 0;
    for (const auto& language : TEXTS) {
        for (const std::string_view text : language) {
            packed.starts[index++] = at;
            for (const char c : text) {
                packed.bytes[at++] = c;
            }
        }
    }
    packed.starts[index] = at;
    return packed;
}

constexpr Packed PACKED = pack();

}  // namespace

std::string_view catalog_text(std::int32_t language, Text id)
{
    const auto index = static_cast<std::size_t>(language) * TEXT_COUNT + static_cast<std::size_t>(id);
    return {PACKED.bytes.data() + PACKED.starts[index], PACKED.starts[index + 1] - PACKED.starts[index]};
}
]=])

foreach(part IN ITEMS header tables)
    string(REPLACE "@SEMICOLON@" ";" ${part} "${${part}}")
    string(REPLACE "@OPEN@" "[" ${part} "${${part}}")
    string(REPLACE "@CLOSE@" "]" ${part} "${${part}}")
endforeach()

# Written only when changed, so that an unchanged catalog rebuilds nothing.
file(CONFIGURE OUTPUT "${OUTPUT_DIR}/catalog_texts.h" CONTENT "${header}" @ONLY)
file(CONFIGURE OUTPUT "${OUTPUT_DIR}/catalog_tables.cpp" CONTENT "${tables}" @ONLY)
