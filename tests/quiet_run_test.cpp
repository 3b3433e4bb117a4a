// dftmul -q and --json on the memory double of the system calls: a read
// error anywhere in the input of every mode that reads it, a third word on
// standard input, -q's explanation with a clock whose every step takes a
// time of its own, its causes of a product not shown and their statuses.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "bignum/big_product.h"
#include "catalog/catalog.h"
#include "console/command_line.h"
#include "memory_system_calls.h"
#include "system/parallel.h"
#include "system/system_calls.h"
#include "system/system_io.h"

namespace {

using memory_system::data;
using memory_system::descriptor;
using memory_system::failure;
using memory_system::repeated;
using memory_system::Step;

const std::string READ_FAILS =
    "dftmul: Fehler beim Lesen der Standardeingabe: Ein-/Ausgabefehler\n";
const std::string CLOSING =
    "Taste und Return dr\xC3\xBC"
    "cken";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::size_t unread = 0;  // scripted reads never made
};

// Runs the program with standard input as scripted so far (after a reset).
Outcome run_scripted(int argc, const char* const* argv)
{
    Outcome outcome;
    outcome.status = run_program(argc, argv);
    outcome.out = descriptor(STANDARD_OUTPUT).written;
    outcome.err = descriptor(STANDARD_ERROR).written;
    outcome.unread = descriptor(STANDARD_INPUT).script.size();
    memory_system::reset();
    // --lang sets the language of the process: back to German.
    std::int32_t german = 0;
    EXPECT_TRUE(find_language("de", german));
    set_language(german);
    return outcome;
}

Outcome run(const std::vector<std::string>& arguments, const std::vector<Step>& input = {},
            bool terminal = false)
{
    memory_system::reset();
    descriptor(STANDARD_INPUT).script.assign(input.begin(), input.end());
    descriptor(STANDARD_INPUT).terminal = terminal;
    std::vector<const char*> argv = {"dftmul"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return run_scripted(static_cast<int>(argv.size()), argv.data());
}

// Where a read fails: before, inside and after either operand. The bytes
// before the failure would make the operands 123 and 45 if a cut word were
// taken as whole.
const std::vector<std::vector<Step>> READ_FAILURES = {
    {failure(EIO)},
    {data("12"), failure(EIO)},
    {data("123 "), failure(EIO)},
    {data("123 4"), data("5"), failure(EIO)},
    {data("123 45"), failure(EIO)},
    {data("123\n45 \n"), failure(EIO)},
    {data("123 45\n\n"), data(" "), failure(EIO)},
};

std::string extra(const std::string& shown)
{
    return "dftmul: \xC3\xBC"
           "berz\xC3\xA4hliges Argument \"" +
           shown + "\" (h\xC3\xB6" + "chstens zwei Zahlen); Hilfe mit \"dftmul --help\"\n";
}

const std::string HELP = "; Hilfe mit \"dftmul --help\"\n";
const std::string LIMIT =
    "; erlaubt sind ganze Zahlen mit h\xC3\xB6"
    "chstens 1000000000 Ziffern";

std::string bad_group(const std::string& value)
{
    return "dftmul: ung\xC3\xBCltiger Wert \"" + value +
           "\" f\xC3\xBCr --group; erlaubt sind die Ziffernzahlen 1 bis 9 und 18" + HELP;
}

// -q, --quiet, --group and --lang on the command line: what each
// combination prints, or its refusal in full, before anything is read.
TEST(QuietOptions, EachCombinationsOutputOrRefusal)
{
    const std::string only_one =
        "dftmul: nur eine Zahl \"7\" angegeben; n\xC3\xB6"
        "tig sind zwei oder keine (von der Standardeingabe)" +
        HELP;
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"-q", "12", "34"}, 0, "408\n", ""},
        {{"12", "--quiet", "34"}, 0, "408\n", ""},
        {{"-q", "--group=1", "12", "34"}, 0, "408\n", ""},
        {{"-q", "--group=9", "+0012", "34"}, 0, "408\n", ""},
        {{"-q", "--", "12", "34"}, 0, "408\n", ""},
        {{"-q", "--group", "1", "2"}, 2, "", bad_group("")},
        {{"-q", "--group=0", "1", "2"}, 2, "", bad_group("0")},
        {{"-q", "--group=10", "1", "2"}, 2, "", bad_group("10")},
        {{"--group=3", "1", "2"}, 2, "", "dftmul: --group gilt nur mit -q" + HELP},
        {{"-q", "--two-pi=6", "1", "2"},
         2,
         "",
         "dftmul: --two-pi gilt nicht mit -q: -q rechnet mit 2\xCF\x80 auf volle Genauigkeit" +
             HELP},
        {{"-q", "--two-pi", "1", "2"},
         2,
         "",
         "dftmul: Option \"--two-pi\" braucht einen Wert: --two-pi=WERT" + HELP},
        {{"-q", "--json", "1", "2"},
         2,
         "",
         "dftmul: --json gilt nicht mit -q: -q gibt nur das Produkt aus" + HELP},
        {{"-q", "7"}, 2, "", only_one},
        {{"--quiet", "1", "2", "3"}, 2, "", extra("3")},
        {{"-q", "12x", "3"},
         2,
         "",
         "dftmul: Argument \"12x\" ist keine g\xC3\xBCltige Zahl" + LIMIT + HELP},
        // After "--" -q is an operand, and the limit is the dialogue's.
        {{"--", "-q", "1"},
         2,
         "",
         "dftmul: Argument \"-q\" ist keine g\xC3\xBCltige Zahl; erlaubt sind ganze Zahlen mit "
         "h\xC3\xB6"
         "chstens 64 Ziffern" +
             HELP},
        {{"-q", "--lang=en", "7"},
         2,
         "",
         "dftmul: only one number \"7\" given; two are needed, or none (from standard input); "
         "help with \"dftmul --help\"\n"},
        {{"--lang=en", "-q", "--group", "1", "2"},
         2,
         "",
         "dftmul: invalid value \"\" for --group; allowed are the digit counts 1 to 9 and 18; help "
         "with "
         "\"dftmul --help\"\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(c.arguments, {data("5 5\n")});
        EXPECT_EQ(outcome.status, c.status) << c.arguments[1];
        EXPECT_EQ(outcome.out, c.out) << c.arguments[1];
        EXPECT_EQ(outcome.err, c.err) << c.arguments[1];
        EXPECT_EQ(outcome.unread, 1U) << "nothing read";
    }
}

// -q's words: leading zeros do not count against the limit; a word of
// BIG_OPERAND_DIGIT_CAPACITY digits is taken, one of a digit more is refused,
// as an argument or read to its end from standard input. A product of 10^9
// digits would take 26 GiB: a word at the limit shows that it was taken by
// the refusal of the word after it, which names that one. Each run holds one
// copy of the long word (a gigabyte): the arguments point into one buffer,
// and standard input is scripted as one block of a megabyte read over and
// over.
TEST(QuietOptions, LongWordsAtTheLimit)
{
    constexpr std::size_t limit = BIG_OPERAND_DIGIT_CAPACITY;
    static_assert(limit == 1000000000, "the messages quote the limit");
    std::string word(limit + 1, '0');
    word.back() = '5';
    const char* zeros_then_five[] = {"dftmul", "-q", word.c_str(), "3"};
    memory_system::reset();
    EXPECT_EQ(run_scripted(4, zeros_then_five).out, "15\n");
    const std::string over_limit =
        "dftmul: Argument \"" + std::string(64, '9') + "...\" ist zu gro\xC3\x9F" + LIMIT + HELP;
    word.assign(limit + 1, '9');
    const char* over[] = {"dftmul", "-q", word.c_str(), "1"};
    memory_system::reset();
    const Outcome argument = run_scripted(4, over);
    EXPECT_EQ(argument.status, 2);
    EXPECT_EQ(argument.out, "");
    EXPECT_EQ(argument.err, over_limit);
    word.back() = '\0';  // limit digits
    const char* at_limit[] = {"dftmul", "-q", word.c_str(), "1x"};
    memory_system::reset();
    EXPECT_EQ(run_scripted(4, at_limit).err,
              "dftmul: Argument \"1x\" ist keine g\xC3\xBCltige Zahl" + LIMIT + HELP);
    word.clear();
    word.shrink_to_fit();

    // Standard input: `count` digits `fill` in blocks, then `after`.
    const auto streamed = [](std::size_t count, char fill, const std::string& after) {
        constexpr std::size_t BLOCK = 1000000;
        memory_system::reset();
        auto& script = descriptor(STANDARD_INPUT).script;
        script.push_back(repeated(std::string(BLOCK, fill), count / BLOCK));
        script.push_back(data(std::string(count % BLOCK, fill) + after));
        const char* argv[] = {"dftmul", "-q"};
        return run_scripted(2, argv);
    };
    const Outcome input = streamed(limit + 1, '9', " 1\n");
    EXPECT_EQ(input.status, 1);
    EXPECT_EQ(input.out, "");
    EXPECT_EQ(input.err,
              "dftmul: \"" + std::string(32, '9') + "...\" ist zu gro\xC3\x9F" + LIMIT + "\n");
    const Outcome taken = streamed(limit, '9', " 1x\n");
    EXPECT_EQ(taken.status, 1);
    EXPECT_EQ(taken.out, "");
    const std::string refused = "dftmul: \"1x\" ist keine g\xC3\xBCltige Zahl" + LIMIT + "\n";
    if (sizeof(void*) >= 8) {
        EXPECT_EQ(taken.err, refused);
    } else {
        // A word at the limit needs a gigabyte of room besides the rest: a
        // 32-bit process may not find it, and says so instead.
        EXPECT_TRUE(
            taken.err == refused ||
            taken.err ==
                "dftmul: Fehler beim Anlegen des Arbeitsbereichs: Speicher reicht nicht aus\n")
            << taken.err;
    }
    // Leading zeros from standard input: not stored, not counted.
    EXPECT_EQ(streamed(limit + 1, '0', "5 3").out, "15\n");
}

TEST(ReadError, EndsEveryRunWithoutDialogueWithNothingOnStandardOutput)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-q"}, {"-q", "--explain"}, {"--json"}, {"--json", "--fft"}}) {
        for (std::size_t i = 0; i < READ_FAILURES.size(); ++i) {
            const Outcome outcome = run(arguments, READ_FAILURES[i]);
            EXPECT_EQ(outcome.status, 1) << arguments[0] << ", case " << i;
            EXPECT_EQ(outcome.out, "") << arguments[0] << ", case " << i;
            EXPECT_EQ(outcome.err, READ_FAILS) << arguments[0] << ", case " << i;
        }
    }
}

TEST(ReadError, EndsTheDialogueBeforeTheTranscriptOrAfterItWhole)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--product"}, {"--explain"}, {"--explain", "--fft"}}) {
        for (std::size_t i = 0; i < READ_FAILURES.size(); ++i) {
            const Outcome outcome = run(arguments, READ_FAILURES[i]);
            const bool after_both = i >= 5;
            EXPECT_EQ(outcome.status, 1) << "case " << i;
            EXPECT_EQ(outcome.err, READ_FAILS) << "case " << i;
            // The stages only of 123 x 45, and then always to the closing prompt.
            EXPECT_EQ(outcome.out.find("laenge ist:") != std::string::npos, after_both)
                << "case " << i;
            EXPECT_EQ(outcome.out.ends_with(CLOSING), after_both) << "case " << i;
        }
    }
}

TEST(ThirdWord, IsRefusedAsAThirdArgumentIs)
{
    const std::string long_word(70, '7');
    const struct {
        std::vector<Step> input;
        std::string shown;
    } cases[] = {
        {{data("12 34 56")}, "56"},
        {{data("12 34 abc\n")}, "abc"},
        {{data("12\n34\n\n"), data("\t56\n")}, "56"},
        {{data("12 34 "), data(long_word)}, std::string(64, '7') + "..."},
        {{data("12 34 56"), failure(EIO)}, "56"},
    };
    for (const char* mode : {"-q", "--json"}) {
        for (const auto& c : cases) {
            const Outcome outcome = run({mode}, c.input);
            EXPECT_EQ(outcome.status, 2) << mode << " " << c.shown;
            EXPECT_EQ(outcome.out, "") << mode << " " << c.shown;
            EXPECT_EQ(outcome.err, extra(c.shown)) << mode << " " << c.shown;
        }
        // The same word as an argument.
        EXPECT_EQ(run({mode, "12", "34", "56"}).err, extra("56"));
    }
}

TEST(ThirdWord, BlanksAndLineEndsAfterTheOperandsAreFine)
{
    EXPECT_EQ(run({"-q"}, {data("12 34 \t\r\n\n \v\f")}).out, "408\n");
    EXPECT_EQ(run({"-q"}, {data("12 34 \n"), data("\n")}).out, "408\n");
    // On a terminal the line of the second operand ends the input: no
    // end-of-file key is needed for the answer, and nothing more is read.
    const Outcome terminal = run({"-q"}, {data("12 34\n"), data("56\n")}, true);
    EXPECT_EQ(terminal.status, 0);
    EXPECT_EQ(terminal.out, "408\n");
    EXPECT_EQ(terminal.unread, 1U);
    const Outcome blanks = run({"-q"}, {data("12\n"), data("34   \n"), data("56\n")}, true);
    EXPECT_EQ(blanks.out, "408\n");
    EXPECT_EQ(blanks.unread, 1U);
    EXPECT_EQ(run({"-q"}, {data("12 34 56\n")}, true).err, extra("56"));
}

// The clock of the memory double advances by 1 ms more at each reading:
// the times show which reading each step took.
TEST(QuietExplain, EachLineAndEachStepsTimeForOperandsOfDifferentLengths)
{
    const std::string lines_before =
        "# N = 4 = 2^2 Punkte, K = 7 Ziffern je Gruppe (Basis 10^7),\n"
        "# 4 und 2 Gruppen\n"
        "# Fehlerschranke (Percival 2003): 4.758e-01 < 1/2, jeder Koeffizient rundet\n"
        "# bewiesen zur exakten Faltung\n"
        "# gr\xC3\xB6\xC3\x9F"
        "ter beobachteter Abstand von einer ganzen Zahl: 2.384e-07\n"
        "# Restprobe modulo 4 Primzahlen nahe 2^31: bestanden\n"
        "# Operationen je Transformation: direkt N*N = 16 Terme,\n"
        "# FFT (N/2)*log2 N = 4 Schmetterlinge\n"
        "# Grenze: 10^9 Ziffern je Faktor; K = 3 ist bis 1,04*10^8 bewiesen, dar\xC3\xBC"
        "ber\n"
        "# exakte Transformationen modulo Primzahlen (10^9 Ziffern: 7,7 statt 26 GiB)\n"
        "# Threads: 1\n";  // of the 3 allowed: one pays on so short a transform
    const auto times = [](int read, int first) {
        const char* steps[] = {"Gruppieren",
                               "Einheitswurzeln",
                               "zwei Vorw\xC3\xA4rts-FFT",
                               "punktweises Produkt",
                               "inverse FFT",
                               "Runden, \u00DCbertrag, Dezimalziffern",
                               "Restprobe"};
        std::string text = "# Zeit Einlesen: " + std::to_string(read) + ".000 ms\n";
        for (const char* step : steps) {
            text += std::string("# Zeit ") + step + ": " + std::to_string(first++) + ".000 ms\n";
        }
        return text;
    };
    const std::string product = "563827155419382715540867\n";
    // The memory double's peak, 7.3 GiB less a fifth of a byte.
    const std::string peak = "# Speicherspitze: 7,3 GiB\n";
    // Reading 0 starts the run. As arguments nothing is read: the product
    // starts at reading 1 and its first step ends at reading 2 (2 ms later).
    EXPECT_EQ(run({"-q", "--explain", "--threads=3", "123456789012345678901", "4567"}).out,
              lines_before + times(0, 2) + peak + product);
    // From standard input the reading ends at reading 1 (1 ms), the
    // product starts at reading 2 and its first step ends at reading 3 (3 ms
    // later).
    EXPECT_EQ(run({"-q", "--explain", "--threads=3"}, {data("123456789012345678901\n4567\n")}).out,
              lines_before + times(1, 3) + peak + product);
}

// The bar on standard error: drawn at each step from the first second of
// the run on, only when standard error is a terminal, and erased at the
// end. The clock is read ahead first, so that its readings are that many
// milliseconds apart and more: read ahead 600 times, every step comes a
// second or more after the start; 55 times, only the last bar does (that
// is, 54 times leaves it 1 to 2 % short of the second). The time left counts
// from the product's first step: read ahead 600 times, that is reading 602
// (181.503 s), and the second step begins at reading 604 (182.710 s), 40 %
// done, so 1.207 s * 0.6 / 0.4 = 1.8 s are left, shown as 2 s.
TEST(QuietProgress, DrawnFromTheFirstSecondOnAndErasedOnATerminalOnly)
{
    const auto progress = [](bool terminal, int readings_before) {
        memory_system::reset();
        descriptor(STANDARD_ERROR).terminal = terminal;
        for (int i = 0; i < readings_before; ++i) {
            (void)system_seconds();
        }
        const char* argv[] = {"dftmul", "-q", "123456789012345678901", "4567"};
        EXPECT_EQ(run_program(4, argv), 0);
        EXPECT_EQ(descriptor(STANDARD_OUTPUT).written, "563827155419382715540867\n");
        std::string err = descriptor(STANDARD_ERROR).written;
        memory_system::reset();
        return err;
    };
    // The bar of 20 columns, the time left in 12, the name in 36 (columns,
    // not bytes: `wide` of the name's characters take two bytes).
    const auto bar = [](std::size_t filled, const std::string& left, const std::string& name,
                        std::size_t wide = 0) {
        std::string line = "\r[";
        line.append(filled, '#').append(20 - filled, '.').append("] ");
        line.append(left).append(12 - left.size(), ' ').append(" ").append(name);
        return line.append(36 + wide - name.size(), ' ');
    };
    std::string erased = "\r";
    erased.append(72, ' ').append("\r");
    // The share done before each step, of 20 columns: 0, 40, 63, 80, 81, 89,
    // 95 and 100 %.
    EXPECT_EQ(progress(true, 600),
              bar(0, "", "Gruppieren") + bar(8, "noch 2 s", "Einheitswurzeln") +
                  bar(12, "noch 2 s", "zwei Vorw\xC3\xA4rts-FFT", 1) +
                  bar(16, "noch 1 s", "punktweises Produkt") + bar(16, "noch 2 s", "inverse FFT") +
                  bar(17, "noch 1 s",
                      "Runden, \xC3\x9C"
                      "bertrag, Dezimalziffern",
                      1) +
                  bar(19, "noch 1 s", "Restprobe") + bar(20, "noch 0 s", "Restprobe") + erased);
    EXPECT_EQ(progress(true, 55), bar(20, "noch 0 s", "Restprobe") + erased);
    EXPECT_EQ(progress(true, 54), "");
    EXPECT_EQ(progress(false, 600), "");
}

// Without --threads a product of 2^19 points or more uses every processor
// the system offers; with it, the number given.
TEST(QuietExplain, ThreadsAreTheProcessorsUnlessGiven)
{
    const std::string nines(1100000, '9');  // 2^19 points
    const auto threads_line = [&](const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"-q", "--explain"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {nines, nines});
        const std::string out = run(arguments).out;
        const std::size_t at = out.find("# Threads: ");
        return at == std::string::npos ? out.substr(0, 200)
                                       : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_EQ(threads_line({}), "# Threads: " + std::to_string(available_processors()));
    EXPECT_EQ(threads_line({"--threads=3"}), "# Threads: 3");
}

// Operands that trip each check when --group forces a size the bound does
// not prove. Balanced digits keep all nines small (nearly all -1), so these
// are built from groups: all fours overflow 2^50 at K = 9; x alternating
// +0.4 and -0.4 times the base (groups 3999.. and 6000.., the latter borrowing
// one) against all fours has coefficients of at most one product of two
// entries, so they stay far below 2^50, while the error grows with the
// norms, |x| |y| = groups times that product, and rounds wrongly.
TEST(QuietRun, EachProductNotShownHasItsCauseAndStatusOne)
{
    const std::string prefix = "dftmul: kein exaktes Produkt: ";
    const auto alternating = [](int group, std::size_t pairs) {
        const auto k = static_cast<std::size_t>(group);
        // 3 9...9 6 0...0, K digits each.
        std::string pair(2 * k, '0');
        pair.replace(0, k, k, '9');
        pair[0] = '3';
        pair[k] = '6';
        std::string text;
        for (std::size_t i = 0; i < pairs; ++i) {
            text += pair;
        }
        return text;
    };
    const struct {
        std::string x;
        std::string y;
        const char* group;
        std::string cause;
    } cases[] = {
        {std::string(200000, '4'), std::string(200000, '4'), "9",
         "ein Koeffizient der Faltung ist keine darstellbare ganze Zahl"},
        {alternating(7, 14285), std::string(199990, '4'), "7",
         "das Produkt h\xC3\xA4tte mehr Stellen als beide Faktoren zusammen"},
        {alternating(6, 50000), std::string(600000, '4'), "6",
         "die Reste modulo gro\xC3\x9F"
         "er Primzahlen passen nicht zu denen der Faktoren"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run({"-q", std::string("--group=") + c.group, c.x, c.y});
        EXPECT_EQ(outcome.status, 1) << c.cause;
        EXPECT_EQ(outcome.out, "") << c.cause;
        EXPECT_EQ(outcome.err, prefix + c.cause + " (mit --group=" + c.group +
                                   " ist die Fehlerschranke nicht unter 1/2)\n");
    }
    // A write that fails.
    memory_system::reset();
    descriptor(STANDARD_OUTPUT).script.push_back(failure(ENOSPC));
    const char* argv[] = {"dftmul", "-q", "12", "34"};
    EXPECT_EQ(run_program(4, argv), 1);
    EXPECT_EQ(descriptor(STANDARD_ERROR).written,
              "dftmul: Fehler beim Schreiben der Standardausgabe: kein Platz mehr auf dem "
              "Ger\xC3\xA4t\n");
    memory_system::reset();
}

// A product that needs more memory than the process may use is refused
// before any work, with both figures: the need rounded up, what is usable
// rounded down, each in GiB from 1 GiB on and else in MiB. What is usable is
// the smaller of the memory available and the address space left; a
// product in the room of the buffer that holds the words from standard
// input maps nothing, and only the memory available counts. 2 * 10^6 digits
// each take K = 3 on N = 2^20 points: the vectors' 4N doubles and the
// tables' 2N + 66, 48 MiB and 528 bytes, taken as 50 MiB of 2 MiB pages and
// one page more to align them, 52 MiB; 10^8 digits each take N = 2^25, 1.5
// GiB and 4 MiB.
TEST(QuietRun, AProductBeyondTheUsableMemoryIsRefusedWithBothFigures)
{
    const std::string two_million(2000000, '7');
    constexpr std::size_t HUNDRED_MILLION = 100000000;
    const std::string hundred_million(HUNDRED_MILLION, '3');
    constexpr std::uint64_t MIB = std::uint64_t{1} << 20;
    constexpr std::uint64_t GIB = std::uint64_t{1} << 30;
    const auto run_with = [](std::uint64_t address_space, std::uint64_t available,
                             const std::vector<std::string>& arguments,
                             const std::vector<Step>& input = {}) {
        memory_system::reset();
        memory_system::memory_figures().address_space_left = address_space;
        memory_system::memory_figures().available = available;
        descriptor(STANDARD_INPUT).script.assign(input.begin(), input.end());
        std::vector<const char*> argv = {"dftmul"};
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        return run_scripted(static_cast<int>(argv.size()), argv.data());
    };
    constexpr std::uint64_t UNKNOWN = SYSTEM_MEMORY_UNKNOWN;
    const struct {
        std::uint64_t address_space;
        std::uint64_t available;
        const std::string* operand;
        const char* language;
        std::string err;  // empty: the product is shown
    } cases[] = {
        {UNKNOWN, 10 * MIB, &two_million, "--lang=de",
         "dftmul: das Produkt braucht 52,0 MiB Speicher, verf\xC3\xBCgbar sind aber nur "
         "10,0 MiB\n"},
        {10 * MIB + MIB / 10 - 1, UNKNOWN, &two_million, "--lang=en",
         "dftmul: the product needs 52.0 MiB of memory, but 10.0 MiB is available\n"},
        {52 * MIB, 60 * MIB, &two_million, "--lang=en", ""},
        {52 * MIB - 1, 60 * MIB, &two_million, "--lang=en",
         "dftmul: the product needs 52.0 MiB of memory, but 51.9 MiB is available\n"},
        {UNKNOWN, UNKNOWN, &two_million, "--lang=de", ""},
        {3 * GIB / 2 + 1, 8 * GIB, &hundred_million, "--lang=de",
         "dftmul: das Produkt braucht 1,6 GiB Speicher, verf\xC3\xBCgbar sind aber nur "
         "1,5 GiB\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome =
            run_with(c.address_space, c.available, {"-q", c.language, *c.operand, *c.operand});
        EXPECT_EQ(outcome.err, c.err) << c.err;
        EXPECT_EQ(outcome.status, c.err.empty() ? 0 : 1) << c.err;
        EXPECT_EQ(outcome.out.empty(), !c.err.empty()) << c.err;
    }
    // From standard input the product takes the room after the words in the
    // buffer, already mapped: it needs memory for its 48 MiB and 528 bytes,
    // no address space (which would be 52 MiB).
    const std::vector<Step> input = {data(two_million + " " + two_million + "\n")};
    EXPECT_EQ(run_with(UNKNOWN, 10 * MIB, {"-q"}, input).err,
              "dftmul: das Produkt braucht 48,1 MiB Speicher, verf\xC3\xBCgbar sind aber nur "
              "10,0 MiB\n");
    // Under a limit of the address space short of two words at the limit,
    // the words get half of what it leaves: 32 MiB of 64 hold both words of
    // two million digits, but not one of 40 million, which is refused for
    // want of memory rather than as too large.
    EXPECT_EQ(run_with(64 * MIB, UNKNOWN, {"-q"}, input).status, 0);
    constexpr std::size_t FORTY_MILLION = 40000000;
    const Outcome too_long =
        run_with(64 * MIB, UNKNOWN, {"-q"}, {data(std::string(FORTY_MILLION, '1') + " 2\n")});
    EXPECT_EQ(too_long.status, 1);
    EXPECT_EQ(too_long.err,
              "dftmul: Fehler beim Anlegen des Arbeitsbereichs: Speicher reicht nicht aus\n");
}

}  // namespace
