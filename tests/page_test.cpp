// The web page's entry, natively: the transcript it hands to the page is the
// console's (the golden transcripts without their prompts), refused fields
// get the console's messages, and every vector it exposes is the one its
// name says.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "run/stages.h"
#include "run/workspace.h"
#include "web/page.h"

namespace {

struct RunDeleter {
    void operator()(PageRun* run) const
    {
        dftmul_page_delete(run);
    }
};
using OwnedRun = std::unique_ptr<PageRun, RunDeleter>;

std::int32_t run_page(PageRun* run, std::string_view field1, std::string_view field2,
                      double two_pi = TWO_PI_APPROX, std::int32_t product = 0)
{
    return dftmul_page_run(run, field1.data(), field1.size(), field2.data(), field2.size(), two_pi,
                           product);
}

std::string text(const PageRun* run)
{
    return {dftmul_page_text(run), dftmul_page_text_size(run)};
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(Page, TranscriptIsEveryGoldenWithoutPrompts)
{
    const OwnedRun run(dftmul_page_new());
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DFTMUL_GOLDEN_DIR)) {
        // Goldens with options or operands as arguments are the browser
        // test's: it sets the page's controls to match.
        if (entry.path().extension() != ".in" ||
            std::filesystem::exists(
                std::filesystem::path(entry.path()).replace_extension(".args"))) {
            continue;
        }
        std::istringstream input(read_file(entry.path()));
        std::string m1;
        std::string m2;
        input >> m1 >> m2;
        // From the first "laenge ist:" line to the closing prompt.
        const std::string output =
            read_file(std::filesystem::path(entry.path()).replace_extension(".out"));
        const std::string closing = "Taste und Return drücken";
        const std::size_t first = output.find("laenge ist:");
        ASSERT_NE(first, std::string::npos) << entry.path();
        ASSERT_EQ(output.substr(output.size() - closing.size()), closing) << entry.path();
        const std::string expected = output.substr(first, output.size() - closing.size() - first);

        ASSERT_EQ(run_page(run.get(), m1, m2), PAGE_RAN) << entry.path();
        EXPECT_EQ(text(run.get()), expected) << entry.path();
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

struct FieldCase {
    std::string field1;
    std::string field2;
    std::int32_t outcome;
    std::string messages;
};

TEST(Page, RefusesFieldsAsTheConsoleRefusesWords)
{
    // 65 significant digits, after leading zeros that do not count.
    const std::string too_long = "00" + std::string(65, '7');
    const std::string too_long_shown = "\"00" + std::string(30, '7') + "...\"";
    const std::string rule = "; erlaubt sind ganze Zahlen mit höchstens 64 Ziffern\n";
    const FieldCase cases[] = {
        {"-5", "34", PAGE_M1_REFUSED, "dftmul: \"-5\" ist keine gültige Zahl" + rule},
        {"12", too_long, PAGE_M2_REFUSED, "dftmul: " + too_long_shown + " ist zu groß" + rule},
        {"1.5", "\xC3\xBC", PAGE_M1_REFUSED | PAGE_M2_REFUSED,
         "dftmul: \"1.5\" ist keine gültige Zahl" + rule +
             "dftmul: \"\\xC3\\xBC\" ist keine gültige Zahl" + rule},
        {"12 34", "5", PAGE_M1_REFUSED, "dftmul: im Feld m1 steht mehr als ein Wort\n"},
        {"", " \t\r\n", PAGE_M1_EMPTY | PAGE_M2_EMPTY, ""},
        {"x", "", PAGE_M1_REFUSED | PAGE_M2_EMPTY, "dftmul: \"x\" ist keine gültige Zahl" + rule},
    };
    const OwnedRun run(dftmul_page_new());
    for (const FieldCase& c : cases) {
        EXPECT_EQ(run_page(run.get(), c.field1, c.field2), c.outcome)
            << c.field1 << " " << c.field2;
        EXPECT_EQ(text(run.get()), c.messages) << c.field1 << " " << c.field2;
    }

    // Blanks around a word and a leading "+" or zeros are the console's too.
    ASSERT_EQ(run_page(run.get(), " +012\t", "\r34 "), PAGE_RAN);
    ASSERT_EQ(run_page(run.get(), std::string_view("12\0", 3), "34"), PAGE_M1_REFUSED);
}

TEST(Page, RefusesOptionsThisCoreCannotRun)
{
    const OwnedRun run(dftmul_page_new());
    const bool turn = (dftmul_page_features() & PAGE_FEATURE_TURN) != 0;
    const bool product = (dftmul_page_features() & PAGE_FEATURE_PRODUCT) != 0;
    EXPECT_EQ(run_page(run.get(), "12", "34", 6.28), turn ? PAGE_RAN : PAGE_TURN_UNKNOWN);
    EXPECT_EQ(run_page(run.get(), "12", "34", TWO_PI_APPROX, 1),
              product ? PAGE_RAN : PAGE_PRODUCT_UNKNOWN);
    EXPECT_EQ(dftmul_page_default_turn(), TWO_PI_APPROX);
}

// Every vector id names the workspace vector the pictures take it for, bit for
// bit the one of a run of its own.
TEST(Page, VectorsAreTheRunsOwn)
{
    const OwnedRun run(dftmul_page_new());
    ASSERT_EQ(run_page(run.get(), "29931282", "207168081"), PAGE_RAN);
    Operand m1;
    Operand m2;
    ASSERT_TRUE(operand_from_decimal("29931282", m1) && operand_from_decimal("207168081", m2));
    Workspace ws;
    set_operands(m1, m2, ws);
    compute_stages(ws);

    const std::int32_t n = dftmul_page_transform_size(run.get());
    ASSERT_EQ(n, ws.transform_size);
    const RealVector* expected[] = {
        &ws.roots.cosines, &ws.roots.sines,  &ws.spectrum1.re, &ws.spectrum1.im,
        &ws.spectrum2.re,  &ws.spectrum2.im, &ws.product.re,   &ws.product.im,
        &ws.cos_part,      &ws.sin_part,     &ws.coefficients,
    };
    for (std::int32_t id = PAGE_ROOT_COSINES; id <= PAGE_COEFFICIENTS; ++id) {
        const double* vector = dftmul_page_vector(run.get(), id);
        EXPECT_EQ(
            std::memcmp(vector, expected[id]->data(), sizeof(double) * static_cast<std::size_t>(n)),
            0)
            << "vector " << id;
    }
    EXPECT_EQ(dftmul_page_vector(run.get(), PAGE_COEFFICIENTS + 1), nullptr);

    for (const std::int32_t operand : {1, 2}) {
        const std::int32_t length = dftmul_page_length(run.get(), operand);
        EXPECT_EQ(length, operand == 1 ? ws.length1 : ws.length2);
        const DigitVector& digits = operand == 1 ? ws.digits1 : ws.digits2;
        EXPECT_EQ(std::memcmp(dftmul_page_digits(run.get(), operand), digits.data(),
                              sizeof(std::int32_t) * static_cast<std::size_t>(length)),
                  0)
            << "operand " << operand;
    }
}

}  // namespace
