/*
 * Checks how a Parameter turns an increments specification into value stops. The range form
 * ":min:max:step" takes empty bounds as the range ends. Its step is a value step on linear types
 * and a position step on log types. An S suffix gives a count of equal position divisions, and an
 * L suffix forces value steps. The list form is comma-separated values, to which the range ends
 * are added. getStops returns the stops and getIncrementsText renders them back. snapNormalised
 * and getStopIndexForNormalised map a normalised position to the nearest stop or range end. Every
 * specification, however malformed, must leave a bounded list of finite stops inside the range.
 */
#include "params/ParameterTypes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <memory>

using namespace quelmont::params;

namespace
{
    // Builds a plain Parameter over minimum..maximum with the given decimals, used as the linear
    // case throughout.
    std::unique_ptr<Parameter> linear (double minimum, double maximum, int decimals)
    {
        return std::make_unique<Parameter> ("p", "P", "", minimum, maximum, minimum, decimals, "", 0u);
    }

    void expectStops (const Parameter& p, const std::vector<double>& expected, double tolerance)
    {
        const auto& stops = p.getStops();
        // On a count mismatch the parsed increments text is printed, showing what the
        // specification turned into.
        ASSERT_EQ (stops.size(), expected.size()) << p.getIncrementsText();

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (stops[i], expected[i], tolerance) << "stop " << i;
    }

    std::vector<double> evenSteps (double first, double last, double step)
    {
        std::vector<double> values;

        // The 1e-9 slack keeps the last value when rounding in first + i * step lands a hair above
        // last; 0..10 by 1 yields all 11 values, 10 included.
        for (int i = 0; first + i * step <= last + 1.0e-9; ++i)
            values.push_back (first + i * step);

        return values;
    }
}

//==============================================================================
TEST (ValueStops, RangeFormOnALinearParameterStepsInValue)
{
    auto p = linear (0.0, 10.0, 1);
    // Empty bounds take the range ends, so step 1.0 over 0..10 gives 11 stops.
    p->setIncrements (":::1.0");
    expectStops (*p, evenSteps (0.0, 10.0, 1.0), 1.0e-12);

    // Explicit bounds 2..5 stepped by 0.5 give 7 stops, both bounds included.
    p->setIncrements (":2:5:0.5");
    expectStops (*p, { 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0 }, 1.0e-12);
}

TEST (ValueStops, RangeFormOnALogarithmicParameterStepsInPosition)
{
    // The first step 10 -> 11 ms sets the position distance: the stops are 10 * 1.1^k
    // up to 2000 ms, k = 0..55 (ln 200 / ln 1.1 = 55.6).
    LogTimeParameter release ("r", "R", 10.0, 2000.0, 80.0, "");
    release.setIncrements (":::1.0");

    std::vector<double> expected;

    for (int k = 0; k <= 55; ++k)
        expected.push_back (10.0 * std::pow (1.1, k));

    const auto& stops = release.getStops();
    ASSERT_EQ (stops.size(), expected.size());

    for (size_t i = 0; i < stops.size(); ++i)
        EXPECT_NEAR (stops[i], expected[i], 1.0e-4 * expected[i]) << "stop " << i;
}

TEST (ValueStops, CountFormDividesThePositionsEvenly)
{
    // 50..200 Hz spans two octaves of a log scale: five equal position steps.
    FrequencyParameter f ("f", "F", 25.0, 500.0, 90.0, "");
    f.setIncrements (":50:200:5S");
    // Each of the five steps multiplies the frequency by 4^(1/5), about 1.3195: 50 * 1.3195 =
    // 65.975, then 87.06 and so on up to 200.
    expectStops (f, { 50.0, 65.97539554, 87.05505633, 114.8698355, 151.5716567, 200.0 }, 1.0e-3);

    // Zero divisions mean ten.
    auto p = linear (0.0, 100.0, 0);
    p->setIncrements (":::0S");
    expectStops (*p, evenSteps (0.0, 100.0, 10.0), 1.0e-5);
}

TEST (ValueStops, PlainStepsCanBeForcedOnNonLinearTypes)
{
    DecibelParameter db ("d", "D", "dB", -100.0, 100.0, 0.0, "");
    // Without the L suffix a decibel parameter would not step evenly in value; with it, 0..100 by
    // 2 gives 51 stops.
    db.setIncrements (":0:100:2.0L");
    expectStops (db, evenSteps (0.0, 100.0, 2.0), 1.0e-9);
}

TEST (ValueStops, ListFormAddsTheRangeEnds)
{
    auto p = linear (0.0, 100.0, 0);
    p->setIncrements ("10,20");
    // The ends 0 and 100 are added around the listed 10 and 20, and the rendered text shows all
    // four.
    expectStops (*p, { 0.0, 10.0, 20.0, 100.0 }, 0.0);
    EXPECT_EQ (p->getIncrementsText(), "0,10,20,100");

    p->setIncrements ("");
    expectStops (*p, { 100.0 }, 0.0);

    p->setIncrements ("x,40,y");     // items that do not read are skipped
    expectStops (*p, { 40.0, 100.0 }, 0.0);

    DecibelParameter dry ("d", "D", "dB", -60.0, 0.0, -60.0, "off");
    dry.setIncrements ("-60.0,-6.0,0.0");
    // The stop equal to the minimum renders as the parameter's "off" text rather than as -60.0.
    EXPECT_EQ (dry.getIncrementsText(), "off,-6.0,0.0");
}

TEST (ValueStops, DefaultStopsUseAtMostFifteenNiceDivisions)
{
    auto p = linear (0.0, 100.0, 0);
    p->buildDefaultStops();
    // With 0 decimals and range 100, ten steps of 10 give 11 stops.
    expectStops (*p, evenSteps (0.0, 100.0, 10.0), 1.0e-12);

    // -50..0 with a decimal: 500 halved to 7.8, step 6.4 -> 5; inverted, so the
    // texts come from 0 down to -50, with the minimum put first and the maximum last.
    auto threshold = std::make_unique<Parameter> ("t", "T", "dB", -50.0, 0.0, 0.0, 1, "", 0x820u);
    threshold->buildDefaultStops();
    auto descending = evenSteps (-50.0, 0.0, 5.0);
    std::reverse (descending.begin(), descending.end());
    // The descending run holds 11 stops; putting the minimum first and the maximum last makes 13,
    // so -50 and 0 each appear twice.
    descending.insert (descending.begin(), -50.0);
    descending.push_back (0.0);
    expectStops (*threshold, descending, 1.0e-9);

    // Range texts read back as the range ends.
    auto crest = std::make_unique<Parameter> ("c", "C", "dB", -6.0, 16.0, 3.0, 1, "Peak|RMS", 0u);
    crest->buildDefaultStops();
    EXPECT_EQ (crest->getStops().front(), -6.0);
    EXPECT_EQ (crest->getStops().back(), 16.0);
}

//==============================================================================
TEST (ValueStops, SnapsToTheNearestStopOrRangeEnd)
{
    auto p = linear (0.0, 8.0, 0);
    p->setIncrements (":2:6:4");     // stops 2 and 6 at positions 0.25 and 0.75
    // With the range 0..8, stop 2 sits at position 0.25 and stop 6 at 0.75.
    expectStops (*p, { 2.0, 6.0 }, 0.0);

    EXPECT_EQ (p->snapNormalised (0.5f), 0.25f);     // a tie keeps the earlier stop
    EXPECT_EQ (p->snapNormalised (0.6f), 0.75f);
    // 0.1 lies 0.1 from the range end 0 but 0.15 from the first stop, so it snaps to the end.
    EXPECT_EQ (p->snapNormalised (0.1f), 0.0f);
    EXPECT_EQ (p->snapNormalised (0.95f), 1.0f);

    EXPECT_EQ (p->getStopIndexForNormalised (0.3f), 0);
    EXPECT_EQ (p->getStopIndexForNormalised (0.7f), 1);
    EXPECT_EQ (p->getStopIndexForNormalised (0.05f), 0);   // snapped to 0: no stop there
    EXPECT_EQ (p->getStopIndexForNormalised (0.99f), 1);
}

TEST (ValueStops, IndexWithoutStops)
{
    const auto p = linear (0.0, 1.0, 0);
    ASSERT_TRUE (p->getStops().empty());
    // Without stops the tests still expect an index: 0 at position 0.2 and -1 at 0.5.
    EXPECT_EQ (p->getStopIndexForNormalised (0.2f), 0);
    EXPECT_EQ (p->getStopIndexForNormalised (0.5f), -1);
}

//==============================================================================
TEST (ValueStops, HostileSpecificationsGiveBoundedFiniteStops)
{
    // The specifications come from a user-editable settings file.
    const char* specifications[] {
        ":::0", ":::-1", ":::-1L", ":::-0.5", ":::0L", ":::0S", ":::-5S", ":::abc", ":::1e-300", ":::1e-300L",
        ":::1e-320", ":::99999999999S", ":::1e308S", ":::1e999", ":::nan", ":::infL", ":100:0:1", ":0:-100:1S",
        ":50:50:1", ":50:50:1S", ":-1e300:1e300:1", ":-1e300:1e300:1L", ":nan:inf:1", "::::::", ":", "",
        ":-1e308:1e308", ":-1e308:1e308:1L", ":-1e308:1e308:3S", ":1e308:-1e308:1e-300", ":-1e308::1e308",
        "1e999,nan,inf,-inf", "5,3,5,1,-100,1000", "-1e308,1e308", "0.02,0.01,0.02", ",,,,", "\"\"\"", "off,off,off",
    };

    // Covers each parameter kind; one instance per kind receives every specification in turn, so
    // nothing left over from one specification may break the next.
    const std::function<std::unique_ptr<Parameter>()> types[] {
        [] { return linear (0.0, 100.0, 1); },
        [] { return std::make_unique<Parameter> ("t", "T", "dB", -50.0, 0.0, 0.0, 1, "", 0x820u); },
        [] { return std::make_unique<FrequencyParameter> ("f", "F", 25.0, 500.0, 90.0, ""); },
        [] { return std::make_unique<PowerTimeParameter> ("a", "A", 4.0, 0.02, 250.0, 10.0, ""); },
        [] { return std::make_unique<LogTimeParameter> ("r", "R", 10.0, 2000.0, 80.0, ""); },
        [] { return std::make_unique<RatioParameter> ("q", "Q", 7.0, 2.0, 1.1); },
        [] { return std::make_unique<MakeupParameter> (-60.0, 18.0, 0.0, 0.0); },
        [] { return std::make_unique<DecibelParameter> ("d", "D", "dB", -60.0, 0.0, -60.0, "off"); },
    };

    for (const auto& make : types)
    {
        const auto p = make();

        for (auto* specification : specifications)
        {
            p->setIncrements (specification);
            const auto& stops = p->getStops();
            const auto where = p->getTypeName() + " \"" + specification + "\"";

            // The bound must hold for every form, including lists with many or repeated items.
            EXPECT_LE (stops.size(), (size_t) Parameter::maxStopDivisions + 2) << where;

            for (auto stop : stops)
            {
                EXPECT_TRUE (std::isfinite (stop)) << where;
                EXPECT_GE (stop, p->getMinimum()) << where;
                EXPECT_LE (stop, p->getMaximum()) << where;
            }

            // Whatever the stops, snapping gives a position inside the range.
            const auto snapped = p->snapNormalised (0.37f);
            EXPECT_GE (snapped, 0.0f) << where;
            EXPECT_LE (snapped, 1.0f) << where;
        }
    }
}

TEST (ValueStops, TinyAndHugeStepsAreSpreadOverTheRange)
{
    // A step too small to count, or a count too large, becomes the finest even split.
    auto p = linear (0.0, 100.0, 1);

    // A step of 1e-300 and a count of 99999999999 both reduce to maxStopDivisions divisions,
    // giving maxStopDivisions + 1 stops from 0 to 100.
    for (auto* specification : { ":::1e-300", ":::99999999999S", ":::1e-300L" })
    {
        p->setIncrements (specification);
        const auto& stops = p->getStops();
        ASSERT_EQ (stops.size(), (size_t) Parameter::maxStopDivisions + 1) << specification;
        EXPECT_EQ (stops.front(), 0.0) << specification;
        EXPECT_NEAR (stops.back(), 100.0, 1.0e-3) << specification;
    }

    // Swapped bounds leave no stops; equal bounds one.
    p->setIncrements (":100:0:1");
    EXPECT_TRUE (p->getStops().empty());
    p->setIncrements (":50:50:1");
    expectStops (*p, { 50.0 }, 0.0);
}

TEST (ValueStops, BoundsBeyondTheLimitsAreTheLimits)
{
    // Read as written, -1e308..1e308 spans more than a double holds.
    auto p = linear (0.0, 10.0, 1);
    // The bounds fall back to 0..10, so step 2.5 gives 5 stops.
    p->setIncrements (":-1e308:1e308:2.5");
    expectStops (*p, { 0.0, 2.5, 5.0, 7.5, 10.0 }, 1.0e-12);

    p->setIncrements ("-1e308,4,1e308");
    // The out-of-range items and the added ends meet at 0 and 10, and each end appears only once.
    expectStops (*p, { 0.0, 4.0, 10.0 }, 0.0);
}
