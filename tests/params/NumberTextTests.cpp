/*
 * Tests the number texts used for stored and displayed values: fixed-decimal formatting, rounded
 * integer formatting that saturates at the int limits, exact formatting that reads back as the
 * same double, and reading a finite number from the start of a text. The read cases are shared by
 * a plain run and a run under a decimal-comma locale, so both runs must give the same results.
 */
#include "params/NumberText.h"
#include "DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace quelmont::params;

namespace
{
    struct FixedCase { double value; int decimals; const char* text; };

    // isNumber is the expected return; value is checked only on success, since a failed read must
    // leave the output alone.
    struct ReadCase { const char* text; bool isNumber; double value; };

    // Reading stops at the first character that cannot continue a number, so unit suffixes are
    // ignored; texts naming NaN or infinity, or overflowing a double as 1e999 does, are rejected.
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
    // Half up means towards positive infinity, so -2.5 gives -2 rather than -3.
    EXPECT_EQ (formatRoundedInteger (-2.5), "-2");
    EXPECT_EQ (formatRoundedInteger (89.6), "90");
    // 1e20 is beyond int, so the text clamps to the int maximum; infinity clamps the same way and
    // NaN gives 0.
    EXPECT_EQ (formatRoundedInteger (1.0e20), "2147483647");
    EXPECT_EQ (formatRoundedInteger (-1.0e20), "-2147483648");
    EXPECT_EQ (formatRoundedInteger (std::numeric_limits<double>::infinity()), "2147483647");
    EXPECT_EQ (formatRoundedInteger (std::numeric_limits<double>::quiet_NaN()), "0");
}

// Stored numbers keep JUCE's own form where it reads back exactly, so files whose
// numbers already did stay as they were; elsewhere its 15 or 16 digits fall short.
TEST (NumberText, ExactNumbersReadBackAsTheSameDouble)
{
    // 0.1 keeps its short text because that text reads back to the same double; the nextafter
    // neighbours need 17 significant digits to be told apart.
    const std::pair<double, const char*> cases[] {
        { -20.615, "-20.615" }, { 2.0, "2.0" }, { 0.1, "0.1" }, { 10.895, "10.895" },
        { std::nextafter (2.345, 3.0), "2.3450000000000006" },
        { std::nextafter (-20.615, 0.0), "-20.614999999999995" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (formatExactNumber (value), juce::String (text)) << text;

    // Values as host positions give them, across several decades.
    juce::Random random (1213);

    // The fixed seed gives the same values on every run; the three branches span -50..0 linearly,
    // 25..500 logarithmically and 1e-7..1e7.
    for (int i = 0; i < 20000; ++i)
    {
        const auto position = (double) random.nextFloat();
        const double value = i % 3 == 0 ? -50.0 + 50.0 * position
                           : i % 3 == 1 ? 25.0 * std::exp (position * std::log (20.0))
                                        : std::pow (10.0, -7.0 + 14.0 * position);
        double readBack = 0.0;
        ASSERT_TRUE (readLeadingNumber (formatExactNumber (value), readBack)) << value;
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ (readBack, value) << formatExactNumber (value);
    }
}

TEST (NumberText, ReadsOnlyFiniteLeadingNumbers)
{
    for (const auto& c : readCases)
    {
        // The sentinel 42 shows whether a failed read still wrote the output.
        double x = 42.0;
        EXPECT_EQ (readLeadingNumber (c.text, x), c.isNumber) << c.text;
        EXPECT_DOUBLE_EQ (x, c.isNumber ? c.value : 42.0) << c.text;
    }
}

TEST (NumberText, IgnoresADecimalCommaLocale)
{
    DecimalCommaLocale german;

    // Without the locale this test would prove nothing, so it is skipped.
    if (! german.isActive())
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (tools/install-deps.sh generates it)";

    EXPECT_EQ (formatFixed (1.5, 1), "1.5");
    EXPECT_EQ (formatFixed (-1234.25, 2), "-1234.25");
    EXPECT_EQ (formatExactNumber (-1234.25), "-1234.25");
    EXPECT_EQ (formatExactNumber (std::nextafter (2.345, 3.0)), "2.3450000000000006");

    // Under the comma locale "1,5" must still read as 1, as in the plain run.
    for (const auto& c : readCases)
    {
        double x = 42.0;
        EXPECT_EQ (readLeadingNumber (c.text, x), c.isNumber) << c.text;
        EXPECT_DOUBLE_EQ (x, c.isNumber ? c.value : 42.0) << c.text;
    }
}
