#pragma once

#include <cstddef>

#include "reading/operand_reader.h"

// The words of -q from a descriptor (standard input or a file), read in
// blocks of 32 KiB and copied into the caller's memory: words judged by the
// rules of classify_long_word (operand_reader.h), at the speed of memory
// rather than a call per byte.
struct BlockInput {
    int fd = -1;
    char* block = nullptr;  // BLOCK_INPUT_SIZE bytes of the caller's
    std::size_t next = 0;   // the first byte not yet taken
    std::size_t end = 0;    // bytes in block
    bool ended = false;     // a read returned nothing or failed: no more reads
    bool mark_checked = false;
    int error = 0;  // errno of the failed read, 0 if none failed
};

// Large enough that a read call costs little next to copying the block,
// small enough to stay in the first-level cache while it is copied, and to
// leave two words of 10^5 digits and their product's vectors room on the
// large page (2 MiB) that it starts (see run_quiet).
inline constexpr std::size_t BLOCK_INPUT_SIZE = std::size_t{1} << 15;

// Reads from fd into block, BLOCK_INPUT_SIZE bytes of the caller's: best on
// the same pages as the digits that follow it (every page first touched
// costs a page fault; see run_quiet). The descriptor stays open.
void open_block_input(int fd, char* block, BlockInput& input);

// Reads the next blank-separated word, skipping blanks and line ends before
// it and a UTF-8 byte order mark at the very start of the input; its
// significant digits go to digits, which has room for limit of them. A word
// with more is too_large. The first rule a word breaks decides (as for
// read_operand), and a refused word is read no further than the block in
// which its quoted first bytes are complete, so an endless word (/dev/zero,
// an endless pipe of digits) is refused as soon as it is refused. A word
// (or the blanks before one) that a failed read cuts off is read_failed.
void read_block_word(BlockInput& input, std::size_t limit, char* digits, LongWord& word);

// Skips blanks and line ends; true when the input ends there.
bool only_blanks_left(BlockInput& input);

// What follows the last word, as read_rest reads it from an InputReader:
// blanks and line ends up to the end of the input (or, with
// stop_at_line_end, a line end), a failed read, or a word of which only the
// first bytes are read.
void read_block_rest(BlockInput& input, bool stop_at_line_end, InputRest& rest);
