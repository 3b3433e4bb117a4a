// Rounding of the coefficients and the carry from place to place, on
// coefficients made up for the purpose: negative ones, ties, carries left
// after the last place, values that cannot be rounded.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "report/product_report.h"
#include "run/product.h"
#include "run/workspace.h"
#include "test_support.h"

namespace {

TEST(RoundToInteger, NearestWithTiesAwayFromZero)
{
    // Adding 1/2 and taking the floor would not pass this table: for the double below 1/2 the sum
    // rounds up to 1, and for 2^53 - 1 it rounds to 2^53. The negative rows pin the symmetry, -2.5
    // going to -3 and not to -2.
    const struct {
        double value;
        std::int64_t rounded;
    } table[] = {
        {0.0, 0},
        {-0.0, 0},
        {7.9999933661, 8},
        {0.0000006634, 0},
        {-0.0000232189, 0},
        {0.49999999999999994, 0},  // the double below 1/2
        {0.5, 1},
        {-0.5, -1},
        {1.5, 2},
        {2.5, 3},  // not to even
        {-2.5, -3},
        {-2.4999999999999996, -2},
        {4503599627370495.5, 4503599627370496},  // 2^52 - 1/2, the last tie
        {9007199254740991.0, 9007199254740991},  // 2^53 - 1
        {-9007199254740991.0, -9007199254740991},
    };
    for (const auto& row : table) {
        // The start value -99 is no row's result, so a call that returns true without storing
        // anything fails too.
        std::int64_t rounded = -99;
        EXPECT_TRUE(round_to_integer(row.value, rounded)) << row.value;
        EXPECT_EQ(rounded, row.rounded) << row.value;
    }
}

TEST(RoundToInteger, RefusesValuesWithoutOneNearestIntegerInRange)
{
    // The limit itself is refused on both sides, while 2^53 - 1 is accepted above: the range is
    // open at both ends. NaN compares false with everything, so a range check has to be written to
    // refuse it as well.
    for (const double value :
         {ROUNDING_LIMIT, -ROUNDING_LIMIT, 1e300, -1e300, std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        std::int64_t rounded = -99;
        EXPECT_FALSE(round_to_integer(value, rounded)) << value;
        // A refused value must leave the output argument as it was.
        EXPECT_EQ(rounded, -99) << value;
    }
}

// A workspace with the given coefficients and operands (the stages are not
// run: the coefficients stand for any turn's).
Workspace with_coefficients(const std::vector<double>& coefficients, const std::string& m1,
                            const std::string& m2)
{
    Workspace ws;
    // set_operands comes first because it sets transform_size from the operands' lengths, and the
    // next line replaces that with the number of coefficients given. In the other order the
    // made-up size would be lost.
    set_operands(operand_of(m1), operand_of(m2), ws);
    ws.transform_size = static_cast<std::int32_t>(coefficients.size());
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        // The coefficients are stored by index and the array isn't grown here, so a table row must
        // not be longer than what the workspace holds.
        ws.coefficients[k] = coefficients[k];
    }
    return ws;
}

std::vector<std::int64_t> carries_after(const CarriedProduct& carried)
{
    // carries[0] is the carry into the lowest place and is left out. Entries 1 to steps are the
    // carries out of the places done, so four completed steps give four values, and a carry
    // stopped at place 1 gives one.
    return {carried.carries.begin() + 1, carried.carries.begin() + carried.steps + 1};
}

TEST(CarryProduct, CarriesFromTheLowestPlaceUp)
{
    Workspace ws =
        with_coefficients({7.9999933661, 9.9999927026, 3.0000066340, 0.0000006634}, "12", "34");
    carry_product(ws);
    EXPECT_EQ(ws.carried.outcome, CarryOutcome::complete);
    // The coefficients round to 8, 10, 3, 0. Place 1 leaves digit 0 and carries 1, place 2 becomes
    // 3 + 1 = 4, and the top place stays 0 and is dropped from the text, giving 408.
    EXPECT_EQ(carries_after(ws.carried), (std::vector<std::int64_t>{0, 1, 0, 0}));
    EXPECT_EQ(ws.carried.product(), "408");
    EXPECT_EQ(ws.carried.schoolbook_product(), "408");
    EXPECT_TRUE(ws.carried.exact);
}

TEST(CarryProduct, TableOfOddCoefficients)
{
    // Each place keeps a digit from 0 to 9 and passes on the floored tenth: -3 leaves 7 and
    // carries -1. If the last carry is negative, the digits alone are not the product. For -408.2
    // the sums are -408, -41, -5, -1, the digits from the top 9592, and 9592 - 10000 = -408. For
    // carry_left the 123 goes in front of the digits 4005.
    const struct {
        const char* name;
        std::vector<double> coefficients;
        CarryOutcome outcome;
        std::vector<std::int64_t> carries;  // out of each place
        std::string product;
    } table[] = {
        // A carry left after the last place gives the leading digits.
        {"carry_left", {5.0, 0.0, 0.0, 1234.4}, CarryOutcome::complete, {0, 0, 0, 123}, "1234005"},
        // Negative sums: digit 0 to 9, the carry floored.
        {"negative_in_the_middle",
         {5.0, -3.0, 1.0, 0.0},
         CarryOutcome::complete,
         {0, -1, 0, 0},
         "75"},
        // A negative carry after the last place: the product is negative.
        {"negative_product", {8.0, 0.0, 0.0, -1.0}, CarryOutcome::negative, {0, 0, 0, -1}, "-992"},
        {"negative_product_round_thousand",
         {0.0, 0.0, 0.0, -2.0},
         CarryOutcome::negative,
         {0, 0, 0, -1},
         "-2000"},
        {"negative_product_from_below",
         {-408.2, 0.0, 0.0, 0.0},
         CarryOutcome::negative,
         {-41, -5, -1, -1},
         "-408"},
        {"zero", {-0.4, 0.3, -0.0, 0.0}, CarryOutcome::complete, {0, 0, 0, 0}, "0"},
        // A coefficient beyond 2^53 stops the carry at its place.
        {"unroundable", {1.0, 1e300, 2.0, 3.0}, CarryOutcome::unroundable, {0}, ""},
    };
    for (const auto& row : table) {
        Workspace ws = with_coefficients(row.coefficients, "12", "34");
        carry_product(ws);
        EXPECT_EQ(ws.carried.outcome, row.outcome) << row.name;
        // For the unroundable row this also shows that the failing place isn't counted as a step:
        // place 0 has a carry, place 1 has none.
        EXPECT_EQ(carries_after(ws.carried), row.carries) << row.name;
        EXPECT_EQ(ws.carried.product(), row.product) << row.name;
        // The schoolbook product comes from the operands, so it stays 408 even where the carry
        // stops early or goes negative.
        EXPECT_EQ(ws.carried.schoolbook_product(), "408") << row.name;
        // No row's product is 408, and -408 must not pass for it.
        EXPECT_FALSE(ws.carried.exact) << row.name;
    }
}

TEST(CarryProduct, ReportShowsEveryStepTheProductAndTheCheck)
{
    // Collects the report in memory. Returning 0 tells the output that the write succeeded, which
    // the flush below depends on.
    struct Keep final : TextSink {
        std::string text;
        int write(const char* data, std::size_t count) override
        {
            text.append(data, count);
            return 0;
        }
    };
    // The rows cover a matching product, a positive carry left at the end, a negative one, and a
    // stop. In the second row -2.5 rounds to -3, its borrow runs through two zero places as 9 and
    // 9, and 12 - 1 = 11 leaves a carry that gets the extra line [4]: 12000 - 3 = 11997.
    const struct {
        std::vector<double> coefficients;
        std::string report;
    } table[] = {
        {{7.9999933661, 9.9999927026, 3.0000066340, 0.0000006634},
         "\nProdukt (Koeffizienten gerundet, Uebertrag von Stelle zu Stelle)\n"
         "[0]=+7.9999933661 gerundet 8, dazu 0: 8, Ziffer 8, Uebertrag 0\n"
         "[1]=+9.9999927026 gerundet 10, dazu 0: 10, Ziffer 0, Uebertrag 1\n"
         "[2]=+3.0000066340 gerundet 3, dazu 1: 4, Ziffer 4, Uebertrag 0\n"
         "[3]=+0.0000006634 gerundet 0, dazu 0: 0, Ziffer 0, Uebertrag 0\n"
         "Produkt: 408\n"
         "Probe (Schulmethode): 12 * 34 = 408, stimmt\n"},
        {{-2.5, 0.0, 0.0, 12.0},
         "\nProdukt (Koeffizienten gerundet, Uebertrag von Stelle zu Stelle)\n"
         "[0]=-2.5000000000 gerundet -3, dazu 0: -3, Ziffer 7, Uebertrag -1\n"
         "[1]=+0.0000000000 gerundet 0, dazu -1: -1, Ziffer 9, Uebertrag -1\n"
         "[2]=+0.0000000000 gerundet 0, dazu -1: -1, Ziffer 9, Uebertrag -1\n"
         "[3]=+12.0000000000 gerundet 12, dazu -1: 11, Ziffer 1, Uebertrag 1\n"
         "[4] Uebertrag 1: Ziffer 1, Uebertrag 0\n"
         "Produkt: 11997\n"
         "Probe (Schulmethode): 12 * 34 = 408, stimmt nicht\n"},
        {{0.0, 0.0, 0.0, -1.0},
         "\nProdukt (Koeffizienten gerundet, Uebertrag von Stelle zu Stelle)\n"
         "[0]=+0.0000000000 gerundet 0, dazu 0: 0, Ziffer 0, Uebertrag 0\n"
         "[1]=+0.0000000000 gerundet 0, dazu 0: 0, Ziffer 0, Uebertrag 0\n"
         "[2]=+0.0000000000 gerundet 0, dazu 0: 0, Ziffer 0, Uebertrag 0\n"
         "[3]=-1.0000000000 gerundet -1, dazu 0: -1, Ziffer 9, Uebertrag -1\n"
         "Uebertrag -1 nach der letzten Stelle: das Produkt ist negativ\n"
         "Produkt: -1000\n"
         "Probe (Schulmethode): 12 * 34 = 408, stimmt nicht\n"},
        {{1.0, std::numeric_limits<double>::infinity(), 0.0, 0.0},
         "\nProdukt (Koeffizienten gerundet, Uebertrag von Stelle zu Stelle)\n"
         "[0]=+1.0000000000 gerundet 1, dazu 0: 1, Ziffer 1, Uebertrag 0\n"
         "[1]=+inf nicht rundbar (keine Zahl oder Betrag ab 2^53)\n"
         "Produkt: keines\n"
         "Probe (Schulmethode): 12 * 34 = 408, stimmt nicht\n"},
    };
    for (const auto& row : table) {
        Workspace ws = with_coefficients(row.coefficients, "12", "34");
        carry_product(ws);
        Keep keep;
        TextOutput out(keep);
        report_product(ws, out);
        // Text may still be held in the output until it is flushed, so this has to come before
        // keep.text is read.
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(keep.text, row.report);
    }
}

// The explanation's lines after the steps: each place's exact convolution
// (of the digits, worked out by hand here), a mark where the rounded
// coefficient is another integer, and where the two products first differ,
// a place the shorter one has no digit at included.
TEST(CarryProduct, ExplanationMarksEachWrongPlaceAndTheFirstDifference)
{
    struct Keep final : TextSink {
        std::string text;
        int write(const char* data, std::size_t count) override
        {
            text.append(data, count);
            return 0;
        }
    };
    // Both labels are 16 characters long and the shorter number is padded on the left, so equal
    // places stand in one column and the mark fits both lines.
    const std::string compare = "# Produkt:      ";
    const std::string school = "# Schulmethode: ";
    // Each expected product is the sum of the coefficients times their powers of ten. The first
    // row gives 1 + 100 + 900 - 1000 = 1 against 1001, so the units agree and place 10^1 is the
    // first to differ. The second gives 10408 against 408, equal up to 10^2. The third gives 8 +
    // 110 + 200 = 318 against 408, where the tens differ first although the hundreds do too.
    const struct {
        std::vector<double> coefficients;
        const char* m1;
        const char* m2;
        std::string explained;  // from the first place's line on
    } table[] = {
        // 91 x 11: convolution 1, 10, 9, 0; the product 1 is shorter.
        {{1.0, 10.0, 9.0, -1.0},
         "91",
         "11",
         "# [0] Faltung 1\n# [1] Faltung 10\n# [2] Faltung 9\n"
         "# [3] Faltung 0  <<< falsch gerundet (um -1 daneben)\n"
         "# 1 von 4 Koeffizienten runden zu einer anderen Zahl als ihrer Faltung.\n"
         "# Die beiden Produkte unterscheiden sich zuerst an der Stelle 10^1, die Stellen\n"
         "# von der Einerstelle aus gez\xC3\xA4hlt: dort hat das Produkt die Ziffer keine, die\n"
         "# Schulmethode 0.\n" +
             compare + "   1\n" + school + "1001\n#                 ^\n"},
        // 12 x 34: convolution 8, 10, 3, 0; the product 10408 is longer.
        {{8.0, 10.0, 3.0, 10.0},
         "12",
         "34",
         "# [0] Faltung 8\n# [1] Faltung 10\n# [2] Faltung 3\n"
         "# [3] Faltung 0  <<< falsch gerundet (um +10 daneben)\n"
         "# 1 von 4 Koeffizienten runden zu einer anderen Zahl als ihrer Faltung.\n"
         "# Die beiden Produkte unterscheiden sich zuerst an der Stelle 10^3, die Stellen\n"
         "# von der Einerstelle aus gez\xC3\xA4hlt: dort hat das Produkt die Ziffer 0, die\n"
         "# Schulmethode keine.\n" +
             compare + "10408\n" + school + "  408\n#                ^\n"},
        // Two wrong places, the products of one length.
        {{8.0, 11.0, 2.0, 0.0},
         "12",
         "34",
         "# [0] Faltung 8\n# [1] Faltung 10  <<< falsch gerundet (um +1 daneben)\n"
         "# [2] Faltung 3  <<< falsch gerundet (um -1 daneben)\n# [3] Faltung 0\n"
         "# 2 von 4 Koeffizienten runden zu einer anderen Zahl als ihrer Faltung.\n"
         "# Die beiden Produkte unterscheiden sich zuerst an der Stelle 10^1, die Stellen\n"
         "# von der Einerstelle aus gez\xC3\xA4hlt: dort hat das Produkt die Ziffer 1, die\n"
         "# Schulmethode 0.\n" +
             compare + "318\n" + school + "408\n#                ^\n"},
    };
    for (const auto& row : table) {
        Workspace ws = with_coefficients(row.coefficients, row.m1, row.m2);
        carry_product(ws);
        Keep keep;
        TextOutput out(keep);
        // The call with a ReportStyle is what brings the lines starting with "# "; the
        // two-argument call in the test above writes none.
        report_product(ws, ReportStyle{true, "6.28318", false}, out);
        ASSERT_TRUE(out.flush());
        // The explanation lines from the first place's on, up to the mark
        // under the first difference (the distance and its estimate follow).
        std::string explained;
        // If the first place's line is missing, find returns npos, the loop doesn't run, and the
        // empty text fails the comparison below.
        for (std::size_t at = keep.text.find("# [0]"); at < keep.text.size();) {
            // end is one past the newline and so the start of the next line. This counts on every
            // line up to the mark being ended by a newline.
            const std::size_t end = keep.text.find('\n', at) + 1;
            // Other lines, such as the steps of the carry, are passed over, so the expected text
            // holds the explanation alone.
            if (keep.text.compare(at, 2, "# ") == 0) {
                explained += keep.text.substr(at, end - at);
            }
            // end - 2 is the last character before the newline. The test for "# " comes first, so
            // the line is known to have one. The mark's line has already been appended when the
            // loop ends, as the expected text includes it.
            if (keep.text.compare(at, 2, "# ") == 0 && keep.text[end - 2] == '^') {
                break;
            }
            at = end;
        }
        EXPECT_EQ(explained, row.explained) << row.m1 << " x " << row.m2;
    }
}

TEST(CarryProduct, SchoolbookProductOfTheLargestOperands)
{
    // Four zero coefficients replace the transform size of 128 that these operands would get. The
    // schoolbook product must not depend on that: it still has all 128 digits.
    Workspace ws =
        with_coefficients({0.0, 0.0, 0.0, 0.0}, std::string(64, '9'), std::string(64, '9'));
    carry_product(ws);
    // (10^64 - 1)^2 = 10^128 - 2 * 10^64 + 1.
    EXPECT_EQ(ws.carried.schoolbook_product(),
              std::string(63, '9') + "8" + std::string(63, '0') + "1");
}

}  // namespace
