#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "digits/digits.h"
#include "reading/input_reader.h"
#include "system/message.h"

// How much of a rejected word a message quotes; longer words are shortened,
// so an arbitrarily long word costs no memory.
inline constexpr std::size_t SHOWN_WORD_CAPACITY = 32;

// How much of a command-line argument a message quotes, and of a word that
// stands where an argument would be refused (a third word after both
// operands).
inline constexpr std::size_t SHOWN_ARGUMENT_CAPACITY = 64;

enum class WordStatus {
    valid,         // decimal digits, optionally after one "+", at most 64 significant ones
    not_a_number,  // anything else ("-5", "1.5", "0x10", "12abc", "+")
    too_large,     // a 65th significant digit before any byte that is no digit
    end_of_input,  // no word before the input ended
    read_failed,   // a read failed before the word ended: what it would have been is unknown
};

struct OperandWord {
    WordStatus status = WordStatus::end_of_input;
    Operand value;            // the operand, when valid
    bool line_ended = false;  // the word ended at a line end (LF or CR) or the end of input
    std::array<char, SHOWN_WORD_CAPACITY> shown{};  // the word's first bytes
    std::size_t shown_length = 0;
    bool shortened = false;  // the word had more bytes than shown
};

// Reads the next blank-separated word from input (blanks and line ends
// before it are skipped) and classifies it. A word of any length takes
// bounded memory: the operand keeps at most 64 significant digits, and a
// word of digits is too large as soon as a 65th significant digit comes.
// A word refused by its first bytes is read only as far as its message
// quotes it (and one byte more, to tell that it is shortened); line_ended
// is false then, and the rest of the word is the input's next bytes.
void read_operand(InputReader& input, OperandWord& word);

// Classifies a whole word, such as a command-line argument, by the same
// rules; only status and value are set.
void classify_word(std::string_view bytes, OperandWord& word);

// Appends why a word of status not_a_number or too_large is no operand, and
// the rule: " ist keine gültige Zahl; erlaubt sind ganze Zahlen mit
// höchstens 64 Ziffern" (or " ist zu groß; ...").
Message& add_refusal(WordStatus status, Message& message);

// The same with another limit, given as its decimal text ("1000000").
Message& add_refusal(WordStatus status, std::string_view digit_limit, Message& message);

// A word of up to millions of digits (dftmul -q), judged by the same rules
// with a limit of its own: its significant digits are kept in memory of the
// caller's, no more than the limit.
struct LongWord {
    WordStatus status = WordStatus::end_of_input;
    std::size_t length = 0;  // significant digits stored, when valid (0 for zero)
    std::array<char, SHOWN_WORD_CAPACITY> shown{};  // the word's first bytes
    std::size_t shown_length = 0;
    bool shortened = false;   // the word had more bytes than shown
    bool line_ended = false;  // as OperandWord's
};

// Classifies a whole word, such as a command-line argument, by the same
// rules with the given limit; significant is the word's significant digits
// when it is valid (empty for zero).
WordStatus classify_long_word(std::string_view bytes, std::size_t limit,
                              std::string_view& significant);

// The whole message about a long word that is no operand, as
// add_word_problem.
Message& add_long_word_problem(const LongWord& word, std::string_view digit_limit, int read_error,
                               Message& message);

// Appends the whole message about a word that is no operand, after
// "dftmul: ": the quoted word and add_refusal's text; for end_of_input, that
// the input ends before both operands are read; for read_failed, that it
// could not be read and why (read_error, the input's errno).
Message& add_word_problem(const OperandWord& word, int read_error, Message& message);

// What follows the operands on an input that holds two of them and nothing
// more (dftmul -q, --json from standard input).
struct InputRest {
    enum Kind {
        ended,        // blanks and line ends at most, then the end of the input
        read_failed,  // a read failed first
        extra_word,   // a word: shown holds its first bytes
    };
    Kind kind = ended;
    std::array<char, SHOWN_ARGUMENT_CAPACITY> shown{};
    std::size_t shown_length = 0;
    bool shortened = false;  // the word had more bytes than shown
};

// Reads blanks and line ends up to the end of the input or the next word,
// and of a word only its first bytes (it is refused, whatever follows).
// With stop_at_line_end (a terminal, where nobody should need the
// end-of-file key to get an answer) a line end ends the input as well.
void read_rest(InputReader& input, bool stop_at_line_end, InputRest& rest);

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
