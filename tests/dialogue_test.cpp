// The whole program (run_program) on the memory double of the system calls:
// read errors after the operands, descriptors left non-blocking, writes
// that come back in parts or not at all, and the terminal line state for
// every combination of terminals among the three streams. (The 16 KiB stack
// is tested on the program itself, in cli/streams.py.)

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "memory_system_calls.h"
#include "system/system_io.h"

namespace {

using memory_system::data;
using memory_system::descriptor;
using memory_system::failure;
using memory_system::Step;
using memory_system::takes;

const std::string P1 = "Multiplikand  m1 eingeben:";
const std::string P2 = "Multiplikator m2 eingeben:";
const std::string CLOSING =
    "Taste und Return dr\xC3\xBC"
    "cken";
const std::string ENDS = "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind\n";

std::string bad(const std::string& shown)
{
    return "dftmul: \"" + shown +
           "\" ist keine g\xC3\xBCltige Zahl; erlaubt sind ganze Zahlen mit h\xC3\xB6"
           "chstens 64 Ziffern\n";
}

std::string read_fails(const std::string& cause)
{
    return "dftmul: Fehler beim Lesen der Standardeingabe: " + cause + "\n";
}

std::string write_fails(const std::string& cause)
{
    return "dftmul: Fehler beim Schreiben der Standardausgabe: " + cause + "\n";
}

// A message that starts with a line end. (Built by appending: g++ 12 warns
// wrongly about "\n" + std::string.)
std::string on_new_line(const std::string& message)
{
    std::string text = "\n";
    text += message;
    return text;
}

// The transcript of 12 x 34 as the golden file holds it, prompts included.
std::string golden_12_34()
{
    std::ifstream file(DFTMUL_GOLDEN_DIR "/12_34.out", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Of the golden transcript: everything after the two prompts.
std::string stages_12_34()
{
    return golden_12_34().substr(P1.size() + P2.size());
}

struct Terminals {
    bool input = false;
    bool output = false;
    bool error = false;
};

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory_system::reset();
    }
    void TearDown() override
    {
        memory_system::reset();
    }

    static Outcome run(const std::vector<Step>& input, Terminals terminals = {},
                       const std::vector<const char*>& arguments = {})
    {
        descriptor(STANDARD_INPUT).script.assign(input.begin(), input.end());
        descriptor(STANDARD_INPUT).terminal = terminals.input;
        descriptor(STANDARD_OUTPUT).terminal = terminals.output;
        descriptor(STANDARD_ERROR).terminal = terminals.error;
        std::vector<const char*> argv = {"dftmul"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Outcome outcome;
        outcome.status = run_program(static_cast<int>(argv.size()), argv.data());
        outcome.out = descriptor(STANDARD_OUTPUT).written;
        outcome.err = descriptor(STANDARD_ERROR).written;
        return outcome;
    }
};

TEST_F(Program, AReadErrorAfterTheOperandsIsReportedAfterTheWholeTranscript)
{
    const struct {
        const char* name;
        std::vector<Step> input;
        std::string cause;
    } cases[] = {
        {"reset connection at the closing prompt",
         {data("12 34\n"), failure(ECONNRESET)},
         "Verbindung vom Gegenüber zurückgesetzt"},
        {"hung-up terminal at the closing prompt",
         {data("12\n"), data("34\n"), failure(EIO)},
         "Ein-/Ausgabefehler"},
        {"after blank lines at the closing prompt",
         {data("12 34\n"), data("\n \n"), failure(EIO)},
         "Ein-/Ausgabefehler"},
        {"after the second operand's line end",
         {data("12 34\n"), failure(ETIMEDOUT)},
         "Zeitüberschreitung"},
    };
    for (const auto& c : cases) {
        memory_system::reset();
        const Outcome outcome = run(c.input);
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_EQ(outcome.out, golden_12_34()) << c.name;
        EXPECT_EQ(outcome.err, read_fails(c.cause)) << c.name;
    }
}

TEST_F(Program, AReadErrorAtAPromptIsReportedThere)
{
    const Outcome first = run({failure(EISDIR)});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.out, P1);
    EXPECT_EQ(first.err, read_fails("ist ein Verzeichnis"));

    // A read that fails inside a word leaves it unknown: "34" may have
    // been the start of "3456".
    for (const std::vector<Step>& input :
         {std::vector<Step>{data("12\n"), failure(EIO)},
          std::vector<Step>{data("12 34"), failure(EIO)},
          std::vector<Step>{data("12 3"), data("4"), failure(EIO)}}) {
        memory_system::reset();
        const Outcome second = run(input);
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.out, P1 + P2);
        EXPECT_EQ(second.err, read_fails("Ein-/Ausgabefehler"));
    }
}

TEST_F(Program, ANonBlockingInputIsWaitedFor)
{
    const Outcome outcome =
        run({failure(EAGAIN), data("12\n"), failure(EAGAIN), failure(EAGAIN), data("34\nx\n")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, golden_12_34());
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(descriptor(STANDARD_INPUT).waits, 3);
}

TEST_F(Program, AFailedWaitIsReportedAsTheReadError)
{
    descriptor(STANDARD_INPUT).wait_error = EBADF;
    const Outcome outcome = run({failure(EAGAIN), data("12\n")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, P1);
    EXPECT_EQ(outcome.err, read_fails("ungültiger Dateideskriptor"));
    EXPECT_EQ(descriptor(STANDARD_INPUT).waits, 1);
}

TEST_F(Program, TheTranscriptArrivesWholeThroughPartialInterruptedAndBlockedWrites)
{
    descriptor(STANDARD_OUTPUT).script = {takes(5),        failure(EINTR), takes(1),
                                          failure(EAGAIN), takes(100),     failure(EAGAIN),
                                          takes(1000),     failure(EINTR), takes(3)};
    const Outcome outcome = run({data("12\n34\nx\n")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, golden_12_34());
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(descriptor(STANDARD_OUTPUT).waits, 2);
}

TEST_F(Program, AWriteThatTakesNothingOrFailsIsReportedWithItsCause)
{
    const struct {
        const char* name;
        std::vector<Step> writes;
        std::string out;
        std::string cause;
    } cases[] = {
        {"nothing taken at the first prompt", {takes(0)}, "", "Ein-/Ausgabefehler"},
        {"nothing taken in the transcript",
         {takes(P1.size()), takes(P2.size()), takes(0)},
         P1 + P2,
         "Ein-/Ausgabefehler"},
        {"no reader", {takes(P1.size()), failure(EPIPE)}, P1, "Pipe ohne Leser"},
        {"no room",
         {takes(P1.size()), takes(P2.size()), takes(40), failure(ENOSPC)},
         P1 + P2 + stages_12_34().substr(0, 40),
         "kein Platz mehr auf dem Gerät"},
    };
    for (const auto& c : cases) {
        memory_system::reset();
        descriptor(STANDARD_OUTPUT).script.assign(c.writes.begin(), c.writes.end());
        const Outcome outcome = run({data("12\n"), data("34\n"), data("x\n")});
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_EQ(outcome.out, c.out) << c.name;
        EXPECT_EQ(outcome.err, write_fails(c.cause)) << c.name;
    }
}

// Once a write to standard output has failed, the run writes nothing more
// there, even though the next write would be taken, and ends with status 1
// and the message: in every kind of run, at the first write, within a write
// (part of it taken, the rest refused) and at the second write.
TEST_F(Program, NothingIsWrittenAfterAFailedWrite)
{
    const std::string p64 = "3141592653589793238462643383279502884197169399375105820974944592";
    const std::string e64 = "2718281828459045235360287471352662497757247093699959574966967627";
    const struct {
        const char* name;
        std::vector<const char*> arguments;
        std::string input;
    } runs[] = {
        {"dialogue", {}, "12\n34\nx\n"},
        {"dialogue with the product", {"--product"}, p64 + "\n" + e64 + "\nx\n"},
        {"operands", {"12", "34"}, ""},
        {"operands with the product", {"--product", p64.c_str(), e64.c_str()}, ""},
        {"JSON of operands", {"--json", p64.c_str(), e64.c_str()}, ""},
        {"JSON of the input", {"--json"}, "12 34\n"},
        {"help", {"--help"}, ""},
        {"version", {"--version"}, ""},
    };
    constexpr std::size_t WHOLE_WRITE = std::size_t{1} << 30U;
    const std::vector<Step> scripts[] = {
        {failure(EIO)},
        {takes(20), failure(EIO)},
        {takes(WHOLE_WRITE), failure(EIO)},
    };
    for (const auto& r : runs) {
        memory_system::reset();
        const std::string whole = run({data(r.input)}, {}, r.arguments).out;
        const int writes = descriptor(STANDARD_OUTPUT).writes;
        for (const auto& script : scripts) {
            if (script.front().limit == WHOLE_WRITE && writes < 2) {
                continue;  // one write: there is no second one to fail
            }
            const std::string what = std::string(r.name) + ", " + std::to_string(script.size());
            memory_system::reset();
            descriptor(STANDARD_OUTPUT).script.assign(script.begin(), script.end());
            const Outcome outcome = run({data(r.input)}, {}, r.arguments);
            EXPECT_EQ(outcome.status, 1) << what;
            EXPECT_EQ(outcome.err, write_fails("Ein-/Ausgabefehler")) << what;
            // No write is tried after the failed one.
            EXPECT_EQ(descriptor(STANDARD_OUTPUT).calls, static_cast<int>(script.size())) << what;
            EXPECT_LT(outcome.out.size(), whole.size()) << what;
            EXPECT_EQ(outcome.out, whole.substr(0, outcome.out.size())) << what;
        }
    }
}

// The terminal line state: which streams are terminals decides where a line
// end goes. The streams that are terminals are one and the same screen; a
// terminal input echoes each typed line there.
struct TerminalCase {
    const char* name;
    Terminals terminals;
    std::string out;
    std::string err;
};

TEST_F(Program, MessagesStartOnALineOfTheirOwnForEveryMixOfTerminals)
{
    // "abc" typed at the first prompt, "12 3x4" at it again (3x4 is read at
    // the second prompt, on the line typed before), then the end-of-file
    // key at the second prompt.
    const std::string prompts = P1 + P1 + P2 + P2;
    const TerminalCase cases[] = {
        {"no terminal", {false, false, false}, prompts, bad("abc") + bad("3x4") + ENDS},
        {"input only", {true, false, false}, prompts, bad("abc") + bad("3x4") + ENDS},
        {"output only", {false, true, false}, prompts + "\n", bad("abc") + bad("3x4") + ENDS},
        {"error only", {false, false, true}, prompts, bad("abc") + bad("3x4") + ENDS},
        {"input and output, error a pipe",
         {true, true, false},
         prompts + "\n",
         bad("abc") + bad("3x4") + ENDS},
        {"input and error, output a file",
         {true, false, true},
         prompts,
         bad("abc") + bad("3x4") + ENDS},
        {"output and error, input a pipe",
         {false, true, true},
         prompts,
         on_new_line(bad("abc")) + on_new_line(bad("3x4")) + on_new_line(ENDS)},
        {"all three",
         {true, true, true},
         prompts,
         bad("abc") + on_new_line(bad("3x4")) + on_new_line(ENDS)},
    };
    for (const TerminalCase& c : cases) {
        memory_system::reset();
        const Outcome outcome = run({data("abc\n"), data("12 3x4\n")}, c.terminals);
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_EQ(outcome.out, c.out) << c.name;
        EXPECT_EQ(outcome.err, c.err) << c.name;
    }
}

TEST_F(Program, AfterInputEndedMidLineThePromptOrMessageStartsOnANewLine)
{
    // "1" and the end-of-file key twice: the first hands "1" over without a
    // line end, the second ends the input, and with it the word.
    const TerminalCase cases[] = {
        {"no terminal", {false, false, false}, P1 + P2, ENDS},
        {"all three", {true, true, true}, P1 + "\n" + P2, on_new_line(ENDS)},
        {"input and output, error a pipe", {true, true, false}, P1 + "\n" + P2 + "\n", ENDS},
        {"input and error, output a file", {true, false, true}, P1 + P2, on_new_line(ENDS)},
        {"input only", {true, false, false}, P1 + P2, ENDS},
    };
    for (const TerminalCase& c : cases) {
        memory_system::reset();
        const Outcome outcome = run({data("1"), data("")}, c.terminals);
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_EQ(outcome.out, c.out) << c.name;
        EXPECT_EQ(outcome.err, c.err) << c.name;
    }

    // A rejected word ended that way: message and prompt each on a new line.
    memory_system::reset();
    const Outcome rejected = run({data("abc"), data(""), data("never read\n")}, {true, true, true});
    EXPECT_EQ(rejected.status, 1);
    EXPECT_EQ(rejected.out, P1 + P1);
    EXPECT_EQ(rejected.err, on_new_line(bad("abc")) + on_new_line(ENDS));
}

TEST_F(Program, AnEmptyLineAtAnOperandPromptShowsThePromptAgainOnATerminal)
{
    const std::vector<Step> typed = {data("\n"),   data("12\n"), data("\n"), data(" \t\n"),
                                     data("34\n"), data("\n"),   data("x\n")};
    const Outcome terminal = run(typed, {true, true, true});
    EXPECT_EQ(terminal.status, 0);
    EXPECT_EQ(terminal.out, P1 + P1 + P2 + P2 + P2 + stages_12_34());
    EXPECT_EQ(terminal.err, "");

    // The rest of a line typed before the prompt is no empty line typed at it.
    memory_system::reset();
    // (The closing line, typed ahead, is not echoed after the closing prompt,
    // so the program ends that line.)
    const Outcome rest = run({data("12 \n"), data("34\nx\n")}, {true, true, true});
    EXPECT_EQ(rest.out, golden_12_34() + "\n");

    // Piped, or where the user does not see the prompts, nothing changes
    // (but the closing line that a pipe gives a terminal output is ended).
    const struct {
        Terminals terminals;
        std::string after;
    } others[] = {
        {{false, false, false}, ""}, {{true, false, true}, ""}, {{false, true, true}, "\n"}};
    for (const auto& other : others) {
        memory_system::reset();
        const Outcome outcome = run(typed, other.terminals);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, golden_12_34() + other.after);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST_F(Program, ACarriageReturnEndsTheLineDroppedAfterARejectedWord)
{
    const struct {
        const char* name;
        std::string input;
        std::string out;
        std::string err;
    } cases[] = {
        {"carriage returns only", "abc 5\r12\r34\rx\r", P1 + golden_12_34(), bad("abc")},
        {"rejected word at a carriage return", "abc\r12 34\rx\r", P1 + golden_12_34(), bad("abc")},
        {"carriage return and line feed", "12 abc 56\r\n34\r\nx\r\n", P1 + P2 + P2 + stages_12_34(),
         bad("abc")},
    };
    for (const auto& c : cases) {
        memory_system::reset();
        const Outcome outcome = run({data(c.input)});
        EXPECT_EQ(outcome.status, 0) << c.name;
        EXPECT_EQ(outcome.out, c.out) << c.name;
        EXPECT_EQ(outcome.err, c.err) << c.name;
    }
}

}  // namespace
