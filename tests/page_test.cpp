// The web page's entry, natively: the transcript it hands to the page is the
// console's (the golden transcripts without their prompts, with the turn and
// product block their arguments ask for), refused fields get the console's
// messages, the carries it exposes are the product block's, and every vector
// it exposes is the one its name says.

// First: the model of the butterflies below must round as the program does,
// whatever flags a build adds after the project's.
#include "transform/exact_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "report/product_report.h"
#include "report/transcript.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/turn.h"
#include "run/workspace.h"
#include "schoolbook.h"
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
                      std::string_view turn = "6.28318", std::int32_t product = 0)
{
    return dftmul_page_run(run, field1.data(), field1.size(), field2.data(), field2.size(),
                           turn.data(), turn.size(), product);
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

// A golden case as the page's controls take it: the operands from the
// arguments (after the options) or else the first two words of the input,
// the turn of the last --two-pi=VALUE, and whether --product and --fft are
// given. A JSON golden (--json) has no page to compare with.
struct GoldenRun {
    std::string m1;
    std::string m2;
    std::string turn = "6.28318";
    bool product = false;
    bool fft = false;
    bool json = false;
    bool explain = false;  // --explain: the page's transcript has no "# " lines
    std::string language = "de";
};

GoldenRun golden_run(const std::filesystem::path& input_path)
{
    GoldenRun run;
    std::vector<std::string> operands;
    std::istringstream arguments(
        read_file(std::filesystem::path(input_path).replace_extension(".args")));
    for (std::string word; arguments >> word;) {
        const std::string two_pi = "--two-pi=";
        if (word == "--json") {
            run.json = true;
        } else if (word == "--product") {
            run.product = true;
        } else if (word == "--fft") {
            run.fft = true;
        } else if (word == "--explain") {
            run.explain = true;
        } else if (word.starts_with("--lang=")) {
            run.language = word.substr(7);
        } else if (word.starts_with(two_pi)) {
            run.turn = word.substr(two_pi.size());
        } else {
            operands.push_back(word);
        }
    }
    if (operands.empty()) {
        std::istringstream input(read_file(input_path));
        for (std::string word; operands.size() < 2 && input >> word;) {
            operands.push_back(word);
        }
    }
    run.m1 = operands.at(0);
    run.m2 = operands.at(1);
    return run;
}

TEST(Page, TranscriptIsEveryGoldenWithoutPrompts)
{
    const OwnedRun run(dftmul_page_new());
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DFTMUL_GOLDEN_DIR)) {
        if (entry.path().extension() != ".out") {
            continue;
        }
        const GoldenRun golden =
            golden_run(std::filesystem::path(entry.path()).replace_extension(".in"));
        if (golden.json) {
            continue;
        }
        // From the first "laenge ist:" line to the closing prompt, if the
        // golden is a dialogue, else to the end.
        const std::string output = read_file(entry.path());
        const std::string closing = "Taste und Return drücken";
        ASSERT_EQ(dftmul_page_set_language(golden.language.data(), golden.language.size()), 1);
        const std::size_t first =
            output.find(golden.language == "de" ? "laenge ist:" : "length is:");
        ASSERT_NE(first, std::string::npos) << entry.path();
        const std::size_t end =
            output.ends_with(closing) ? output.size() - closing.size() : output.size();
        std::string expected = output.substr(first, end - first);
        if (golden.explain) {
            // The page shows its explanations beside the pictures, not in
            // the transcript.
            std::string plain;
            std::istringstream lines(expected);
            for (std::string line; std::getline(lines, line);) {
                if (!line.starts_with("# ")) {
                    plain += line + "\n";
                }
            }
            expected = plain;
        }

        const std::int32_t options =
            (golden.product ? PAGE_OPTION_PRODUCT : 0) | (golden.fft ? PAGE_OPTION_FFT : 0);
        ASSERT_EQ(run_page(run.get(), golden.m1, golden.m2, golden.turn, options), PAGE_RAN)
            << entry.path();
        EXPECT_EQ(text(run.get()), expected) << entry.path();
        ++checked;
    }
    ASSERT_EQ(dftmul_page_set_language("de", 2), 1);
    EXPECT_GE(checked, 15);
}

struct FieldCase {
    std::string field1;
    std::string field2;
    std::int32_t outcome;
    std::string messages;
    std::string turn = "6.28318";
};

TEST(Page, RefusesFieldsAsTheConsoleRefusesWords)
{
    // 65 significant digits, after leading zeros that do not count.
    const std::string too_long = "00" + std::string(65, '7');
    const std::string too_long_shown = "\"00" + std::string(30, '7') + "...\"";
    const std::string rule = "; erlaubt sind ganze Zahlen mit höchstens 64 Ziffern\n";
    const auto turn_problem = [](const std::string& quoted) {
        return "dftmul: ungültiger Wert " + quoted +
               " für --two-pi; erlaubt sind Dezimalzahlen von 0.000001 bis 8\n";
    };
    // A value is quoted up to 64 bytes.
    const std::string long_turn = "6." + std::string(70, '2') + "x";
    const std::string long_turn_shown = "\"6." + std::string(62, '2') + "...\"";
    const FieldCase cases[] = {
        {"-5", "34", PAGE_M1_REFUSED, "dftmul: \"-5\" ist keine gültige Zahl" + rule},
        {"12", too_long, PAGE_M2_REFUSED, "dftmul: " + too_long_shown + " ist zu groß" + rule},
        {"1.5", "\xC3\xBC", PAGE_M1_REFUSED | PAGE_M2_REFUSED,
         "dftmul: \"1.5\" ist keine gültige Zahl" + rule +
             "dftmul: \"\\xC3\\xBC\" ist keine gültige Zahl" + rule},
        {"12 34", "5", PAGE_M1_REFUSED, "dftmul: im Feld m1 steht mehr als ein Wort\n"},
        {"", " \t\r\n", PAGE_M1_EMPTY | PAGE_M2_EMPTY, ""},
        {"x", "", PAGE_M1_REFUSED | PAGE_M2_EMPTY, "dftmul: \"x\" ist keine gültige Zahl" + rule},
        // The turn field: the console's words for --two-pi=VALUE, after the
        // operands' messages.
        {"12", "34", PAGE_TURN_REFUSED, turn_problem("\"9\""), "9"},
        {"12", "34", PAGE_TURN_REFUSED, turn_problem("\"0.0000009\""), "0.0000009"},
        {"12", "34", PAGE_TURN_REFUSED, turn_problem("\"8.000000000000002\""), "8.000000000000002"},
        {"12", "34", PAGE_TURN_REFUSED, turn_problem("\"6,28\""), "6,28"},
        {"12", "34", PAGE_TURN_REFUSED, turn_problem("\"6.28 7\""), " 6.28 7\t"},
        {"12", "34", PAGE_TURN_REFUSED, turn_problem("\"-6.28\""), "-6.28"},
        {"12", "34", PAGE_TURN_REFUSED, turn_problem(long_turn_shown), long_turn},
        {"x", "34", PAGE_M1_REFUSED | PAGE_TURN_REFUSED,
         "dftmul: \"x\" ist keine gültige Zahl" + rule + turn_problem("\"inf\""), "inf"},
        // 6 * 10^900000 written as 100 KB: refused unread, not read as 6.
        {"12", "34", PAGE_TURN_REFUSED,
         "dftmul: das Feld two-pi ist zu lang: h\xC3\xB6"
         "chstens 4096 Zeichen\n",
         "0." + std::string(99999, '0') + "6e1000000"},
        // Fields of any length are answered at once: beyond 4096 bytes unread.
        {std::string(20000000, '7'),  // NOLINT(bugprone-string-constructor): meant
         std::string(4097, ' '), PAGE_M1_REFUSED | PAGE_M2_REFUSED,
         "dftmul: das Feld m1 ist zu lang: h\xC3\xB6"
         "chstens 4096 Zeichen\n"
         "dftmul: das Feld m2 ist zu lang: h\xC3\xB6"
         "chstens 4096 Zeichen\n"},
        {"12", "34", PAGE_TURN_EMPTY, "", " \t "},
        {"", "34", PAGE_M1_EMPTY | PAGE_TURN_EMPTY, "", ""},
    };
    const OwnedRun run(dftmul_page_new());
    for (const FieldCase& c : cases) {
        EXPECT_EQ(run_page(run.get(), c.field1, c.field2, c.turn), c.outcome)
            << c.field1 << " " << c.field2 << " " << c.turn;
        EXPECT_EQ(text(run.get()), c.messages) << c.field1 << " " << c.field2 << " " << c.turn;
    }

    // Blanks around a word and a leading "+" or zeros are the console's too.
    ASSERT_EQ(run_page(run.get(), " +012\t", "\r34 "), PAGE_RAN);
    ASSERT_EQ(run_page(run.get(), std::string(4095, '0') + "5", "7"), PAGE_RAN);
    ASSERT_EQ(run_page(run.get(), std::string_view("12\0", 3), "34"), PAGE_M1_REFUSED);
}

// The turn field is read as --two-pi reads its value: the nearest double,
// within the range, with the blanks around it dropped.
TEST(Page, ReadsTheTurnAsTheConsoleDoes)
{
    EXPECT_EQ(dftmul_page_features(), PAGE_FEATURE_TURN | PAGE_FEATURE_PRODUCT | PAGE_FEATURE_FFT);
    EXPECT_EQ(dftmul_page_default_turn(), TWO_PI_APPROX);
    // As long as a field may be (4096 bytes).
    const std::string long_six = "0." + std::string(4000, '0') + "6e4001";
    const struct {
        std::string_view text;
        double value;
    } cases[] = {
        {long_six, 6.0},
        {"6.28318", TWO_PI_APPROX},
        {"628318e-5", TWO_PI_APPROX},
        {"+6.283185307179586", 6.283185307179586},
        {" .5\r\n", 0.5},
        {"0.000001", TWO_PI_MINIMUM},
        {"8", TWO_PI_LIMIT},
        {"7E0", 7.0},
    };
    const OwnedRun run(dftmul_page_new());
    for (const auto& c : cases) {
        ASSERT_EQ(run_page(run.get(), "12", "34", c.text), PAGE_RAN) << c.text;
        EXPECT_EQ(dftmul_page_turn(run.get()), c.value) << c.text;
    }
}

// What the page draws the carries from: for each step the rounded
// coefficient, the carry in and the carry out of the product block's line,
// and the product and check of its last lines. Under the default turn the
// rounded coefficients are the exact convolution of the digits and the
// product is the schoolbook product; under 6.28 or 7 they are not.
TEST(Page, CarriesAreTheProductBlocks)
{
    const std::string pi = "3141592653589793238462643383279502884197169399375105820974944592";
    const std::string e = "2718281828459045235360287471352662497757247093699959574966967627";
    const struct {
        std::string m1;
        std::string m2;
        std::string turn;
        std::int32_t outcome;
        bool exact;
    } cases[] = {
        {"12", "34", "6.28318", PAGE_CARRY_COMPLETE, true},
        {pi, e, "6.28318", PAGE_CARRY_COMPLETE, true},
        {"9999999999999999", "99999999", "6.283185307179586", PAGE_CARRY_COMPLETE, true},
        {pi, e, "6.28", PAGE_CARRY_COMPLETE, false},
        {"43", "71", "7", PAGE_CARRY_NEGATIVE, false},
    };
    const OwnedRun run(dftmul_page_new());
    for (const auto& c : cases) {
        const std::string what = c.m1 + " * " + c.m2 + " --two-pi=" + c.turn;
        ASSERT_EQ(run_page(run.get(), c.m1, c.m2, c.turn, 1), PAGE_RAN) << what;
        ASSERT_EQ(dftmul_page_carry_outcome(run.get()), c.outcome) << what;
        const std::int32_t n = dftmul_page_transform_size(run.get());
        ASSERT_EQ(dftmul_page_carry_steps(run.get()), n) << what;
        const std::int64_t* rounded = dftmul_page_rounded(run.get());
        const std::int64_t* carries = dftmul_page_carries(run.get());
        const std::string product(dftmul_page_product_text(run.get()),
                                  dftmul_page_product_text_size(run.get()));
        const std::string schoolbook(dftmul_page_schoolbook_text(run.get()),
                                     dftmul_page_schoolbook_text_size(run.get()));
        EXPECT_EQ(schoolbook, schoolbook_product(c.m1, c.m2)) << what;
        EXPECT_EQ(dftmul_page_product_exact(run.get()), c.exact ? 1 : 0) << what;
        EXPECT_EQ(product == schoolbook, c.exact) << what;

        // The block's lines, from its heading on.
        std::istringstream block(
            text(run.get()).substr(text(run.get()).find("\nProdukt (Koeffizienten gerundet")));
        std::string line;
        std::getline(block, line);
        std::getline(block, line);
        for (std::int32_t k = 0; k < n; ++k) {
            std::getline(block, line);
            const std::size_t k_index = static_cast<std::size_t>(k);
            const std::int64_t sum = rounded[k_index] + carries[k_index];
            std::ostringstream step;
            step << " gerundet " << rounded[k_index] << ", dazu " << carries[k_index] << ": " << sum
                 << ", Ziffer " << sum - 10 * carries[k_index + 1] << ", Uebertrag "
                 << carries[k_index + 1];
            std::ostringstream index;
            index << "[" << k << "]=";
            EXPECT_TRUE(line.starts_with(index.str()) && line.ends_with(step.str()))
                << what << ": " << line << " against" << step.str();
        }
        EXPECT_NE(text(run.get()).find("\nProdukt: " + product + "\n"), std::string::npos) << what;
        if (c.exact) {
            const std::vector<std::int64_t> exact = schoolbook_convolution(c.m1, c.m2, n);
            EXPECT_EQ(std::vector<std::int64_t>(rounded, rounded + n), exact) << what;
        }
    }
}

// Without the block the transcript ends with the last coefficient, and the
// carries are there all the same.
TEST(Page, ProductBlockOnlyOnRequest)
{
    const OwnedRun run(dftmul_page_new());
    ASSERT_EQ(run_page(run.get(), "12", "34", "6.28318", 0), PAGE_RAN);
    EXPECT_TRUE(text(run.get()).ends_with("[3]=+0.0000006634\n"));
    EXPECT_EQ(
        std::string(dftmul_page_product_text(run.get()), dftmul_page_product_text_size(run.get())),
        "408");
    ASSERT_EQ(run_page(run.get(), "12", "34", "6.28318", 1), PAGE_RAN);
    EXPECT_TRUE(
        text(run.get()).ends_with("Produkt: 408\nProbe (Schulmethode): 12 * 34 = 408, "
                                  "stimmt\n"));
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

std::string explanations(PageRun* run)
{
    std::string all;
    for (std::int32_t part = 0; part < EXPLAINED_PARTS; ++part) {
        const std::size_t size = dftmul_page_explain(run, part);
        all.append(dftmul_page_explanation(run), size);
    }
    return all;
}

// The words of explanation lines: the console breaks each of the page's
// paragraphs (one line each) into lines of 79 columns.
std::string words(const std::string& text)
{
    std::string joined;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 3, "\n# ") == 0 && at + 3 < text.size()) {
            joined += ' ';
            at += 2;
        } else {
            joined += text[at];
        }
    }
    return joined;
}

// The page's explanations are the console's "# " lines of the same run, in
// the language set, with the turn as typed in its field, one line per
// paragraph.
TEST(Page, ExplanationsAreTheConsolesInItsLanguage)
{
    const OwnedRun run(dftmul_page_new());
    EXPECT_EQ(dftmul_page_explain(run.get(), 0), 0U) << "no run yet";
    ASSERT_EQ(run_page(run.get(), "12", "34"), PAGE_RAN);
    std::string console;
    std::istringstream golden(
        read_file(std::filesystem::path(DFTMUL_GOLDEN_DIR) / "explain_12_34.out"));
    // The field left at the default turn's text: named the default, as the
    // console names it without --two-pi (the golden's arguments).
    for (std::string line; std::getline(golden, line);) {
        if (line.starts_with("# ")) {
            console += line + "\n";
        }
    }
    EXPECT_EQ(words(explanations(run.get())), words(console));
    EXPECT_EQ(dftmul_page_explain(run.get(), EXPLAINED_PARTS), 0U);

    // The switch's list: every catalog, German (the default) first.
    const std::string languages(dftmul_page_languages(), dftmul_page_languages_size());
    EXPECT_EQ(languages.rfind("de\tDeutsch\n", 0), 0U);
    EXPECT_NE(languages.find("\nen\tEnglish\n"), std::string::npos);
    ASSERT_EQ(dftmul_page_set_language("zz", 2), 0);
    ASSERT_EQ(dftmul_page_set_language("en", 2), 1);
    // An unknown language leaves the one set, English here.
    ASSERT_EQ(dftmul_page_set_language("fr", 2), 0);
    ASSERT_EQ(run_page(run.get(), "12", "34", " 6.28 "), PAGE_RAN);
    const std::string english = explanations(run.get());
    ASSERT_EQ(dftmul_page_set_language("de", 2), 1);
    EXPECT_NE(english.find("# a = [2, 1, 0, 0] (12)\n"), std::string::npos);
    EXPECT_NE(english.find("T = 6.28 (as given)"), std::string::npos);
    EXPECT_EQ(english.find("(the default)"), std::string::npos);
    EXPECT_NE(english.find("N * N = 16 terms"), std::string::npos);
    EXPECT_EQ(english.find("Faltung"), std::string::npos);
    EXPECT_EQ(text(run.get()).rfind("length is:2\nlength is:2\n\n4 unit roots:\n", 0), 0U);
}

// The page's numpy script is the console's for the same run.
TEST(Page, NumpyScriptNamesTheRun)
{
    const OwnedRun run(dftmul_page_new());
    EXPECT_EQ(dftmul_page_numpy(run.get()), 0U) << "no run yet";
    ASSERT_EQ(run_page(run.get(), "12", "34", "6.28", PAGE_OPTION_FFT | PAGE_OPTION_PRODUCT),
              PAGE_RAN);
    // The size first: it writes the script that the text then gives.
    const std::size_t size = dftmul_page_numpy(run.get());
    const std::string script(dftmul_page_numpy_text(run.get()), size);
    EXPECT_EQ(script.rfind("#!/usr/bin/env python3\n# dftmul --numpy --fft --product "
                           "--two-pi=6.28 12 34\n",
                           0),
              0U);
    EXPECT_NE(script.find("N, T, FFT = 4, float(\"6.28\"), True\n"), std::string::npos);
    EXPECT_NE(script.find("product = \"408\"\n"), std::string::npos);
    EXPECT_NE(script.find("sys.exit(1 if bad else 0)"), std::string::npos);

    // Without the product block the script names no product, on its
    // command line or in its checks, as dftmul --numpy without --product.
    ASSERT_EQ(run_page(run.get(), "12", "34", "6.28", PAGE_OPTION_FFT), PAGE_RAN);
    const std::size_t plain_size = dftmul_page_numpy(run.get());
    const std::string plain(dftmul_page_numpy_text(run.get()), plain_size);
    EXPECT_EQ(
        plain.rfind("#!/usr/bin/env python3\n# dftmul --numpy --fft --two-pi=6.28 12 34\n", 0), 0U);
    EXPECT_NE(plain.find("product = None\n"), std::string::npos);
    EXPECT_EQ(plain.find("product = \""), std::string::npos);
}

// The work the page times is a forward and an inverse transform: each run
// returns the digits it started from (up to rounding, the division by N
// exact), so none of it is skipped or wrong, at the smallest and a large N.
TEST(Page, TimingEntryRunsTheLongFftBothWays)
{
    EXPECT_EQ(dftmul_page_timing_new(1), nullptr);
    EXPECT_EQ(dftmul_page_timing_new(21), nullptr);
    for (const std::int32_t log2_length : {2, 10, 16}) {
        PageTiming* const timing = dftmul_page_timing_new(log2_length);
        ASSERT_NE(timing, nullptr);
        // Entry 0 holds the digit 1, and comes back as it after each run,
        // however often the page repeats it.
        for (int repeat = 0; repeat < (log2_length < 16 ? 500 : 3); ++repeat) {
            ASSERT_NEAR(dftmul_page_timing_run(timing), 1.0, 1e-12)
                << log2_length << ", run " << repeat;
        }
        dftmul_page_timing_delete(timing);
    }
}

}  // namespace

namespace {

// The butterflies of one stage written out, in complex arithmetic of the
// test's own: a model of the FFT the node values are checked against.
void model_stage(std::int32_t n, const double* cosines, const double* sines, double sign,
                 std::int32_t half, std::vector<double>& re, std::vector<double>& im)
{
    for (std::int32_t low = 0; low < n; ++low) {
        if ((low & half) != 0) {
            continue;
        }
        const std::int32_t high = low + half;
        const std::int32_t exponent = (low % half) * (n / (2 * half));
        const auto l = static_cast<std::size_t>(low);
        const auto h = static_cast<std::size_t>(high);
        const auto root = static_cast<std::size_t>(exponent);
        const double c = cosines[root];
        const double s = sign * sines[root];
        const double t_re = c * re[h] - s * im[h];
        const double t_im = c * im[h] + s * re[h];
        re[h] = re[l] - t_re;
        im[h] = im[l] - t_im;
        re[l] = re[l] + t_re;
        im[l] = im[l] + t_im;
    }
}

}  // namespace

// The FFT's node values, column by column, are a model's butterflies on the
// run's roots; under --fft the last columns are the transcript's spectra and
// the inverse's undivided parts, for N = 4 to 128.
TEST(Page, FftNodesAreTheStagesOfTheRun)
{
    for (const auto& [m1, m2] : std::vector<std::pair<std::string, std::string>>{
             {"12", "34"}, {"4294967295", "7"}, {std::string(64, '9'), std::string(64, '8')}}) {
        const OwnedRun run(dftmul_page_new());
        ASSERT_EQ(run_page(run.get(), m1, m2, "6.28", PAGE_OPTION_FFT), PAGE_RAN);
        const std::int32_t n = dftmul_page_transform_size(run.get());
        const auto size = static_cast<std::size_t>(n);
        const double* cosines = dftmul_page_vector(run.get(), PAGE_ROOT_COSINES);
        const double* sines = dftmul_page_vector(run.get(), PAGE_ROOT_SINES);
        const double* product_re = dftmul_page_vector(run.get(), PAGE_PRODUCT_RE);
        const double* product_im = dftmul_page_vector(run.get(), PAGE_PRODUCT_IM);
        // The last column's vector of each transform: re and im (or the
        // undivided part, the printed one times N).
        const PageVector last[4][2] = {{PAGE_SPECTRUM1_RE, PAGE_SPECTRUM1_IM},
                                       {PAGE_SPECTRUM2_RE, PAGE_SPECTRUM2_IM},
                                       {PAGE_COS_PART, PAGE_COS_PART},
                                       {PAGE_SIN_PART, PAGE_SIN_PART}};
        for (std::int32_t transform = PAGE_FFT_FORWARD1; transform <= PAGE_FFT_INVERSE_SIN;
             ++transform) {
            std::vector<double> re(size, 0.0);
            std::vector<double> im(size, 0.0);
            const std::string& digits = transform == PAGE_FFT_FORWARD1 ? m1 : m2;
            for (std::int32_t j = 0; j < n; ++j) {
                std::int32_t reversed = 0;
                for (std::int32_t bit = 1; bit < n; bit <<= 1) {
                    reversed = (reversed << 1) | ((j & bit) != 0 ? 1 : 0);
                }
                const auto to = static_cast<std::size_t>(reversed);
                const auto from = static_cast<std::size_t>(j);
                if (transform <= PAGE_FFT_FORWARD2) {
                    re[to] = from < digits.size() ? digits[digits.size() - 1 - from] - '0' : 0;
                } else if (transform == PAGE_FFT_INVERSE_COS) {
                    re[to] = product_re[from];
                } else {
                    im[to] = product_im[from];
                }
            }
            const double* nodes = dftmul_page_fft_nodes(run.get(), transform);
            ASSERT_NE(nodes, nullptr);
            const double sign = transform <= PAGE_FFT_FORWARD2 ? 1.0 : -1.0;
            std::int32_t column = 0;
            for (std::int32_t half = 1;; half *= 2, ++column) {
                const double* at = nodes + 2 * size * static_cast<std::size_t>(column);
                for (std::size_t r = 0; r < size; ++r) {
                    ASSERT_EQ(at[r], re[r])
                        << m1 << " transform " << transform << " column " << column << " row " << r;
                    ASSERT_EQ(at[size + r], im[r]);
                }
                if (half == n) {
                    break;
                }
                model_stage(n, cosines, sines, sign, half, re, im);
            }
            const double* printed_re = dftmul_page_vector(run.get(), last[transform][0]);
            const double* printed_im = dftmul_page_vector(run.get(), last[transform][1]);
            for (std::size_t k = 0; k < size; ++k) {
                if (transform <= PAGE_FFT_FORWARD2) {
                    EXPECT_EQ(re[k], printed_re[k]);
                    EXPECT_EQ(im[k], printed_im[k]);
                } else {
                    // n is a power of two: the division is exact.
                    EXPECT_EQ(re[k] / n, printed_re[k]) << "part " << transform << " k " << k;
                }
            }
        }
        EXPECT_EQ(dftmul_page_fft_nodes(run.get(), PAGE_FFT_INVERSE_SIN + 1), nullptr);
    }
}

// The sweep counts the wrongly rounded coefficients as the product block
// rounds them, under each turn, against the schoolbook convolution.
TEST(Page, SweepCountsTheWronglyRoundedCoefficients)
{
    const std::string pi = "3141592653589793238462643383279502884197169399375105820974944592";
    const std::string e = "2718281828459045235360287471352662497757247093699959574966967627";
    for (const std::int32_t options : {std::int32_t{0}, std::int32_t{PAGE_OPTION_FFT}}) {
        const OwnedRun run(dftmul_page_new());
        ASSERT_EQ(run_page(run.get(), pi, e, "6.28318", options), PAGE_RAN);
        std::int32_t wrong[3] = {-1, -1, -1};
        ASSERT_EQ(dftmul_page_sweep(run.get(), 6.28, 6.283185307179586, 3, wrong), 3);
        // The inner turn is the one halfway, 6.28 + (2 pi - 6.28) / 2 in
        // doubles, written to the last bit.
        for (const auto& [index, turn] : std::vector<std::pair<int, std::string>>{
                 {0, "6.28"}, {1, "6.281592653589794"}, {2, "6.283185307179586"}}) {
            const OwnedRun other(dftmul_page_new());
            ASSERT_EQ(run_page(other.get(), pi, e, turn, options), PAGE_RAN);
            const std::vector<std::int64_t> exact = schoolbook_convolution(pi, e, 128);
            const double* coefficients = dftmul_page_vector(other.get(), PAGE_COEFFICIENTS);
            std::int32_t expected = 0;
            for (std::size_t k = 0; k < 128; ++k) {
                expected += std::llround(coefficients[k]) != exact[k] ? 1 : 0;
            }
            EXPECT_EQ(wrong[index], expected) << turn << " options " << options;
        }
        if (options == 0) {
            EXPECT_EQ(wrong[0], 93);  // the pi/e lesson's count under 6.28
        }
        EXPECT_EQ(wrong[2], 0);
        // Every turn between: from + (to - from) * step / (count - 1), each
        // against a run of its own.
        std::int32_t inner[5] = {-1, -1, -1, -1, -1};
        ASSERT_EQ(dftmul_page_sweep(run.get(), 6.2, 6.3, 5, inner), 5);
        for (int step = 0; step < 5; ++step) {
            char turn[32];
            std::snprintf(turn, sizeof turn, "%.17g", 6.2 + (6.3 - 6.2) * step / 4.0);
            const OwnedRun other(dftmul_page_new());
            ASSERT_EQ(run_page(other.get(), pi, e, turn, options), PAGE_RAN);
            const std::vector<std::int64_t> exact = schoolbook_convolution(pi, e, 128);
            const double* coefficients = dftmul_page_vector(other.get(), PAGE_COEFFICIENTS);
            std::int32_t expected = 0;
            for (std::size_t k = 0; k < 128; ++k) {
                expected += std::llround(coefficients[k]) != exact[k] ? 1 : 0;
            }
            EXPECT_EQ(inner[step], expected) << turn << " options " << options;
        }
        EXPECT_EQ(dftmul_page_sweep(run.get(), 6.28, 9.0, 3, wrong), 0);
        EXPECT_EQ(dftmul_page_sweep(run.get(), 6.28, 6.29, 1, wrong), 0);
    }
}
