#include "console/operand_reader.h"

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

}  // namespace

void read_operand(InputReader& input, OperandWord& word)
{
    word = OperandWord{};
    int c = skip_blanks(input);
    if (c == InputReader::END) {
        word.status = WordStatus::end_of_input;
        word.line_ended = true;
        return;
    }

    bool digits_only = true;
    bool too_large = false;
    std::size_t digit_count = 0;
    std::uint64_t value = 0;
    for (std::size_t position = 0; c != InputReader::END && !is_blank(c);
         ++position, c = input.get()) {
        if (word.shown_length < SHOWN_WORD_CAPACITY) {
            word.shown[word.shown_length++] = static_cast<char>(c);
        } else {
            word.shortened = true;
        }
        if (c >= '0' && c <= '9') {
            ++digit_count;
            // value <= OPERAND_MAX before this step, so value * 10 + 9 stays
            // far inside 64 bits; once past the maximum it stops growing.
            if (!too_large) {
                value = value * 10 + static_cast<std::uint64_t>(c - '0');
                too_large = value > OPERAND_MAX;
            }
        } else if (!(c == '+' && position == 0)) {
            digits_only = false;
        }
    }
    word.line_ended = c == InputReader::END || is_line_end(c);

    if (!digits_only || digit_count == 0) {
        word.status = WordStatus::not_a_number;
    } else if (too_large) {
        word.status = WordStatus::too_large;
    } else {
        word.status = WordStatus::valid;
        word.value = static_cast<std::uint32_t>(value);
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
