// The figures of -q --explain: "%.3e"-like figures that carry into the
// next power of ten rather than showing a mantissa of 10, and the bound
// where it is compared with 1/2, shown below 1/2 and not below the bound.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/explain_text.h"

namespace {

std::string scientific(double value)
{
    ExplainText<32> text;
    return std::string(text.scientific(value).content());
}

std::string below_half(double bound)
{
    ExplainText<32> text;
    return std::string(text.bound_below_half(bound).content());
}

TEST(ExplainText, ScientificFiguresAsPrintfShowsThem)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {0.0, "0.000e+00"},
        {0.47581, "4.758e-01"},
        {2.384185791015625e-07, "2.384e-07"},
        {1234.5678, "1.235e+03"},
        {1e-12, "1.000e-12"},
        {9.9994e-03, "9.999e-03"},
        // The mantissa rounds to 10.000: one more in the exponent instead.
        {9.9996e-03, "1.000e-02"},
        {99999.7, "1.000e+05"},
        {0.49999938, "5.000e-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scientific(c.value), c.shown) << c.value;
    }
    ExplainText<64> text;
    EXPECT_EQ(text.fixed(0.9996)
                  .text(" ")
                  .fixed(12.3456)
                  .text(" ")
                  .number(18446744073709551615U)
                  .content(),
              "1.000 12.346 18446744073709551615");
}

// Up to 0.49995 the figure is scientific()'s; above, the least figure with
// enough decimals to read below 1/2, which is not below the bound (the
// exact decimal of each double is past the shown one by less than a unit of
// its last place).
TEST(ExplainText, ABoundBelowOneHalfIsShownBelowOneHalfAndNotBelowItself)
{
    const struct {
        double bound;
        const char* shown;
    } cases[] = {
        {0.25, "2.500e-01"},
        {0.4999, "4.999e-01"},
        {0.49994, "4.999e-01"},
        {0.499963, "4.9997e-01"},
        {0.49999938, "4.999994e-01"},
        {0.49999971, "4.999998e-01"},
        {std::nextafter(0.5, 0.0), "4.9999999999999995e-01"},  // 1/2 - 2^-54
    };
    for (const auto& c : cases) {
        EXPECT_EQ(below_half(c.bound), c.shown) << c.bound;
    }
}

}  // namespace
