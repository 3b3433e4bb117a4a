// The descriptor layer on the memory double of the system calls: every way a
// write or a read can come back (in parts, interrupted, taking nothing, not
// ready, failing), the German cause of every errno the program names, and
// the message that goes out in one write however long its text.

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "memory_system_calls.h"
#include "system/message.h"
#include "system/system_io.h"

namespace {

using memory_system::data;
using memory_system::descriptor;
using memory_system::failure;
using memory_system::Step;
using memory_system::takes;

// The text is 36 bytes long, so every cut in the scripts falls inside it: taking 3, 1 and 20 bytes
// moves 24 and leaves 12 for a fourth call.
constexpr std::string_view TEXT = "Multiplikand  m1 eingeben:0123456789";

// The scripts, counters and collected bytes are reached through free functions and outlive a test,
// so they are cleared on both sides of it; a leftover step would answer the next test's first
// call.
class DescriptorLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory_system::reset();
    }
    void TearDown() override
    {
        memory_system::reset();
    }
};

// Each write call uses up one step of the script, and once the steps run out the descriptor takes
// all it is offered. A script ending in a partial write therefore needs one more call than it has
// steps.
struct WriteCase {
    const char* name;
    std::vector<Step> script;
    int wait_error;
    int result;           // of write_all
    std::size_t arrived;  // bytes of TEXT that reached the descriptor
    int calls;            // write calls made
    int waits;            // waits made
};

TEST_F(DescriptorLayer, WriteAllTakesEveryResultOfAWrite)
{
    // In the row that starts not ready, call 1 fails and is waited for, call 2 takes 7 bytes, call
    // 3 fails and is waited for, and call 4 takes the remaining 29: four calls, two waits. EINTR
    // is repeated without a wait. A write that takes nothing ends with EIO, so a descriptor that
    // makes no progress cannot keep the loop running.
    const WriteCase cases[] = {
        {"in one call", {}, 0, 0, TEXT.size(), 1, 0},
        {"in parts", {takes(3), takes(1), takes(20)}, 0, 0, TEXT.size(), 4, 0},
        {"interrupted by signals",
         {failure(EINTR), takes(5), failure(EINTR)},
         0,
         0,
         TEXT.size(),
         4,
         0},
        {"taking nothing", {takes(0)}, 0, EIO, 0, 1, 0},
        {"taking nothing after a part", {takes(4), takes(0)}, 0, EIO, 4, 2, 0},
        {"not ready, then in parts",
         {failure(EAGAIN), takes(7), failure(EAGAIN)},
         0,
         0,
         TEXT.size(),
         4,
         2},
        {"not ready, and the wait fails", {takes(2), failure(EAGAIN)}, EBADF, EBADF, 2, 2, 1},
        {"no room", {takes(6), failure(ENOSPC)}, 0, ENOSPC, 6, 2, 0},
        {"no reader", {failure(EPIPE)}, 0, EPIPE, 0, 1, 0},
    };
    for (const WriteCase& c : cases) {
        // SetUp runs once for the whole table, so each row has to clear the counters and bytes of
        // the row before it.
        memory_system::reset();
        memory_system::Descriptor& out = descriptor(STANDARD_OUTPUT);
        out.script.assign(c.script.begin(), c.script.end());
        out.wait_error = c.wait_error;
        EXPECT_EQ(write_all(STANDARD_OUTPUT, TEXT.data(), TEXT.size()), c.result) << c.name;
        // Comparing with a prefix of TEXT also checks where a retry resumes: a restart from the
        // beginning would show up as repeated bytes.
        EXPECT_EQ(out.written, TEXT.substr(0, c.arrived)) << c.name;
        EXPECT_EQ(out.calls, c.calls) << c.name;
        EXPECT_EQ(out.waits, c.waits) << c.name;
    }
}

struct ReadCase {
    const char* name;
    std::vector<Step> script;
    int wait_error;
    // Empty with error 0 is the end of the input; empty with any other error is a failed read.
    std::string bytes;  // what the one read_some returns
    int error;
    int calls;
    int waits;
};

TEST_F(DescriptorLayer, ReadSomeRetriesInterruptionsAndWaitsWhenNotReady)
{
    // When the wait fails, its own error comes back and no second read follows: one call, one
    // wait, ENOMEM, and the data step stays unused.
    const ReadCase cases[] = {
        {"data", {data("12 34\n")}, 0, "12 34\n", 0, 1, 0},
        {"end of the input", {}, 0, "", 0, 1, 0},
        {"interrupted, then data",
         {failure(EINTR), failure(EINTR), data("12\n")},
         0,
         "12\n",
         0,
         3,
         0},
        {"not ready, then data", {failure(EAGAIN), data("12\n")}, 0, "12\n", 0, 2, 1},
        {"not ready twice, then the end", {failure(EAGAIN), failure(EAGAIN)}, 0, "", 0, 3, 2},
        {"not ready, and the wait fails",
         {failure(EAGAIN), data("12\n")},
         ENOMEM,
         "",
         ENOMEM,
         1,
         1},
        {"a hung-up terminal", {failure(EIO)}, 0, "", EIO, 1, 0},
        {"a reset connection", {failure(ECONNRESET), data("12\n")}, 0, "", ECONNRESET, 1, 0},
    };
    for (const ReadCase& c : cases) {
        memory_system::reset();
        memory_system::Descriptor& in = descriptor(STANDARD_INPUT);
        in.script.assign(c.script.begin(), c.script.end());
        in.wait_error = c.wait_error;
        char buffer[64];
        const ReadResult read = read_some(STANDARD_INPUT, buffer, sizeof buffer);
        // The buffer starts uninitialised, so only count tells how much of it is valid; after a
        // failure it must be 0.
        EXPECT_EQ(std::string(buffer, read.count), c.bytes) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(in.calls, c.calls) << c.name;
        EXPECT_EQ(in.waits, c.waits) << c.name;
    }
}

TEST_F(DescriptorLayer, EveryNamedCauseHasItsOwnGermanText)
{
    // The table as the manual pages list it.
    const struct {
        // EAGAIN and EWOULDBLOCK are one number on Linux, so both rows expect the same text; the 4
        // and 10 below are Linux values too. INT_MIN is included because its magnitude,
        // 2147483648, does not fit in an int, so negating it to get the digits would overflow.
        int error;
        std::string_view text;
    } causes[] = {
        {EBADF, "ungültiger Dateideskriptor"},
        {EISDIR, "ist ein Verzeichnis"},
        {ENOSPC, "kein Platz mehr auf dem Gerät"},
        {EIO, "Ein-/Ausgabefehler"},
        {EPIPE, "Pipe ohne Leser"},
        {EFBIG, "Datei zu groß"},
        {EINVAL, "ungültiges Argument"},
        {EACCES, "Zugriff verweigert"},
        {EPERM, "Operation nicht erlaubt"},
        {EROFS, "Dateisystem nur lesbar"},
        {ENOMEM, "Speicher reicht nicht aus"},
        {ENXIO, "Gerät oder Adresse nicht vorhanden"},
        {ENODEV, "Gerät nicht vorhanden"},
        {EAGAIN, "Ressource vorübergehend nicht verfügbar"},
        {EWOULDBLOCK, "Ressource vorübergehend nicht verfügbar"},
        {EDQUOT, "Speicherkontingent überschritten"},
        {ECONNRESET, "Verbindung vom Gegenüber zurückgesetzt"},
        {ETIMEDOUT, "Zeitüberschreitung"},
        {ESTALE, "veraltete Dateizugriffsnummer (NFS)"},
        {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
        {ENOTDIR, "ein Teil des Pfads ist kein Verzeichnis"},
        {ENAMETOOLONG, "der Dateiname ist zu lang"},
        {ELOOP, "zu viele symbolische Verknüpfungen"},
        // Any other value by its number.
        {0, "Fehlernummer 0"},
        {EINTR, "Fehlernummer 4"},
        {ECHILD, "Fehlernummer 10"},
        {-5, "Fehlernummer -5"},
        {INT_MAX, "Fehlernummer 2147483647"},
        {INT_MIN, "Fehlernummer -2147483648"},
    };
    for (const auto& cause : causes) {
        char text[ERROR_TEXT_CAPACITY];
        const std::size_t length = describe_error(cause.error, text);
        EXPECT_EQ(std::string_view(text, length), cause.text) << "errno " << cause.error;
    }
}

TEST_F(DescriptorLayer, AMessageGoesOutInOneWriteAndIsCutAtItsCapacity)
{
    // A leading line end also counts against the capacity. That message is a line end, CAPACITY -
    // 2 letters and the final line end, hence the last row's room without its first letter.
    const std::string room(Message::CAPACITY - 1, 'a');  // all but the line end
    const struct {
        const char* name;
        bool line_end_first;
        std::string text;
        std::string sent;
    } cases[] = {
        {"short", false, "dftmul: kurz", "dftmul: kurz\n"},
        {"short, on a line of its own", true, "dftmul: kurz", "\ndftmul: kurz\n"},
        {"exactly filling it", false, room, room + "\n"},
        {"one byte too long", false, room + "b", room + "\n"},
        {"far too long", false, room + std::string(1000, 'b'), room + "\n"},
        {"too long, on a line of its own", true, room, std::string(1, '\n').append(room, 1) + "\n"},
    };
    for (const auto& c : cases) {
        memory_system::reset();
        // In pieces, as the program builds its messages.
        Message message(c.line_end_first);
        // The surplus letters keep arriving after the limit is reached and must be dropped without
        // displacing the final line end.
        for (std::size_t at = 0; at < c.text.size(); at += 100) {
            message.text(std::string_view(c.text).substr(at, 100));
        }
        message.send();
        EXPECT_EQ(descriptor(STANDARD_ERROR).written, c.sent) << c.name;
        EXPECT_EQ(descriptor(STANDARD_ERROR).writes, 1) << c.name;
    }
}

TEST_F(DescriptorLayer, AMessageQuotesBytesAndNamesItsCause)
{
    // The space and the tilde, the two ends of printable ASCII, stay as they are, while the quote,
    // the backslash and the control bytes become hexadecimal escapes. The flag puts the three dots
    // inside the closing quote, and the cause brings its own colon and space.
    Message()
        .text("dftmul: ")
        .quoted(std::string_view("1 2\"\\\x7f\x1f~", 8), true)
        .text(" x")
        .cause(EPIPE)
        .send();
    EXPECT_EQ(descriptor(STANDARD_ERROR).written,
              "dftmul: \"1 2\\x22\\x5C\\x7F\\x1F~...\" x: Pipe ohne Leser\n");
}

TEST_F(DescriptorLayer, AFailingStandardErrorIsNotRetried)
{
    // Only one failure is scripted, so a second attempt would succeed, raising calls to 2 and
    // leaving the text in written.
    descriptor(STANDARD_ERROR).script = {failure(EBADF)};
    Message().text("dftmul: weg").send();
    EXPECT_EQ(descriptor(STANDARD_ERROR).calls, 1);
    EXPECT_EQ(descriptor(STANDARD_ERROR).written, "");
}

}  // namespace
