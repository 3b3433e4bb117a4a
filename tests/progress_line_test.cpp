// The line of -q's progress on a terminal: the bar of the share done, the
// time left as the pace so far predicts it (up to whole seconds, from 100 s
// on whole minutes), the step's name, and every line as wide as the one
// that erases it, in both languages; and the ticker that redraws it within
// a step.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bignum/big_product.h"
#include "catalog/catalog.h"
#include "console/progress_line.h"
#include "system/parallel.h"

namespace {

// The line after `elapsed` seconds of work with `done` of it finished.
std::string line_of(int step, double done, double elapsed, bool ntt = false)
{
    ProgressLine line;
    format_progress(step, ntt, done, progress_seconds_left(done, elapsed), line);
    return {line.bytes, line.length};
}

// The columns a terminal gives the bytes: one per UTF-8 character.
std::size_t columns(const std::string& bytes)
{
    std::size_t count = 0;
    for (const char c : bytes) {
        count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return count;
}

void use_language(const char* name)
{
    std::int32_t language = 0;
    ASSERT_TRUE(find_language(name, language));
    set_language(language);
}

TEST(ProgressLine, BarTimeLeftAndStep)
{
    use_language("de");
    const struct {
        int step;
        double done;
        double elapsed;
        std::size_t filled;
        const char* left;
        const char* name;
    } cases[] = {
        // Nothing done yet, or no time passed: no time left to tell.
        {BIG_STEP_GROUP, 0.0, 5.0, 0, "", "Gruppieren"},
        {BIG_STEP_ROOTS, 0.5, 0.0, 10, "", "Einheitswurzeln"},
        // elapsed (1 - done) / done: 12 s for half done after 12 s.
        {BIG_STEP_FORWARD, 0.5, 12.0, 10, "noch 12 s", "zwei Vorw\xC3\xA4rts-FFT"},
        // 0.3 s left shows as 1 s, not 0 s, until the end.
        {BIG_STEP_INVERSE, 0.75, 0.9, 15, "noch 1 s", "inverse FFT"},
        // 99 s, then 99.0003 s, 100 s up to the minute: 2 min.
        {BIG_STEP_CARRY, 0.25, 33.0, 5, "noch 99 s",
         "Runden, \xC3\x9C"
         "bertrag, Dezimalziffern"},
        {BIG_STEP_CARRY, 0.25, 33.0001, 5, "noch 2 min",
         "Runden, \xC3\x9C"
         "bertrag, Dezimalziffern"},
        // 59 minutes and a half: 60 min.
        {BIG_STEP_CHECK, 0.5, 3570.5, 10, "noch 60 min", "Restprobe"},
        // The bar rounds down: 19.98 columns fill 19.
        {BIG_STEP_CHECK, 0.999, 1.0, 19, "noch 1 s", "Restprobe"},
        // At the end the last step's name stays.
        {BIG_STEP_DONE, 1.0, 7.0, 20, "noch 0 s", "Restprobe"},
    };
    for (const auto& c : cases) {
        const std::string line = line_of(c.step, c.done, c.elapsed);
        const std::string bar =
            "\r[" + std::string(c.filled, '#') + std::string(20 - c.filled, '.') + "] ";
        EXPECT_EQ(line.substr(0, bar.size()), bar) << c.name << " " << c.done;
        const std::string left =
            std::string(c.left) + std::string(12 - std::string(c.left).size(), ' ');
        EXPECT_EQ(line.substr(bar.size(), 13), left + " ") << c.name << " " << c.done;
        const std::string name = line.substr(bar.size() + 13);
        EXPECT_EQ(name.substr(0, std::string(c.name).size()), c.name);
        EXPECT_EQ(columns(name), 36U) << c.name;
        EXPECT_EQ(name.find_first_not_of(' ', std::string(c.name).size()), std::string::npos);
    }
}

// The exact transforms modulo primes name their own steps, within the
// columns of the name.
TEST(ProgressLine, StepsOfTheExactTransforms)
{
    use_language("de");
    const struct {
        int step;
        const char* name;
    } cases[] = {{BIG_STEP_GROUP, "Gruppieren"},
                 {BIG_STEP_ROOTS, "Wurzeln modulo der Primzahlen"},
                 {BIG_STEP_FORWARD, "sechs Vorw\xC3\xA4rtstransformationen"},
                 {BIG_STEP_INVERSE, "drei inverse Transformationen"},
                 {BIG_STEP_CARRY,
                  "Restsatz, \xC3\x9C"
                  "bertr\xC3\xA4ge, Ziffern"},
                 {BIG_STEP_DONE, "Restprobe"}};
    for (const auto& c : cases) {
        const std::string line = line_of(c.step, 0.5, 3.0, true);
        EXPECT_NE(line.find(c.name), std::string::npos) << line;
        EXPECT_EQ(columns(line), PROGRESS_COLUMNS + 1) << line;
    }
}

TEST(ProgressLine, EveryLineAsWideAsItsErasureInBothLanguages)
{
    ProgressLine erasure;
    format_progress_erasure(erasure);
    const std::string erased(erasure.bytes, erasure.length);
    EXPECT_EQ(erased, "\r" + std::string(72, ' ') + "\r");
    for (const char* language : {"de", "en"}) {
        use_language(language);
        for (int step = BIG_STEP_GROUP; step <= BIG_STEP_DONE; ++step) {
            for (const double elapsed : {0.0, 5.0, 500.0, 3.0e5}) {
                for (const bool ntt : {false, true}) {
                    const std::string line = line_of(step, 0.01, elapsed, ntt);
                    EXPECT_EQ(columns(line), columns(erased) - 1)
                        << language << " " << step << " " << ntt;
                }
            }
        }
    }
    use_language("en");
    EXPECT_EQ(line_of(BIG_STEP_FORWARD, 0.5, 12.0).substr(24, 13), "12 s left    ");
    EXPECT_EQ(line_of(BIG_STEP_FORWARD, 0.5, 120.0).substr(24, 13), "2 min left   ");
    use_language("de");
}

// Ticks come every period until the stop and never while the caller holds
// the lock; after stop_ticker returns none comes. (Waits spin on the steady
// clock: the tests' system_seconds is a scripted one.)
TEST(Ticker, TicksEveryPeriodNeverWhileLockedAndNoneAfterTheStop)
{
    struct Count {
        int ticks = 0;
        bool locked = false;
        int ticks_while_locked = 0;
    } count;
    const auto tick = [](void* context) {
        auto& c = *static_cast<Count*>(context);
        ++c.ticks;
        c.ticks_while_locked += c.locked ? 1 : 0;
    };
    const auto spin = [](double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    Ticker* const ticker = start_ticker(0.002, tick, &count);
    if (ticker == nullptr) {
        GTEST_SKIP() << "no threads in this build";
    }
    lock_ticker(ticker);
    count.locked = true;
    spin(0.05);  // 25 periods
    count.locked = false;
    unlock_ticker(ticker);
    // Three ticks more, within five seconds even on an emulator.
    int seen = 0;
    for (int waited = 0; waited < 5000 && seen < 3; ++waited) {
        spin(0.001);
        lock_ticker(ticker);
        seen = count.ticks;
        unlock_ticker(ticker);
    }
    stop_ticker(ticker);
    const int at_stop = count.ticks;
    spin(0.02);
    EXPECT_GE(at_stop, 3);
    EXPECT_EQ(count.ticks, at_stop);
    EXPECT_EQ(count.ticks_while_locked, 0);
}

}  // namespace
