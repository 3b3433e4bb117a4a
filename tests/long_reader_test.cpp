// The block reader of -q on the memory double: which words it takes and
// which it refuses, wherever the reads cut them; an endless word refused
// after the reads that its message needs; a byte order mark however it
// arrives; a word that a failed read cuts off, on a terminal too. The
// reader of the other modes stops at the same point, and a word judged
// whole (an argument) gets the same status.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "memory_system_calls.h"
#include "reading/long_reader.h"
#include "reading/operand_reader.h"
#include "system/system_io.h"

namespace {

using memory_system::data;
using memory_system::descriptor;
using memory_system::failure;
using memory_system::Step;

const std::string MARK = "\xEF\xBB\xBF";

// The small limit of these tests: a word of 101 significant digits is too
// large, without a 10^8-byte input.
constexpr std::size_t LIMIT = 100;

struct BlockWord {
    LongWord word;
    std::string digits;  // the significant digits stored
    int error = 0;       // the input's errno after the word
    int reads = 0;       // read calls made
};

// The first word of standard input as scripted, on a terminal or not.
BlockWord first_block_word(const std::vector<Step>& input, bool terminal = false)
{
    memory_system::reset();
    descriptor(STANDARD_INPUT).script.assign(input.begin(), input.end());
    descriptor(STANDARD_INPUT).terminal = terminal;
    std::vector<char> block(BLOCK_INPUT_SIZE);
    std::vector<char> digits(LIMIT);
    BlockInput reader;
    open_block_input(STANDARD_INPUT, block.data(), reader);
    BlockWord result;
    read_block_word(reader, LIMIT, digits.data(), result.word);
    result.digits.assign(digits.data(), result.word.length);
    result.error = reader.error;
    result.reads = descriptor(STANDARD_INPUT).calls;
    memory_system::reset();
    return result;
}

// The input cut into reads of at most size bytes.
std::vector<Step> in_reads(std::string_view input, std::size_t size)
{
    std::vector<Step> steps;
    for (std::size_t at = 0; at < input.size(); at += size) {
        steps.push_back(data(std::string(input.substr(at, size))));
    }
    return steps;
}

std::string shown(const LongWord& word)
{
    return std::string(word.shown.data(), word.shown_length) + (word.shortened ? "..." : "");
}

struct WordCase {
    std::string word;  // followed by a blank in the input
    WordStatus status;
    std::string digits;  // stored, when valid
};

// Each word read alone and cut into reads of every size from 1 to 9 bytes:
// the same status, digits and quoted bytes.
TEST(BlockReader, TakesDigitsAfterOnePlusAndRefusesEveryOtherByteWhereverTheReadsCut)
{
    const std::string hundred = std::string(99, '7') + "1";
    const std::vector<WordCase> cases = {
        {"0", WordStatus::valid, ""},
        {"+0012", WordStatus::valid, "12"},
        {"1234567890123456789", WordStatus::valid, "1234567890123456789"},
        {"000" + hundred, WordStatus::valid, hundred},
        {"+", WordStatus::not_a_number, ""},
        {"++1", WordStatus::not_a_number, ""},
        {"1+2", WordStatus::not_a_number, ""},
        {"12345678+", WordStatus::not_a_number, ""},
        {"-5", WordStatus::not_a_number, ""},
        {hundred + "1", WordStatus::too_large, ""},
        {std::string(LIMIT + 1, '9') + "x", WordStatus::too_large, ""},
        {"x" + std::string(LIMIT + 1, '9'), WordStatus::not_a_number, ""},
    };
    for (const WordCase& c : cases) {
        for (std::size_t size = 1; size <= 9; ++size) {
            const BlockWord read = first_block_word(in_reads(c.word + "\n", size));
            EXPECT_EQ(read.word.status, c.status) << c.word << ", reads of " << size;
            if (c.status == WordStatus::valid) {
                EXPECT_EQ(read.digits, c.digits) << c.word << ", reads of " << size;
                EXPECT_TRUE(read.word.line_ended);
            }
        }
    }
}

// The eight-at-a-time test of a run of digits sees the six bytes after '9'
// (':' to '?', 0x3A to 0x3F), which share the digits' high half, and '/'
// and '@' either side, at every place of a run of sixteen.
TEST(BlockReader, RefusesTheBytesBesideTheDigitsAnywhereInALongRun)
{
    for (const char near : std::string("/:;<=>?@")) {
        for (std::size_t at = 0; at < 16; ++at) {
            // Sixteen digits and the space that ends them, built whole: g++'s
            // link-time warnings take a concatenated temporary for an overread.
            std::string word = "1234567890123456 ";
            word[at] = near;
            const BlockWord read = first_block_word({data(word)});
            EXPECT_EQ(read.word.status, WordStatus::not_a_number) << word;
        }
    }
}

// /dev/zero, or digits without end: refused at the read that completes the
// quoted bytes (or the first digit past the limit), the rest never read.
TEST(BlockReader, RefusesAnEndlessWordAtTheReadThatDecidesIt)
{
    const std::vector<Step> zeros(64, data(std::string(BLOCK_INPUT_SIZE, '\0')));
    const BlockWord nul = first_block_word(zeros);
    EXPECT_EQ(nul.word.status, WordStatus::not_a_number);
    EXPECT_EQ(shown(nul.word), std::string(SHOWN_WORD_CAPACITY, '\0') + "...");
    EXPECT_FALSE(nul.word.line_ended);
    EXPECT_EQ(nul.reads, 1);

    // 101 digits take three reads of 40.
    const std::vector<Step> ones(64, data(std::string(40, '1')));
    const BlockWord digits = first_block_word(ones);
    EXPECT_EQ(digits.word.status, WordStatus::too_large);
    EXPECT_EQ(shown(digits.word), std::string(SHOWN_WORD_CAPACITY, '1') + "...");
    EXPECT_EQ(digits.reads, 3);

    // A word refused by its second byte is read on, a byte at a time,
    // until its message's bytes are complete: 33 reads.
    std::vector<Step> bytes(64, data("y"));
    bytes.front() = data("1");
    const BlockWord letters = first_block_word(bytes);
    EXPECT_EQ(letters.word.status, WordStatus::not_a_number);
    EXPECT_EQ(shown(letters.word), "1" + std::string(SHOWN_WORD_CAPACITY - 1, 'y') + "...");
    EXPECT_EQ(letters.reads, 33);
    EXPECT_EQ(letters.error, 0);
}

// A byte order mark is skipped at the very start, however the first reads
// bring it (alone, or a byte at a time), and only there.
TEST(BlockReader, SkipsAByteOrderMarkAtTheStartHoweverItArrives)
{
    const std::vector<std::vector<Step>> inputs = {
        {data(MARK + "12 ")},
        {data(MARK), data("12 ")},
        {data(MARK.substr(0, 1)), data(MARK.substr(1, 1)), data(MARK.substr(2) + "12 ")},
        {data(MARK.substr(0, 2)), data(MARK.substr(2)), data("12\n")},
    };
    for (const std::vector<Step>& input : inputs) {
        const BlockWord read = first_block_word(input);
        EXPECT_EQ(read.word.status, WordStatus::valid);
        EXPECT_EQ(read.digits, "12");
    }
    // The mark alone is an empty input; a second mark, or part of one, is
    // the word's bytes.
    EXPECT_EQ(first_block_word({data(MARK)}).word.status, WordStatus::end_of_input);
    EXPECT_EQ(first_block_word({data(MARK + MARK + "12 ")}).word.status, WordStatus::not_a_number);
    EXPECT_EQ(first_block_word({data(MARK.substr(0, 2) + "12 ")}).word.status,
              WordStatus::not_a_number);
}

// A failed read inside a word leaves it unknown, on a terminal as well
// (where a line end, not the end of the input, usually ends a word): "12"
// must not be taken for "1234".
TEST(BlockReader, AWordCutByAFailedReadIsUnknownOnATerminalToo)
{
    for (const bool terminal : {false, true}) {
        const BlockWord cut = first_block_word({data("12"), failure(EIO), data("34\n")}, terminal);
        EXPECT_EQ(cut.word.status, WordStatus::read_failed) << "terminal " << terminal;
        EXPECT_EQ(cut.error, EIO);
        const BlockWord before = first_block_word({data("  "), failure(EIO)}, terminal);
        EXPECT_EQ(before.word.status, WordStatus::read_failed) << "terminal " << terminal;
        // The end of the input, without an error, ends the word whole.
        const BlockWord ended = first_block_word({data("12"), data("")}, terminal);
        EXPECT_EQ(ended.word.status, WordStatus::valid) << "terminal " << terminal;
        EXPECT_EQ(ended.digits, "12");
    }
}

// The word's first fault decides, on every path that judges a word: an
// argument of -q (classify_long_word), and at the limit of 64 the other
// modes' reader and arguments; that reader too stops where the message's
// bytes are complete, leaving the rest of the word unread.
TEST(WordRules, TheFirstFaultDecidesAndTheReaderOfTheOtherModesStopsThere)
{
    const std::string past_64 = std::string(65, '9');
    const std::vector<std::pair<std::string, WordStatus>> words = {
        {past_64 + "x", WordStatus::too_large},
        {"x" + past_64, WordStatus::not_a_number},
        {"+" + past_64, WordStatus::too_large},
        {std::string(200, '0') + "1", WordStatus::valid},
    };
    for (const auto& [word, status] : words) {
        OperandWord argument;
        classify_word(word, argument);
        EXPECT_EQ(argument.status, status) << word;
        std::string_view significant;
        EXPECT_EQ(classify_long_word(word, 64, significant), status) << word;

        InputReader reader(reinterpret_cast<const unsigned char*>(word.data()), word.size());
        OperandWord read;
        read_operand(reader, read);
        EXPECT_EQ(read.status, status) << word;
    }
    // 65 nines and more: the reader stops at the 65th, the 33rd byte having
    // come before it.
    const std::string endless = std::string(100, '9') + " 7";
    InputReader reader(reinterpret_cast<const unsigned char*>(endless.data()), endless.size());
    OperandWord read;
    read_operand(reader, read);
    EXPECT_EQ(read.status, WordStatus::too_large);
    EXPECT_FALSE(read.line_ended);
    EXPECT_EQ(reader.position(), 65U);
}

}  // namespace
