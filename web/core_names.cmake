# Writes core_names.js, the names the page shares with its core, from the C
# headers that define them, so that the page cannot drift from the core:
#   cmake -DPAGE_H=src/web/page.h -DTRANSCRIPT_H=src/report/transcript.h
#         -DOUTPUT=core_names.js -P web/core_names.cmake
# An enumerator's JavaScript name is its C name without the enum's prefix,
# in camel case (PAGE_M1_EMPTY of prefix PAGE_ is m1Empty). A header whose
# enum or constant is not found stops the build: the page would be wrong.

function(camel_case name out)
    string(TOLOWER "${name}" lower)
    string(REPLACE "_" ";" words "${lower}")
    list(POP_FRONT words result)
    foreach(word IN LISTS words)
        string(SUBSTRING "${word}" 0 1 first)
        string(SUBSTRING "${word}" 1 -1 rest)
        string(TOUPPER "${first}" first)
        string(APPEND result "${first}${rest}")
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The enumerators of `enum name : std::int32_t { ... };` in text, as
# "name: value" pairs (values counted on from the last given one, as C does)
# into ${out}_PAIRS and as names in order into ${out}_NAMES.
function(enumerators text name prefix out)
    string(REGEX MATCH "enum ${name} : std::int32_t {[^}]*}" block "${text}")
    if(block STREQUAL "")
        message(FATAL_ERROR "core_names: enum ${name} not found")
    endif()
    string(REGEX REPLACE "//[^\n]*" "" block "${block}")
    string(REGEX REPLACE "^[^{]*{" "" block "${block}")
    string(REGEX MATCHALL "${prefix}[A-Z0-9_]+( *= *[0-9]+)?" entries "${block}")
    set(value -1)
    set(pairs "")
    set(names "")
    foreach(entry IN LISTS entries)
        if(entry MATCHES "^${prefix}([A-Z0-9_]+) *= *([0-9]+)$")
            set(value ${CMAKE_MATCH_2})
            set(bare ${CMAKE_MATCH_1})
        else()
            math(EXPR value "${value} + 1")
            string(REGEX REPLACE "^${prefix}" "" bare "${entry}")
        endif()
        camel_case("${bare}" key)
        list(APPEND pairs "${key}: ${value}")
        list(APPEND names "'${key}'")
    endforeach()
    list(JOIN pairs ", " pairs)
    list(JOIN names ", " names)
    set(${out}_PAIRS "${pairs}" PARENT_SCOPE)
    set(${out}_NAMES "${names}" PARENT_SCOPE)
endfunction()

file(READ "${PAGE_H}" page)
file(READ "${TRANSCRIPT_H}" transcript)
enumerators("${page}" PageOutcome PAGE_ outcome)
enumerators("${page}" PageFeature PAGE_FEATURE_ feature)
enumerators("${page}" PageOption PAGE_OPTION_ option)
enumerators("${page}" PageCarryOutcome PAGE_CARRY_ carry)
enumerators("${page}" PageVector PAGE_ vector)
enumerators("${page}" PageFftTransform PAGE_FFT_ fft)
if(NOT transcript MATCHES "inline constexpr int EXPLAINED_PARTS = ([0-9]+);")
    message(FATAL_ERROR "core_names: EXPLAINED_PARTS not found")
endif()
set(explained_parts ${CMAKE_MATCH_1})

file(WRITE "${OUTPUT}" "'use strict';
// The names the page shares with its core (src/web/page.h,
// src/report/transcript.h), written from those headers by
// web/core_names.cmake when the page is built: edit the headers, not this.
const CoreNames = Object.freeze({
  // PageOutcome: what a run did, 0 or a sum of flags.
  OUTCOME: {${outcome_PAIRS}},
  // PageFeature: what the core can do.
  FEATURE: {${feature_PAIRS}},
  // PageOption: the options of a run.
  OPTION: {${option_PAIRS}},
  // PageCarryOutcome: how the carries ended.
  CARRY: {${carry_PAIRS}},
  // PageVector: the vectors of a run, by their number.
  VECTORS: [${vector_NAMES}],
  // PageFftTransform: the FFTs whose node values the core gives.
  FFT_TRANSFORMS: [${fft_NAMES}],
  // EXPLAINED_PARTS: the parts of a run's explanation.
  EXPLAINED_PARTS: ${explained_parts},
});
")
