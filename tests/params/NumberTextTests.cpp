#include "params/NumberText.h"
#include "DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quelmont::params;

namespace
{
    struct FixedCase { double value; int decimals; const char* text; };

    struct ReadCase { const char* text; bool isNumber; double value; };

    const ReadCase readCases[] {
        { "1.5",        true,   1.5 },
        { "  -3.5 dB",  true,  -3.5 },
        { "+2",         true,   2.0 },
        { ".5",         true,   0.5 },
        { "2k",         true,   2.0 },
        { "1e3",        true,   1000.0 },
        { "1.5sec",     true,   1.5 },
        { "1,5",        true,   1.0 },     // the comma ends the number; callers replace it first
        { "",           false,  0.0 },
        { "abc",        false,  0.0 },
        { "+-1",        false,  0.0 },
        { "nan",        false,  0.0 },
        { "-nan",       false,  0.0 },
        { "inf",        false,  0.0 },
        { "-infinity",  false,  0.0 },
        { "1e999",      false,  0.0 },
        { "-1e999",     false,  0.0 },
    };
}

TEST (NumberText, FormatsFixedDecimals)
{
    const FixedCase cases[] {
        { 1.5, 1, "1.5" }, { -3.5, 1, "-3.5" }, { 2.0, 1, "2.0" }, { 0.5, 2, "0.50" },
        { 1234.5678, 2, "1234.57" }, { 80.0, 0, "80" }, { 3.5, 1, "3.5" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatFixed (c.value, c.decimals), juce::String (c.text)) << c.value;
}

TEST (NumberText, IntegerTextsRoundHalfUpAndSaturate)
{
    EXPECT_EQ (formatRoundedInteger (2.5), "3");
    EXPECT_EQ (formatRoundedInteger (-2.5), "-2");
    EXPECT_EQ (formatRoundedInteger (89.6), "90");
    EXPECT_EQ (formatRoundedInteger (1.0e20), "2147483647");
    EXPECT_EQ (formatRoundedInteger (-1.0e20), "-2147483648");
    EXPECT_EQ (formatRoundedInteger (std::numeric_limits<double>::infinity()), "2147483647");
    EXPECT_EQ (formatRoundedInteger (std::numeric_limits<double>::quiet_NaN()), "0");
}

TEST (NumberText, ReadsOnlyFiniteLeadingNumbers)
{
    for (const auto& c : readCases)
    {
        double x = 42.0;
        EXPECT_EQ (readLeadingNumber (c.text, x), c.isNumber) << c.text;
        EXPECT_DOUBLE_EQ (x, c.isNumber ? c.value : 42.0) << c.text;
    }
}

TEST (NumberText, IgnoresADecimalCommaLocale)
{
    DecimalCommaLocale german;

    if (! german.isActive())
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (tools/install-deps.sh generates it)";

    EXPECT_EQ (formatFixed (1.5, 1), "1.5");
    EXPECT_EQ (formatFixed (-1234.25, 2), "-1234.25");

    for (const auto& c : readCases)
    {
        double x = 42.0;
        EXPECT_EQ (readLeadingNumber (c.text, x), c.isNumber) << c.text;
        EXPECT_DOUBLE_EQ (x, c.isNumber ? c.value : 42.0) << c.text;
    }
}
