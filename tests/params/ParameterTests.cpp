/*
 * Tests the base Parameter: its id, name and choice texts, how values are stored, clamped, rounded
 * and mapped to the 0..1 position, and how texts parse back to values. It also covers how range
 * and limit changes move the value, and how change bits are raised and cleared. A change raises
 * bits that dsp, editor and host each test and clear on their own, and the last test checks that
 * concurrent set and clear on different bits lose none. findNiceDivisions, whose result sets the
 * normalised step size, is tested here too.
 */
#include "params/Parameter.h"
#include "params/ParameterTypes.h"
#include "DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quelmont::params;

namespace
{
    Parameter makePlain (double minimum, double maximum, double defaultValue, int decimals,
                         const juce::String& choices = {}, unsigned int flags = 0)
    {
        // Every test parameter has id p, name P and unit dB, so texts with the unit end in " dB".
        return Parameter ("p", "P", "dB", minimum, maximum, defaultValue, decimals, choices, flags);
    }
}

//==============================================================================
TEST (ParameterIdentity, SplitsTheAlternativeIdAndFallsBackToTheIdAsName)
{
    // An id with a bar splits into the id and an alternative id; with an empty name the full
    // unsplit text is shown as the name.
    const Parameter both ("newId|oldId", {}, {}, 0.0, 1.0, 0.0, 0, {}, 0);
    EXPECT_EQ (both.getID(), "newId");
    EXPECT_EQ (both.getAlternativeID(), "oldId");
    EXPECT_TRUE (both.hasAlternativeID());
    EXPECT_EQ (both.getName(), "newId|oldId");
    EXPECT_EQ (both.getTypeName(), "Parameter");

    const Parameter single ("gain", "Gain", "dB", 0.0, 1.0, 0.0, 0, {}, 0x4);
    EXPECT_EQ (single.getID(), "gain");
    EXPECT_TRUE (single.getAlternativeID().isEmpty());
    EXPECT_FALSE (single.hasAlternativeID());
    EXPECT_EQ (single.getName(), "Gain");
    EXPECT_EQ (single.getUnit(), "dB");
    EXPECT_EQ (single.getFlags(), 0x4u);
}

TEST (ParameterTexts, ChoiceTokensNameMinimumMiddleAndMaximum)
{
    // With two tokens the first names the minimum and the second the maximum, and values between
    // show as numbers; a value below the minimum, such as -1, also gets the minimum's token.
    const auto two = makePlain (0.0, 10.0, 5.0, 1, "Off|On");
    EXPECT_EQ (two.getTextForValue (0.0), "Off");
    EXPECT_EQ (two.getTextForValue (-1.0), "Off");
    EXPECT_EQ (two.getTextForValue (10.0), "On");
    EXPECT_EQ (two.getTextForValue (5.0), "5.0");
    // A choice token for the maximum is shown without the unit, while a number gets " dB".
    EXPECT_EQ (two.getTextWithUnitForValue (10.0), "On");
    EXPECT_EQ (two.getTextWithUnitForValue (5.0), "5.0 dB");

    const auto three = makePlain (0.0, 10.0, 5.0, 1, "a|b|c");
    EXPECT_EQ (three.getTextForValue (0.0), "a");
    EXPECT_EQ (three.getTextForValue (5.0), "b");
    // Unlike On above, the middle token of three keeps the unit.
    EXPECT_EQ (three.getTextWithUnitForValue (5.0), "b dB");
    EXPECT_EQ (three.getTextForValue (10.0), "c");
}

TEST (ParameterTexts, FormatsWithDecimalsOrAsRoundedInteger)
{
    EXPECT_EQ (makePlain (0.0, 1.0, 0.0, 1).getTextForValue (0.5), "0.5");
    // With no decimals, 0.5 rounds half up to 1.
    EXPECT_EQ (makePlain (0.0, 1.0, 0.0, 0).getTextForValue (0.5), "1");
    EXPECT_EQ (makePlain (-60.0, 0.0, 0.0, 1).getTextWithUnitForValue (-3.54), "-3.5 dB");

    // Rounding is half up at the digit after the last decimal, also where the
    // C library would round the binary value half to even.
    const auto twoDecimals = makePlain (0.0, 1.0, 0.0, 2);
    // 0.125 is exact in binary, so a half-to-even formatter would give 0.12; here it gives 0.13.
    EXPECT_DOUBLE_EQ (twoDecimals.roundValue (0.125), 0.13);
    EXPECT_EQ (twoDecimals.getTextForValue (0.125), "0.13");
    // Only the digit after the last kept decimal counts: 0.12345 has a 3 there, so it rounds down.
    EXPECT_DOUBLE_EQ (twoDecimals.roundValue (0.12345), 0.12);

    const auto unrounded = makePlain (0.0, 1.0, 0.0, 2, {}, ParameterFlags::noRounding);
    // With noRounding the value comes back unchanged, so exact equality holds.
    EXPECT_EQ (unrounded.roundValue (0.12345), 0.12345);
}

//==============================================================================
TEST (ParameterValue, UnchangedValueSetsNoBitsUnlessForced)
{
    auto p = makePlain (0.0, 10.0, 4.0, 1);
    // 0x7fffffff covers every bit but the sign bit, so a fresh parameter has no change bit set.
    EXPECT_FALSE (p.hasChangeFlags (0x7fffffff));

    // Setting the current value without force raises nothing.
    p.setValue (4.0, false);
    EXPECT_FALSE (p.hasChangeFlags (0x7fffffff));

    p.setValue (4.0, true);
    // The three consumer bits clear one at a time, so one consumer's read does not hide the change
    // from the others.
    EXPECT_TRUE (p.testAndClearChangeFlags (ChangeBits::dsp));
    EXPECT_TRUE (p.testAndClearChangeFlags (ChangeBits::editor));
    EXPECT_TRUE (p.testAndClearChangeFlags (ChangeBits::host));
    EXPECT_FALSE (p.testAndClearChangeFlags (ChangeBits::dsp));
    // hasChangeFlags (0xfff8) is still true after those clears, so the forced set raised some bit
    // in that mask besides them.
    EXPECT_TRUE (p.hasChangeFlags (0xfff8));
}

TEST (ParameterValue, ValuesBeyondTheRangeAreStoredButReadClamped)
{
    auto p = makePlain (0.0, 10.0, 4.0, 1);
    // 25 is stored as it is, but every getter clamps it to the maximum 10, giving position 1.
    p.setValue (25.0, false);
    EXPECT_EQ (p.getValue(), 10.0);
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);
    EXPECT_TRUE (p.isAtMaximum());

    // A position below 0 gives the minimum.
    p.setNormalisedValue (-0.5f, false, ChangeBits::valueChanged);
    EXPECT_EQ (p.getValue(), 0.0);
}

TEST (ParameterValue, HostChangesDoNotMarkTheHost)
{
    auto p = makePlain (0.0, 10.0, 4.0, 1);
    // fromHost marks the change as coming from the host, so dsp and editor are flagged but the
    // host bit is not; 0.25 of 0..10 is 2.5.
    p.setNormalisedValue (0.25f, false, ChangeBits::fromHost);
    EXPECT_DOUBLE_EQ (p.getValue(), 2.5);
    EXPECT_TRUE (p.hasChangeFlags (ChangeBits::dsp));
    EXPECT_TRUE (p.hasChangeFlags (ChangeBits::editor));
    EXPECT_FALSE (p.hasChangeFlags (ChangeBits::host));
}

TEST (ParameterValue, NonFiniteValuesAndPositionsAreIgnored)
{
    auto p = makePlain (0.0, 10.0, 4.0, 1);

    // NaN and infinity are dropped before any store, even when forced, so neither value nor
    // default changes and no bit is raised.
    p.setValue (std::numeric_limits<double>::quiet_NaN(), true);
    p.setValue (std::numeric_limits<double>::infinity(), true);
    p.setNormalisedValue (std::numeric_limits<float>::quiet_NaN(), true, ChangeBits::valueChanged);
    p.setDefaultValue (std::numeric_limits<double>::quiet_NaN());

    EXPECT_EQ (p.getValue(), 4.0);
    EXPECT_EQ (p.getDefaultValue(), 4.0);
    EXPECT_FALSE (p.hasChangeFlags (0x7fffffff));
}

TEST (ParameterValue, InvertedMappingRunsFromMaximum)
{
    // With inverted, position 0 is the maximum 0 and position 1 the minimum -50; 0.2 gives 0 - 0.2
    // * 50 = -10.
    const auto p = makePlain (-50.0, 0.0, 0.0, 1, {}, ParameterFlags::inverted);
    EXPECT_EQ (p.normalisedToValue (0.0f), 0.0);
    EXPECT_EQ (p.normalisedToValue (1.0f), -50.0);
    EXPECT_NEAR (p.normalisedToValue (0.2f), -10.0, 1.0e-5);
    EXPECT_EQ (p.valueToNormalised (-50.0), 1.0f);
    // The default 0 is the maximum, so its position is 0.
    EXPECT_EQ (p.getNormalisedValue(), 0.0f);
}

TEST (ParameterValue, IntegerReadsSaturate)
{
    // A range of plus or minus 1e12 is far beyond int, so integer reads and integer texts clamp to
    // the int limits.
    auto p = makePlain (-1.0e12, 1.0e12, 0.0, 0);
    p.setValue (5.0e11, true);
    EXPECT_EQ (p.getIntValue(), std::numeric_limits<int>::max());
    EXPECT_EQ (p.getMinimumInt(), std::numeric_limits<int>::min());
    EXPECT_EQ (p.getTextForValue (5.0e11), "2147483647");
}

//==============================================================================
TEST (ParameterParsing, ReadsNumbersCommasAndRangeTexts)
{
    auto p = makePlain (-60.0, 0.0, -10.0, 1, "off");
    double out = 0.0;

    // A comma reads as a decimal point, and the parsed value is returned as it is, although 1.5
    // lies above the maximum 0.
    EXPECT_TRUE (p.getValueForText ("1,5", out));
    EXPECT_EQ (out, 1.5);                          // not clamped
    EXPECT_TRUE (p.getValueForText ("-12.5 dB", out));
    EXPECT_EQ (out, -12.5);
    // The single choice token matches regardless of case and gives the minimum.
    EXPECT_TRUE (p.getValueForText ("OFF", out));
    EXPECT_EQ (out, -60.0);

    out = 99.0;
    // On failure the output is set to the current value, the default -10, not left at 99.
    EXPECT_FALSE (p.getValueForText ("abc", out));
    EXPECT_EQ (out, -10.0);

    // A failed text sets nothing and raises no bit; a good one sets the value and raises the host
    // bit.
    EXPECT_FALSE (p.setValueFromText ("abc"));
    EXPECT_FALSE (p.hasChangeFlags (0x7fffffff));
    EXPECT_TRUE (p.setValueFromText ("-20"));
    EXPECT_NEAR (p.getValue(), -20.0, 1.0e-5);
    EXPECT_TRUE (p.hasChangeFlags (ChangeBits::host));
}

TEST (ParameterParsing, NotANumberLeavesTheValueUnchanged)
{
    auto p = makePlain (0.0, 100.0, 30.0, 1, "min|max");

    // Each text names NaN or infinity or overflows to it, with or without a unit; every one sets
    // the output to the current value 30 and leaves the value itself alone.
    for (auto* text : { "nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999", "-1e999", "1e999dB" })
    {
        double out = 0.0;
        EXPECT_FALSE (p.getValueForText (text, out)) << text;
        EXPECT_EQ (out, 30.0) << text;
        EXPECT_FALSE (p.setValueFromText (text)) << text;
        EXPECT_EQ (p.getValue(), 30.0) << text;
    }

    EXPECT_FALSE (p.hasChangeFlags (0x7fffffff));
}

TEST (ParameterParsing, NormalisedForTextGivesThePositionOfTheCurrentValueOnFailure)
{
    const auto p = makePlain (0.0, 10.0, 2.5, 1);
    auto position = -1.0f;
    // "?" fails, and the output becomes the current value's position: 2.5 on 0..10 is 0.25.
    EXPECT_FALSE (p.getNormalisedForText ("?", position));
    EXPECT_EQ (position, 0.25f);
    // The lenient form reads "7,5" as 7.5, which is position 0.75.
    EXPECT_TRUE (p.getNormalisedForTextLenient ("7,5", position));
    EXPECT_EQ (position, 0.75f);
}

TEST (ParameterParsing, TextsDoNotFollowTheProcessLocale)
{
    DecimalCommaLocale german;

    if (! german.isActive())
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (tools/install-deps.sh generates it)";

    auto db = makePlain (-60.0, 0.0, 0.0, 1);
    EXPECT_EQ (db.getTextWithUnitForValue (-3.5), "-3.5 dB");
    double out = 0.0;
    // Both the point and the comma read as a decimal separator, even under this locale.
    EXPECT_TRUE (db.getValueForText ("-1.5", out));
    EXPECT_EQ (out, -1.5);
    EXPECT_TRUE (db.getValueForText ("-1,5", out));
    EXPECT_EQ (out, -1.5);

    // Time values are in ms: 1500 shows as 1.5 sec and parses back to 1500, and 0.5 shows with two
    // decimals.
    const TimeParameter time ("t", "T", 1.0, 2000.0, 10.0, {});
    EXPECT_EQ (time.getTextWithUnitForValue (1500.0), "1.5 sec");
    EXPECT_EQ (time.getTextWithUnitForValue (0.5), "0.50 ms");
    EXPECT_TRUE (time.getValueForText ("1.5 sec", out));
    EXPECT_EQ (out, 1500.0);

    // 3456 Hz shows as 3.5 kHz, and the k suffix in "1.5k" multiplies by 1000.
    const FrequencyParameter frequency ("f", "F", 20.0, 20000.0, 1000.0, {});
    EXPECT_EQ (frequency.getTextWithUnitForValue (3456.0), "3.5 kHz");
    EXPECT_TRUE (frequency.getValueForText ("1.5k", out));
    EXPECT_EQ (out, 1500.0);
}

//==============================================================================
TEST (ParameterRange, UnchangedRangeSetsNoBits)
{
    auto p = makePlain (0.0, 10.0, 4.0, 1);
    // Setting the same range, default and decimals raises no bit.
    p.setRangeAndDefault (0.0, 10.0, 4.0, 1, false);
    EXPECT_FALSE (p.hasChangeFlags (0x7fffffff));
}

TEST (ParameterRange, NewRangeMovesOrKeepsTheValue)
{
    auto moving = makePlain (0.0, 10.0, 5.0, 1);
    // Without keeping the value, its position 0.5 is kept instead, so the value moves from 5 to 10
    // in the new range 0..20.
    moving.setRangeAndDefault (0.0, 20.0, 1.0, 1, false);
    EXPECT_DOUBLE_EQ (moving.getValue(), 10.0);    // position 0.5 kept
    EXPECT_EQ (moving.getDefaultValue(), 1.0);
    EXPECT_TRUE (moving.hasChangeFlags (ChangeBits::rangeChanged));
    EXPECT_TRUE (moving.hasChangeFlags (ChangeBits::dsp));

    auto keeping = makePlain (0.0, 10.0, 5.0, 1);
    // Passing true keeps the value 5, which now sits at 0.25 of 0..20.
    keeping.setRangeAndDefault (0.0, 20.0, 1.0, 1, true);
    EXPECT_DOUBLE_EQ (keeping.getValue(), 5.0);
    EXPECT_EQ (keeping.getNormalisedValue(), 0.25f);
}

TEST (ParameterRange, LimitsClampValueAndPosition)
{
    auto p = makePlain (0.0, 10.0, 9.0, 1);
    // The value 9 clamps to the upper limit 8, and its position is still measured on the full
    // range 0..10, giving 0.8.
    p.setLimits (-5.0, 8.0, 2.0, 1);
    EXPECT_EQ (p.getValue(), 8.0);
    EXPECT_EQ (p.getNormalisedValue(), 0.8f);
    EXPECT_TRUE (p.hasChangeFlags (ChangeBits::limitsChanged));
    EXPECT_TRUE (p.hasChangeFlags (ChangeBits::editor));
}

TEST (ParameterRange, DefaultChangesRaiseTheirOwnBit)
{
    auto p = makePlain (0.0, 10.0, 4.0, 1);
    // Setting the default to its current value raises nothing.
    p.setDefaultValue (4.0);
    EXPECT_FALSE (p.hasChangeFlags (ChangeBits::defaultChanged));
    // Position 0.5 of 0..10 gives a default of 5; only the default bit is raised, not the value
    // bit.
    p.setDefaultNormalised (0.5f);
    EXPECT_EQ (p.getDefaultValue(), 5.0);
    EXPECT_TRUE (p.testAndClearChangeFlags (ChangeBits::defaultChanged));
    EXPECT_FALSE (p.hasChangeFlags (ChangeBits::valueChanged));
}

//==============================================================================
TEST (NiceDivisions, PicksTheNearestOneTwoFiveStep)
{
    // As the case comments work out, count is halved until it is at most maxDivisions, the span
    // divided by it gives a raw step, and that step rounds to 1, 2 or 5 times a power of ten, with
    // ties going to the smaller. The span divided by the rounded step is the expected result: for
    // 35, step 3.5 becomes 2, giving 17.5.
    struct Case { double count, lo, hi, maxDivisions, expected; };
    const Case cases[] {
        { 1000.0, 0.0, 100.0, 90.0, 50.0 },   // halved to 62.5, step 1.6 -> 2
        { 100.0,  0.0, 100.0, 15.0, 10.0 },   // halved to 12.5, step 8 -> 10
        { 10.0,   0.0,  15.0, 90.0, 15.0 },   // step 1.5: tie, 1 wins
        { 10.0,   0.0,  35.0, 90.0, 17.5 },   // step 3.5: tie, 2 wins
        { 10.0,   0.0,  75.0, 90.0, 15.0 },   // step 7.5: tie, 5 wins
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (findNiceDivisions (c.count, c.lo, c.hi, c.maxDivisions), c.expected) << c.hi;
}

TEST (NiceDivisions, DegenerateInputsGiveNoDivisions)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // An empty span, a count that is zero, negative, infinite or NaN, and a zero maxDivisions all
    // give 0.
    EXPECT_EQ (findNiceDivisions (10.0, 5.0, 5.0, 15.0), 0.0);
    EXPECT_EQ (findNiceDivisions (0.0, 0.0, 1.0, 15.0), 0.0);
    EXPECT_EQ (findNiceDivisions (-3.0, 0.0, 1.0, 15.0), 0.0);
    EXPECT_EQ (findNiceDivisions (inf, 0.0, 1.0, 15.0), 0.0);
    EXPECT_EQ (findNiceDivisions (nan, 0.0, 1.0, 15.0), 0.0);
    EXPECT_EQ (findNiceDivisions (10.0, 0.0, 1.0, 0.0), 0.0);
    EXPECT_EQ (findNiceDivisions (1.0e-320, 0.0, 1.0, 15.0), 0.0);   // step overflows
    // A huge count is halved down to the limit and still yields divisions.
    EXPECT_GT (findNiceDivisions (1.0e300, 0.0, 1.0, 15.0), 0.0);
}

TEST (NiceDivisions, NormalisedStepSize)
{
    auto p = makePlain (0.0, 100.0, 0.0, 1);
    // 0.02 is one fiftieth of the range, so fifty divisions were picked.
    EXPECT_FLOAT_EQ (p.getNormalisedStepSize (false), 0.02f);

    // Limits 0..50: 500 halved to 62.5, step 0.8 -> 1, 50 divisions of the limits.
    p.setLimits (0.0, 50.0, 0.0, 1);
    // With limits, the 50 divisions cover only 0..50, half the range, so each step is 0.5 / 50 in
    // position.
    EXPECT_FLOAT_EQ (p.getNormalisedStepSize (true), 0.5f / 50.0f);
}

//==============================================================================
TEST (ChangeBits, ConcurrentSettersAndClearersLoseNoBit)
{
    // Each thread owns one bit: it sets it and must find it set when it clears it.
    // A plain read-modify-write would let another thread's clear undo the set.
    auto p = makePlain (0.0, 1.0, 0.0, 0);
    // Enough rounds for the three threads to overlap many times.
    constexpr int rounds = 200000;
    std::atomic<int> lost { 0 };

    auto owner = [&] (int bit)
    {
        for (int i = 0; i < rounds; ++i)
        {
            p.setChangeFlags (bit);

            if (! p.testAndClearChangeFlags (bit))
                ++lost;
        }
    };

    std::thread dsp (owner, ChangeBits::dsp), editor (owner, ChangeBits::editor), host (owner, ChangeBits::host);
    dsp.join();
    editor.join();
    host.join();

    EXPECT_EQ (lost.load(), 0);
    // Every owner cleared its own bit last, so none is left set.
    EXPECT_FALSE (p.hasChangeFlags (0x7));
}
