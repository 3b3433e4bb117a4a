#include "reading/operand_reader.h"

#include <string_view>

#include "catalog/catalog.h"

namespace {

bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A carriage return ends a line as a line feed does: files from systems
// that end lines with it alone are read line by line too.
bool is_line_end(int c)
{
    return c == '\n' || c == '\r';
}

// The first character after any blanks and line ends, or InputReader::END.
int skip_blanks(InputReader& input)
{
    int c = input.get();
    while (is_blank(c)) {
        c = input.get();
    }
    return c;
}

// The state of a word read byte by byte: its significant digits go into the
// operand, at most 64 of them, so a word of any length is judged in bounded
// memory and no digit is ever lost to an overflow. The first rule the word
// breaks decides its refusal: no byte after it can make the word an
// operand, so a reader need not wait for the end of an endless word.
class WordScan {
public:
    void take(char c, Operand& value)
    {
        if (c >= '0' && c <= '9') {
            has_digit_ = true;
            if (fault_ == WordStatus::valid && !append_digit(c, value)) {
                fault_ = WordStatus::too_large;
            }
        } else if (!(c == '+' && position_ == 0) && fault_ == WordStatus::valid) {
            fault_ = WordStatus::not_a_number;
        }
        ++position_;
    }

    // Whether the word is refused whatever follows.
    bool decided() const
    {
        return fault_ != WordStatus::valid;
    }

    WordStatus status() const
    {
        if (fault_ == WordStatus::valid && !has_digit_) {
            return WordStatus::not_a_number;
        }
        return fault_;
    }

private:
    std::size_t position_ = 0;
    bool has_digit_ = false;
    WordStatus fault_ = WordStatus::valid;
};

// What a word is when the input ended at c: a read that failed leaves it
// unknown, whatever was read of it (a connection reset inside "456789" must
// not leave "45" as the operand).
WordStatus after_word(const InputReader& input, int c, WordStatus status)
{
    return c == InputReader::END && input.error() != 0 ? WordStatus::read_failed : status;
}

// Whether a word that was read whole is no operand.
bool is_refused_word(WordStatus status)
{
    return status == WordStatus::not_a_number || status == WordStatus::too_large;
}

// The message about an input that ends, or fails, before both operands.
Message& add_end_problem(int read_error, Message& message);

}  // namespace

void read_operand(InputReader& input, OperandWord& word)
{
    word = OperandWord{};
    int c = skip_blanks(input);
    if (c == InputReader::END) {
        word.status = after_word(input, c, WordStatus::end_of_input);
        word.line_ended = true;
        return;
    }

    WordScan scan;
    for (; c != InputReader::END && !is_blank(c); c = input.get()) {
        if (word.shown_length < SHOWN_WORD_CAPACITY) {
            word.shown[word.shown_length++] = static_cast<char>(c);
        } else {
            word.shortened = true;
        }
        scan.take(static_cast<char>(c), word.value);
        if (word.shortened && scan.decided()) {
            // Refused, and its message quoted in full: the rest of the word
            // (endless, from /dev/zero) stays unread.
            word.status = scan.status();
            return;
        }
    }
    word.line_ended = c == InputReader::END || is_line_end(c);
    word.status = after_word(input, c, scan.status());
}

void classify_word(std::string_view bytes, OperandWord& word)
{
    word.value = Operand{};
    WordScan scan;
    for (const char c : bytes) {
        scan.take(c, word.value);
    }
    word.status = scan.status();
}

Message& add_refusal(WordStatus status, Message& message)
{
    static_assert(OPERAND_DIGIT_CAPACITY == 64, "the message quotes the limit");
    return add_refusal(status, "64", message);
}

Message& add_refusal(WordStatus status, std::string_view digit_limit, Message& message)
{
    return message
        .text(text(status == WordStatus::too_large ? Text::msg_too_large : Text::msg_not_a_number))
        .fill(text(Text::msg_number_rule), digit_limit);
}

Message& add_word_problem(const OperandWord& word, int read_error, Message& message)
{
    if (is_refused_word(word.status)) {
        message.text("dftmul: ")
            .quoted(std::string_view(word.shown.data(), word.shown_length), word.shortened);
        return add_refusal(word.status, message);
    }
    return add_end_problem(read_error, message);
}

WordStatus classify_long_word(std::string_view bytes, std::size_t limit,
                              std::string_view& significant)
{
    // The digits are those of the word itself: nothing is copied.
    std::size_t first = 0;
    std::size_t count = 0;
    bool has_digit = false;
    // The first rule broken decides, as for a word read (WordScan).
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            has_digit = true;
            if (count == 0 && c == '0') {
                first = i + 1;
            } else if (++count > limit) {
                return WordStatus::too_large;
            }
        } else if (!(c == '+' && i == 0)) {
            return WordStatus::not_a_number;
        } else {
            first = 1;
        }
    }
    if (!has_digit) {
        return WordStatus::not_a_number;
    }
    significant = std::string_view(bytes.data() + first, count);
    return WordStatus::valid;
}

Message& add_long_word_problem(const LongWord& word, std::string_view digit_limit, int read_error,
                               Message& message)
{
    if (is_refused_word(word.status)) {
        message.text("dftmul: ")
            .quoted(std::string_view(word.shown.data(), word.shown_length), word.shortened);
        return add_refusal(word.status, digit_limit, message);
    }
    return add_end_problem(read_error, message);
}

namespace {

Message& add_end_problem(int read_error, Message& message)
{
    // A failed read (standard input a directory, or closed) is no end of
    // the input the user typed; saying so would mislead.
    if (read_error != 0) {
        return message.text(text(Text::msg_read_failed)).cause(read_error);
    }
    return message.text(text(Text::msg_input_ends));
}

}  // namespace

void read_rest(InputReader& input, bool stop_at_line_end, InputRest& rest)
{
    rest = InputRest{};
    int c = input.get();
    while (is_blank(c) && !(stop_at_line_end && is_line_end(c))) {
        c = input.get();
    }
    if (c == InputReader::END) {
        rest.kind = input.error() != 0 ? InputRest::read_failed : InputRest::ended;
        return;
    }
    if (is_blank(c)) {
        return;
    }
    rest.kind = InputRest::extra_word;
    // One byte past the shown ones tells whether the word is longer.
    for (; c != InputReader::END && !is_blank(c); c = input.get()) {
        if (rest.shown_length == SHOWN_ARGUMENT_CAPACITY) {
            rest.shortened = true;
            return;
        }
        rest.shown[rest.shown_length++] = static_cast<char>(c);
    }
}

void skip_line(InputReader& input)
{
    int c = input.get();
    while (c != InputReader::END && !is_line_end(c)) {
        c = input.get();
    }
}

bool skip_empty_line(InputReader& input, std::uint64_t reads_before)
{
    for (int c = input.peek(); is_blank(c); c = input.peek()) {
        (void)input.get();
        // The reader reads again only once its buffer is used up, so a line
        // end taken after a new read came with that read.
        if (c == '\n' && input.data_reads() != reads_before) {
            return true;
        }
    }
    return false;
}

void wait_for_text(InputReader& input)
{
    (void)skip_blanks(input);
}
