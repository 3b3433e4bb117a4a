#include "reading/long_reader.h"

#include <cstdint>
#include <cstring>

#include "system/system_io.h"

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool block_line_end(char c)
{
    return c == '\n' || c == '\r';
}

bool is_digit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

// Whether the eight bytes at p are all ASCII digits: each byte in 0x30 to
// 0x3F, and none above 0x39 (adding 6 to a byte of 0x30 to 0x3F carries into
// no other byte, so the byte order does not matter).
bool eight_digits(const char* p)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
    constexpr std::uint64_t HIGH = 0xF0F0F0F0F0F0F0F0U;
    constexpr std::uint64_t ZEROS = 0x3030303030303030U;
    constexpr std::uint64_t SIXES = 0x0606060606060606U;
    return (bytes & HIGH) == ZEROS && ((bytes + SIXES) & HIGH) == ZEROS;
}

// One read into the empty block; false when the input has ended.
bool refill(BlockInput& input)
{
    if (input.ended) {
        return false;
    }
    input.next = 0;
    input.end = 0;
    const ReadResult read = read_some(input.fd, input.block, BLOCK_INPUT_SIZE);
    if (read.count == 0) {
        input.ended = true;
        input.error = read.error;
        return false;
    }
    input.end = read.count;
    return true;
}

// The first bytes, past a byte order mark: read on while what came so far
// is the start of one (a terminal's "1" and a line end are not, and are not
// kept waiting for a third byte).
bool first_refill(BlockInput& input)
{
    constexpr char MARK[3] = {'\xEF', '\xBB', '\xBF'};
    input.mark_checked = true;
    std::size_t have = 0;
    while (have < 3 && !input.ended && std::memcmp(input.block, MARK, have) == 0) {
        const ReadResult read = read_some(input.fd, input.block + have, BLOCK_INPUT_SIZE - have);
        if (read.count == 0) {
            input.ended = true;
            input.error = read.error;
        }
        have += read.count;
    }
    input.next = have >= 3 && std::memcmp(input.block, MARK, 3) == 0 ? 3 : 0;
    input.end = have;
    return input.next < input.end || refill(input);
}

// Whether a byte is waiting; reads when the block is used up.
bool more(BlockInput& input)
{
    if (input.next < input.end) {
        return true;
    }
    return input.mark_checked ? refill(input) : first_refill(input);
}

}  // namespace

void open_block_input(int fd, char* block, BlockInput& input)
{
    input = BlockInput{};
    input.fd = fd;
    input.block = block;
}

bool only_blanks_left(BlockInput& input)
{
    while (more(input)) {
        if (!is_blank(input.block[input.next])) {
            return false;
        }
        ++input.next;
    }
    return true;
}

void read_block_word(BlockInput& input, std::size_t limit, char* digits, LongWord& word)
{
    word = LongWord{};
    if (only_blanks_left(input)) {
        word.status = input.error != 0 ? WordStatus::read_failed : WordStatus::end_of_input;
        return;
    }
    std::size_t position = 0;  // bytes of the word so far
    std::size_t length = 0;    // significant digits stored
    bool has_digit = false;
    WordStatus fault = WordStatus::valid;  // the first rule broken
    bool word_ended = false;
    while (more(input)) {
        const char* const block = input.block;
        std::size_t i = input.next;
        const std::size_t end = input.end;
        const std::size_t first = i;
        while (i < end) {
            const char c = block[i];
            if (is_digit(c)) {
                has_digit = true;
                if (length == 0 && c == '0') {
                    ++i;  // a leading zero
                    continue;
                }
                // A run of digits, eight at a time where it can.
                std::size_t run_end = i;
                while (run_end + 8 <= end && eight_digits(block + run_end)) {
                    run_end += 8;
                }
                while (run_end < end && is_digit(block[run_end])) {
                    ++run_end;
                }
                const std::size_t run = run_end - i;
                const std::size_t room = limit - length;
                const std::size_t stored = run < room ? run : room;
                std::memcpy(digits + length, block + i, stored);
                length += stored;
                if (run > room && fault == WordStatus::valid) {
                    fault = WordStatus::too_large;
                }
                i = run_end;
            } else if (is_blank(c)) {
                word_ended = true;
                break;
            } else {
                if (!(c == '+' && position + (i - first) == 0) && fault == WordStatus::valid) {
                    fault = WordStatus::not_a_number;
                }
                ++i;
            }
        }
        // The word's first bytes, for a message.
        for (std::size_t j = first; j < i; ++j) {
            if (word.shown_length < SHOWN_WORD_CAPACITY) {
                word.shown[word.shown_length++] = block[j];
            } else {
                word.shortened = true;
                break;
            }
        }
        position += i - first;
        input.next = i;
        if (word_ended || (fault != WordStatus::valid && word.shortened)) {
            break;
        }
    }
    word.length = length;
    if (!word_ended && fault != WordStatus::valid && word.shortened) {
        // Refused with its message's bytes complete: the rest of the word
        // stays unread.
        word.status = fault;
        return;
    }
    // The end of the input ends the line too.
    word.line_ended = input.next >= input.end || block_line_end(input.block[input.next]);
    if (input.error != 0) {
        // The word was cut off by the failed read: what it would have been
        // is unknown.
        word.status = WordStatus::read_failed;
    } else if (fault == WordStatus::valid && !has_digit) {
        word.status = WordStatus::not_a_number;
    } else {
        word.status = fault;
    }
}

void read_block_rest(BlockInput& input, bool stop_at_line_end, InputRest& rest)
{
    rest = InputRest{};
    while (more(input)) {
        const char c = input.block[input.next];
        if (!is_blank(c)) {
            break;
        }
        ++input.next;
        if (stop_at_line_end && block_line_end(c)) {
            return;
        }
    }
    if (input.next >= input.end) {
        rest.kind = input.error != 0 ? InputRest::read_failed : InputRest::ended;
        return;
    }
    rest.kind = InputRest::extra_word;
    while (more(input) && !is_blank(input.block[input.next])) {
        if (rest.shown_length == rest.shown.size()) {
            rest.shortened = true;
            return;
        }
        rest.shown[rest.shown_length++] = input.block[input.next++];
    }
}
