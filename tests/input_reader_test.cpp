// The input reader on standard input through the memory double: a byte
// order mark is skipped at the very start however the reads cut it, and
// nowhere else; a failed read ends the input with its cause.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "memory_system_calls.h"
#include "reading/input_reader.h"
#include "system/system_io.h"

namespace {

const std::string MARK = "\xEF\xBB\xBF";

class InputReaderOnDescriptor : public ::testing::Test {
protected:
    void TearDown() override
    {
        memory_system::reset();
    }
};

// Every byte the reader gives for input, delivered in reads cut at the
// positions whose bits are set in cuts (bit i: a cut before byte i + 1).
std::string read_all(const std::string& input, unsigned cuts, std::uint64_t& reads)
{
    memory_system::reset();
    auto& script = memory_system::descriptor(STANDARD_INPUT).script;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < input.size(); ++i) {
        if ((cuts >> i) & 1U) {
            script.push_back(memory_system::data(input.substr(start, i + 1 - start)));
            start = i + 1;
        }
    }
    script.push_back(memory_system::data(input.substr(start)));
    InputReader reader(STANDARD_INPUT);
    std::string bytes;
    for (int c = reader.get(); c != InputReader::END; c = reader.get()) {
        bytes.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(reader.position(), input.size());
    EXPECT_EQ(reader.error(), 0);
    reads = reader.data_reads();
    return bytes;
}

TEST_F(InputReaderOnDescriptor, AByteOrderMarkIsSkippedAtTheStartWhereverTheReadsCutIt)
{
    // Whole marks, parts of one, one after another, one alone.
    const std::string inputs[] = {
        MARK + "12 34\nx\n",
        MARK,
        MARK + "\n",
        MARK + MARK + "12\n",
        MARK.substr(0, 2) + "12\n",
        MARK.substr(0, 1) + "12\n",
        MARK.substr(0, 2),
        MARK.substr(0, 2) + "\xBE\n",
        "12\n" + MARK + "34\n",
    };
    for (const std::string& input : inputs) {
        const std::string expected =
            input.compare(0, MARK.size(), MARK) == 0 ? input.substr(MARK.size()) : input;
        // Every way to cut the first eight bytes, the rest in one read.
        for (unsigned cuts = 0; cuts < 256; ++cuts) {
            std::uint64_t reads = 0;
            EXPECT_EQ(read_all(input, cuts, reads), expected)
                << "input " << ::testing::PrintToString(input) << ", cuts " << cuts;
            if (input == MARK + "12 34\nx\n" && cuts == 4) {  // the mark alone, then the rest
                EXPECT_EQ(reads, 2U);
            }
        }
    }
}

TEST_F(InputReaderOnDescriptor, AFailedReadEndsTheInputForGoodWithItsCause)
{
    auto& in = memory_system::descriptor(STANDARD_INPUT);
    in.script = {memory_system::data("12 "), memory_system::failure(EIO),
                 memory_system::data("34\n")};
    InputReader reader(STANDARD_INPUT);
    std::string bytes;
    for (int c = reader.get(); c != InputReader::END; c = reader.get()) {
        bytes.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(bytes, "12 ");
    EXPECT_EQ(reader.error(), EIO);
    EXPECT_EQ(reader.get(), InputReader::END);
    EXPECT_EQ(in.calls, 2);  // nothing read after the failure
}

TEST_F(InputReaderOnDescriptor, TheEndOfTheInputIsFinal)
{
    // A terminal's end-of-file key: a read gives nothing, later ones more.
    auto& in = memory_system::descriptor(STANDARD_INPUT);
    in.script = {memory_system::data("1"), memory_system::data(""), memory_system::data("2\n")};
    InputReader reader(STANDARD_INPUT);
    EXPECT_EQ(reader.get(), '1');
    EXPECT_EQ(reader.peek(), InputReader::END);
    EXPECT_EQ(reader.get(), InputReader::END);
    EXPECT_EQ(reader.error(), 0);
    EXPECT_EQ(in.calls, 2);
    EXPECT_FALSE(reader.last_read_ended_line());
}

}  // namespace
