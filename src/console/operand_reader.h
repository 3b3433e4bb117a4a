#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/input_reader.h"

// Largest operand: the range of the unsigned 32-bit operand fields.
inline constexpr std::uint64_t OPERAND_MAX = 4294967295U;

// How much of a rejected word a message quotes; longer words are shortened,
// so an arbitrarily long word costs no memory.
inline constexpr std::size_t SHOWN_WORD_CAPACITY = 32;

enum class WordStatus {
    valid,         // decimal digits, optionally after one "+", value <= OPERAND_MAX
    not_a_number,  // anything else ("-5", "1.5", "0x10", "12abc", "+")
    too_large,     // decimal digits whose value exceeds OPERAND_MAX
    end_of_input,  // no word before the input ended (or a read failed)
};

struct OperandWord {
    WordStatus status = WordStatus::end_of_input;
    std::uint32_t value = 0;  // the operand, when valid
    bool line_ended = false;  // the word ended at a line end (LF or CR) or the end of input
    std::array<char, SHOWN_WORD_CAPACITY> shown{};  // the word's first bytes
    std::size_t shown_length = 0;
    bool shortened = false;  // the word had more bytes than shown
};

// Reads the next blank-separated word from input (blanks and line ends
// before it are skipped) and classifies it. A valid word's value is exact:
// digits are accumulated in 64 bits and a word of digits is too large as soon
// as the value passes OPERAND_MAX, however many digits follow, so no value is
// ever taken after wrapping around.
void read_operand(InputReader& input, OperandWord& word);

// Drops the rest of the current input line, its line end (LF or CR)
// included.
void skip_line(InputReader& input);

// Skips blanks and line ends up to the next word, like read_operand, but
// stops after a line end that came in a read made after the first
// reads_before reads (see InputReader::data_reads): on a terminal, an empty
// line typed after a prompt. Returns true if it stopped there.
bool skip_empty_line(InputReader& input, std::uint64_t reads_before);

// Waits until a character other than a blank or line end arrives, or the
// input ends. On a terminal, an empty line keeps it waiting.
void wait_for_text(InputReader& input);
