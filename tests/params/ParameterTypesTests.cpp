/*
 * Tests the Parameter subclasses, each with its own mapping between the 0..1 position and the
 * value, its own display text and unit, and its own parsing. Each factory returns a fresh
 * parameter with a fixed range, so every case starts from that type's default. The tables pair a
 * factory with a position, value or text and a result worked out by hand. Beyond the mappings, the
 * tests check round trips through positions and through display texts, processing values, strict
 * and lenient parsing, the stepped types' ranges, and type names, units and fixed flags.
 */
#include "params/ParameterTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quelmont::params;

namespace
{
    //==============================================================================
    // The value types with the ranges of the product's table (and a few others
    // where a behaviour needs a wider range).
    std::unique_ptr<Parameter> ratio()        { return std::make_unique<RatioParameter> ("r", "Ratio", 7.0, 2.0, 1.1); }
    // Power mapping with exponent 4 over 0.02..250 ms and default 10: value = position^4 * 249.98
    // + 0.02.
    std::unique_ptr<Parameter> attack()       { return std::make_unique<PowerTimeParameter> ("a", "Attack", 4.0, 0.02, 250.0, 10.0, ""); }
    // Logarithmic over 10..2000 ms: value = 10 * 200^position, so 0.5 gives sqrt (10 * 2000).
    std::unique_ptr<Parameter> release()      { return std::make_unique<LogTimeParameter> ("r", "Release", 10.0, 2000.0, 80.0, ""); }
    std::unique_ptr<Parameter> linearTime()   { return std::make_unique<TimeParameter> ("t", "Time", 0.01, 5000.0, 10.0, ""); }
    // Logarithmic over 25..500 Hz: value = 25 * 20^position.
    std::unique_ptr<Parameter> keyFilter()    { return std::make_unique<FrequencyParameter> ("f", "Freq", 25.0, 500.0, 90.0, ""); }
    std::unique_ptr<Parameter> wideFilter()   { return std::make_unique<FrequencyParameter> ("f", "Freq", 20.0, 20000.0, 1000.0, ""); }
    // Takes no id or name; the type test shows they are fixed. The mapping cases put 0 dB at
    // position 0.5.
    std::unique_ptr<Parameter> makeup()       { return std::make_unique<MakeupParameter> (-60.0, 18.0, 0.0, 0.0); }
    // Split at -12 dB, which sits at position 0.5: the mapping cases run linearly through -60..-12
    // on the lower half and -12..12 on the upper half.
    std::unique_ptr<Parameter> splitDb()      { return std::make_unique<SplitDecibelParameter> ("s", "Split", "dB", -60.0, 12.0, 0.0, -12.0, ""); }
    // "off" is the choice token for the minimum -60.
    std::unique_ptr<Parameter> dryMix()       { return std::make_unique<DecibelParameter> ("d", "Dry", "dB", -60.0, 0.0, -60.0, "off"); }
    std::unique_ptr<Parameter> outGain()      { return std::make_unique<DecibelParameter> ("o", "Out", "dB", -20.0, 20.0, 0.0, ""); }
    // Four items 0..3 whose names contain digits, so parsing "3dB/oct" must match the item name
    // rather than read the number 3.
    std::unique_ptr<Parameter> slope()        { return std::make_unique<DiscreteParameter> ("k", "Slope", "", 0, 3, 1, "Flat|3dB/oct|6dB/Oct|12dB/Oct", 0u); }
    std::unique_ptr<Parameter> mode()         { return std::make_unique<DiscreteParameter> ("m", "Mode", "", 0, 5, 1, "Mono|Stereo|Sum|Diff|Left|Right", 0u); }
    // Seven steps with no names, so they show as numbers.
    std::unique_ptr<Parameter> plainSteps()   { return std::make_unique<DiscreteParameter> ("g", "Scale", "", 0, 6, 0, "", 0x10u); }
    // The cases treat it as inverted: position 0.25 gives -12.5, a quarter of the span below the
    // maximum 0.
    std::unique_ptr<Parameter> threshold()    { return std::make_unique<Parameter> ("t", "Threshold", "dB", -50.0, 0.0, 0.0, 1, "", 0x820u); }
    std::unique_ptr<Parameter> onOff()        { return std::make_unique<BooleanParameter> ("b", "Bypass", "", "Off|On", 0x1010u); }

    using Factory = std::function<std::unique_ptr<Parameter>()>;

    //==============================================================================
    struct MappingCase { const char* type; Factory make; float position; double value; double tolerance; };

    // Values worked out from each type's mapping by hand.
    const MappingCase mappingCases[] {
        { "Frequency 25..500",  keyFilter,  0.0f,   25.0,              1.0e-9 },
        { "Frequency 25..500",  keyFilter,  0.5f,   111.80339887,      1.0e-4 },  // sqrt (25 * 500)
        { "Frequency 25..500",  keyFilter,  0.25f,  52.86856317,       1.0e-4 },  // 25 * 20^0.25
        { "Frequency 25..500",  keyFilter,  1.0f,   500.0,             1.0e-9 },
        { "LogTime 10..2000",   release,    0.5f,   141.42135624,      1.0e-4 },  // sqrt (10 * 2000)
        { "LogTime 10..2000",   release,    0.25f,  37.60603093,       1.0e-4 },
        { "PowerTime ^4",       attack,     0.5f,   15.64375,          1.0e-6 },  // 0.5^4 * 249.98 + 0.02
        { "PowerTime ^4",       attack,     0.25f,  0.996484375,       1.0e-6 },
        { "PowerTime ^4",       attack,     0.0f,   0.02,              1.0e-12 },
        { "Time linear",        linearTime, 0.5f,   2500.005,          1.0e-3 },
        { "Ratio 1.1..7",       ratio,      0.5f,   2.0,               1.0e-12 },
        { "Ratio 1.1..7",       ratio,      0.25f,  1.4,               1.0e-12 },  // 1 / (1 - 0.2955) on the 0.1 grid
        { "Ratio 1.1..7",       ratio,      0.75f,  3.1,               1.0e-12 },  // 1 / (0.5 - 0.3571 * 0.5)
        { "Ratio 1.1..7",       ratio,      0.0f,   1.1,               1.0e-12 },
        { "Ratio 1.1..7",       ratio,      1.0f,   7.0,               1.0e-12 },
        { "Makeup pivot 0",     makeup,     0.5f,   0.0,               1.0e-9 },
        { "Makeup pivot 0",     makeup,     0.25f,  -17.57359313,      1.0e-4 },  // sqrt (0.5) * 60 - 60
        { "Makeup pivot 0",     makeup,     0.75f,  9.0,               1.0e-5 },
        { "Makeup pivot 0",     makeup,     1.0f,   18.0,              1.0e-9 },
        { "SplitDecibel -12",   splitDb,    0.25f,  -36.0,             1.0e-5 },
        { "SplitDecibel -12",   splitDb,    0.5f,   -12.0,             1.0e-9 },
        { "SplitDecibel -12",   splitDb,    0.75f,  0.0,               1.0e-5 },
        { "Decibel -20..20",    outGain,    0.75f,  10.0,              1.0e-9 },
        { "Discrete 0..5",      mode,       0.5f,   2.5,               1.0e-9 },
        { "Boolean",            onOff,      0.3f,   0.3,               1.0e-7 },
        { "Parameter inverted", threshold,  0.25f,  -12.5,             1.0e-9 },
    };

    // value maps to an expected position; the last two cases check that out-of-range values clamp
    // to 0 and 1.
    struct InverseCase { const char* type; Factory make; double value; float position; };

    // Ratio 4: 1/4 lies (0.5 - 0.25) / 0.7143 = 0.35 of the way from 1/2 to 1/7, so the position
    // is 0.5 + 0.35 = 0.85.
    const InverseCase inverseCases[] {
        { "Ratio 1.1..7",    ratio,     4.0,   0.85f },          // 1 - ((0.25 - 0.5) / 0.7143 + 0.5)
        { "Ratio 1.1..7",    ratio,     2.0,   0.5f },
        { "PowerTime ^4",    attack,    10.0,  0.44699876f },    // (9.98 / 249.98)^(1/4)
        { "Frequency",       keyFilter, 111.80339887, 0.5f },
        { "Makeup",          makeup,    -30.0, 0.125f },         // 0.5 * 0.5^2
        { "Makeup",          makeup,    9.0,   0.75f },
        { "SplitDecibel",    splitDb,   -36.0, 0.25f },
        { "Values clamp",    keyFilter, 1.0,   0.0f },
        { "Values clamp",    ratio,     99.0,  1.0f },
    };
}

//==============================================================================
TEST (ValueTypes, PositionsMapToValues)
{
    // Tolerances are looser where the expected value was rounded by hand. For ratio, 1/value runs
    // linearly from 1/1.1 at 0 to 1/2 at 0.5 and on to 1/7 at 1, then snaps to a 0.1 grid, so 0.25
    // gives 1/0.7045, about 1.42, shown as 1.4.
    for (const auto& c : mappingCases)
        EXPECT_NEAR (c.make()->normalisedToValue (c.position), c.value, c.tolerance) << c.type << " at " << c.position;
}

// Makeup below its pivot follows value = -60 + 60 * sqrt (position / 0.5), so -30 needs a root of
// 0.5 and a position of 0.5 * 0.25 = 0.125; above the pivot it is linear, with 9 dB at 0.75.
TEST (ValueTypes, ValuesMapToPositions)
{
    for (const auto& c : inverseCases)
        EXPECT_NEAR (c.make()->valueToNormalised (c.value), c.position, 1.0e-6) << c.type << " at " << c.value;
}

TEST (ValueTypes, ValuesSurviveTheRoundTripThroughPositions)
{
    struct Sweep { const char* type; Factory make; std::vector<double> values; };
    const Sweep sweeps[] {
        { "Frequency",    keyFilter,  { 25.0, 40.0, 90.0, 111.8, 333.0, 500.0 } },
        { "Frequency",    wideFilter, { 20.0, 1000.0, 3456.0, 19999.0 } },
        { "LogTime",      release,    { 10.0, 12.5, 80.0, 999.0, 2000.0 } },
        { "PowerTime",    attack,     { 0.02, 0.5, 6.0, 10.0, 100.0, 250.0 } },
        { "Time",         linearTime, { 0.5, 5.0, 80.0, 1500.0, 5000.0 } },
        { "Ratio",        ratio,      { 1.1, 1.4, 2.0, 2.5, 4.0, 7.0 } },
        { "Makeup",       makeup,     { -60.0, -30.0, -1.0, 0.0, 1.5, 18.0 } },
        { "SplitDecibel", splitDb,    { -60.0, -20.0, -12.0, 3.0, 12.0 } },
        { "Decibel",      outGain,    { -20.0, -3.5, 0.0, 19.9 } },
        { "Discrete",     mode,       { 0.0, 1.0, 2.0, 5.0 } },
        { "Boolean",      onOff,      { 0.0, 1.0 } },
        { "Parameter",    threshold,  { -50.0, -24.5, -0.1, 0.0 } },
    };

    for (const auto& s : sweeps)
    {
        const auto p = s.make();

        for (auto v : s.values)
        {
            const auto back = p->normalisedToValue (p->valueToNormalised (v));
            // A float position holds about seven significant digits, so the tolerance is relative
            // above 1 and absolute below; the ratio values lie on its 0.1 grid, so snapping keeps
            // them.
            EXPECT_NEAR (back, v, 2.0e-6 * juce::jmax (1.0, std::abs (v))) << s.type << " " << v;
        }
    }
}

//==============================================================================
TEST (ValueTypes, DisplayTexts)
{
    struct Case { const char* type; Factory make; double value; const char* text; const char* withUnit; };
    // Frequencies of these sizes round to 100 Hz in text and switch to kHz somewhere between 2500
    // and 2501. Times under 1 ms show two decimals, under 10 ms one, and 1500 ms shows as 1.5 sec.
    // Discrete values pick the item at floor (x + 0.5) and show nothing when there is no such
    // item, and Boolean switches to On at 0.5.
    const Case cases[] {
        { "Frequency", keyFilter,  90.0,    "90",     "90 Hz" },
        { "Frequency", wideFilter, 3456.0,  "3500",   "3.5 kHz" },
        { "Frequency", wideFilter, 2500.0,  "2500",   "2500 Hz" },
        { "Frequency", wideFilter, 2501.0,  "2500",   "2.5 kHz" },
        { "Frequency", wideFilter, 12345.0, "12300",  "12.3 kHz" },
        { "Time",      linearTime, 0.5,     "0.50",   "0.50 ms" },
        { "Time",      linearTime, 5.0,     "5.0",    "5.0 ms" },
        { "Time",      linearTime, 80.0,    "80",     "80 ms" },
        { "Time",      linearTime, 500.0,   "500",    "500 ms" },
        { "Time",      linearTime, 1500.0,  "1500",   "1.5 sec" },
        { "LogTime",   release,    220.0,   "220",    "220 ms" },
        { "PowerTime", attack,     0.02,    "0.02",   "0.02 ms" },
        { "Ratio",     ratio,      2.0,     "2.0",    "2.0:1" },
        { "Ratio",     ratio,      4.04,    "4.0",    "4.0:1" },
        { "Decibel",   dryMix,     -60.0,   "off",    "off" },
        { "Decibel",   dryMix,     -3.54,   "-3.5",   "-3.5 dB" },
        { "Makeup",    makeup,     1.5,     "1.5",    "1.5 dB" },
        { "Discrete",  mode,       2.4,     "Sum",    "Sum" },
        { "Discrete",  mode,       1.5,     "Sum",    "Sum" },      // floor (x + 0.5)
        { "Discrete",  mode,       6.0,     "",       "" },         // no such item
        { "Discrete",  mode,       -1.0,    "",       "" },
        { "Discrete",  plainSteps, 2.5,     "3",      "3" },
        { "Boolean",   onOff,      0.49,    "Off",    "Off" },
        { "Boolean",   onOff,      0.5,     "On",     "On" },
    };

    for (const auto& c : cases)
    {
        const auto p = c.make();
        EXPECT_EQ (p->getTextForValue (c.value), juce::String (c.text)) << c.type << " " << c.value;
        EXPECT_EQ (p->getTextWithUnitForValue (c.value), juce::String (c.withUnit)) << c.type << " " << c.value;
    }
}

TEST (ValueTypes, TextsReadBackToStableValues)
{
    // text -> value -> text -> value settles after one round for every type, so a
    // preset that stores display texts restores what it showed.
    const Factory types[] { ratio, attack, release, linearTime, keyFilter, wideFilter, makeup,
                            splitDb, dryMix, outGain, slope, mode, plainSteps, onOff, threshold };

    for (const auto& make : types)
    {
        const auto p = make();

        for (int i = 0; i <= 40; ++i)
        {
            // 41 evenly spaced positions, from 0 to 1 in steps of 0.025; each text is parsed,
            // formatted again and parsed again, and the two values must be exactly equal.
            const auto text = p->getTextForNormalised ((float) i / 40.0f);
            double once = 0.0, twice = 0.0;
            ASSERT_TRUE (p->getValueForText (text, once)) << p->getTypeName() << " " << text;
            ASSERT_TRUE (p->getValueForText (p->getTextForValue (once), twice)) << p->getTypeName() << " " << text;
            EXPECT_EQ (once, twice) << p->getTypeName() << " " << text;
        }
    }
}

//==============================================================================
TEST (ValueTypes, ProcessingValues)
{
    struct Case { const char* type; Factory make; double value; double processing; double tolerance; };
    const Case cases[] {
        { "Decibel -6 dB",       outGain,    -6.0,    0.50118723,  1.0e-7 },
        { "Decibel rounds",      outGain,    -3.54,   0.66834392,  1.0e-7 },   // 10^(-3.5 / 20)
        { "Decibel 0 dB",        outGain,    0.0,     1.0,         0.0 },
        { "Makeup +6 dB",        makeup,     6.0,     1.99526231,  1.0e-7 },
        { "Frequency Hz",        wideFilter, 1234.4,  1234.0,      0.0 },
        { "Frequency 100 Hz",    wideFilter, 3456.0,  3500.0,      1.0e-9 },
        { "Time < 1 ms",         linearTime, 0.456,   0.46,        1.0e-12 },
        { "Time < 10 ms",        linearTime, 4.56,    4.6,         1.0e-12 },
        { "Time",                linearTime, 45.6,    46.0,        0.0 },
        { "Discrete unrounded",  mode,       2.4,     2.4,         0.0 },
        { "Ratio",               ratio,      3.14,    3.1,         1.0e-12 },
    };

    for (const auto& c : cases)
    {
        const auto p = c.make();
        // getProcessingValue applies each type's rounding or conversion: decibels become the gain
        // 10^(dB / 20) after rounding to one decimal. Times keep two significant figures, so 0.456
        // gives 0.46 and 45.6 gives 46, and ratios snap to 0.1.
        p->setValue (c.value, true);
        EXPECT_NEAR (p->getProcessingValue(), c.processing, c.tolerance) << c.type;
    }

    // Discrete processing keeps 2.4 unrounded, while its integer read rounds to item 2.
    const auto m = mode();
    m->setValue (2.4, true);
    EXPECT_EQ (m->getIntValue(), 2);
}

//==============================================================================
TEST (ValueTypes, ParsesStrictAndLenientTexts)
{
    // strict is the result of getValueForText and lenient of getValueForTextLenient; both outputs
    // are checked whether the call succeeds or not, so a failure must write the current value.
    struct Case { const char* type; Factory make; const char* text; bool strictOk; double strict; bool lenientOk; double lenient; };

    // "keep" marks a text that leaves the current value: 90 Hz, 10 ms, ratio 2, item 1.
    const Case cases[] {
        { "Frequency", keyFilter,  "2k",         true,  2000.0, true,  2000.0 },   // not clamped
        { "Frequency", keyFilter,  "1,5k",       true,  1500.0, true,  1500.0 },
        { "Frequency", keyFilter,  "0.1",        true,  0.1,    true,  100.0 },
        { "Frequency", keyFilter,  "0.01",       true,  0.01,   true,  0.01 },     // 10 Hz is outside the range
        { "Frequency", keyFilter,  "120 Hz",     true,  120.0,  true,  120.0 },
        { "Frequency", keyFilter,  "2K",         true,  2.0,    true,  2.0 },      // only a small k means kilo
        { "Frequency", keyFilter,  "inf",        false, 90.0,   false, 90.0 },
        { "Frequency", keyFilter,  "1e306k",     false, 90.0,   false, 90.0 },
        { "Time",      release,    "1.5 sec",    true,  1500.0, true,  1500.0 },
        { "Time",      release,    "1.5 s",      true,  1500.0, true,  1500.0 },
        { "Time",      release,    "1,5 SEC",    true,  1500.0, true,  1500.0 },
        { "Time",      release,    "1.5sec",     true,  1.5,    true,  1500.0 },
        { "Time",      release,    "  250   ms", true,  250.0,  true,  250.0 },
        { "Time",      release,    "1.5",        true,  1.5,    true,  1500.0 },
        { "Time",      release,    "nan sec",    false, 80.0,   false, 80.0 },
        { "Time",      attack,     "0.50",       true,  0.5,    true,  0.5 },
        { "Ratio",     ratio,      "4:1",        true,  4.0,    true,  4.0 },
        { "Ratio",     ratio,      "4",          true,  4.0,    true,  4.0 },
        { "Ratio",     ratio,      "4,0",        true,  4.0,    true,  4.0 },
        { "Ratio",     ratio,      "20",         true,  7.0,    true,  7.0 },      // clamped
        { "Ratio",     ratio,      "1e999",      false, 2.0,    false, 2.0 },
        { "Discrete",  slope,      "3dB/oct",    true,  1.0,    true,  1.0 },      // the item, not the 3
        { "Discrete",  slope,      "12dB/oct",   true,  3.0,    true,  3.0 },
        { "Discrete",  slope,      "6DB/OCT",    true,  2.0,    true,  2.0 },
        { "Discrete",  slope,      "2",          true,  2.0,    true,  2.0 },
        { "Discrete",  slope,      "steep",      false, 1.0,    false, 1.0 },
        { "Discrete",  mode,       "stereo",     true,  1.0,    true,  1.0 },
        { "Discrete",  mode,       "right",      true,  5.0,    true,  5.0 },
        { "Boolean",   onOff,      "on",         true,  1.0,    true,  1.0 },
        { "Boolean",   onOff,      "OFF",        true,  0.0,    true,  0.0 },
        { "Decibel",   dryMix,     "Off",        true,  -60.0,  true,  -60.0 },
        { "Decibel",   dryMix,     "-1,5",       true,  -1.5,   true,  -1.5 },
        { "Decibel",   dryMix,     "-inf",       false, -60.0,  false, -60.0 },
    };

    // In these cases the lenient reading differs only for a bare number outside the range.
    // Frequency 0.1 becomes 100 Hz, which lies in 25..500, but 0.01 stays as it is because 10 Hz
    // would be outside. Release 1.5 and "1.5sec" become 1500 ms, while attack 0.50 is already in
    // range.
    for (const auto& c : cases)
    {
        const auto p = c.make();
        // The sentinel -123 shows whether a failed parse still wrote the current value.
        double out = -123.0;
        EXPECT_EQ (p->getValueForText (c.text, out), c.strictOk) << c.type << " \"" << c.text << "\"";
        EXPECT_NEAR (out, c.strict, 1.0e-9) << c.type << " \"" << c.text << "\"";

        out = -123.0;
        EXPECT_EQ (p->getValueForTextLenient (c.text, out), c.lenientOk) << c.type << " lenient \"" << c.text << "\"";
        EXPECT_NEAR (out, c.lenient, 1.0e-9) << c.type << " lenient \"" << c.text << "\"";
    }
}

TEST (ValueTypes, RangeAndStepsOfTheSteppedTypes)
{
    // Steps count the items: 0..5 is six, and the continuous ratio has none.
    EXPECT_EQ (mode()->getNumSteps(), 6);
    EXPECT_EQ (slope()->getNumSteps(), 4);
    EXPECT_EQ (onOff()->getNumSteps(), 2);
    EXPECT_EQ (ratio()->getNumSteps(), 0);

    const auto b = onOff();
    // A Boolean keeps 0..1 whatever range it is given.
    b->setRange (-5.0, 10.0);
    EXPECT_EQ (b->getMinimum(), 0.0);
    EXPECT_EQ (b->getMaximum(), 1.0);

    // Discrete choices name the items only: the minimum is not shown as a name.
    const DiscreteParameter twoItems ("x", "X", "", 0, 1, 0, "Dry Mix|Dry Wet", 0u);
    EXPECT_EQ (twoItems.getTextForValue (0.0), "Dry Mix");
    EXPECT_EQ (twoItems.getTextForValue (1.0), "Dry Wet");
}

TEST (ValueTypes, FrequencyRangeChangesMoveTheLogarithmicMapping)
{
    auto f = keyFilter();
    // Moving the range to 100..10000 moves the geometric centre: sqrt (100 * 10000) = 1000 at
    // position 0.5.
    f->setRange (100.0, 10000.0);
    EXPECT_NEAR (f->normalisedToValue (0.5f), 1000.0, 1.0e-3);
    EXPECT_NEAR (f->valueToNormalised (1000.0), 0.5f, 1.0e-6);

    auto t = release();
    // LogTime moves the same way: sqrt (1 * 100) = 10 at 0.5.
    t->setRange (1.0, 100.0);
    EXPECT_NEAR (t->normalisedToValue (0.5f), 10.0, 1.0e-4);
}

TEST (ValueTypes, TypeNamesAndFixedSettings)
{
    struct Case { Factory make; const char* typeName; const char* unit; bool linearStops; };
    const Case cases[] {
        { mode,       "DiscreteParameter",     "",   true },
        { onOff,      "BooleanParameter",      "",   true },
        { outGain,    "DecibelParameter",      "dB", false },
        { splitDb,    "SplitDecibelParameter", "dB", false },
        { makeup,     "MakeupParameter",       "dB", false },
        { keyFilter,  "FrequencyParameter",    "Hz", false },
        { linearTime, "TimeParameter",         "ms", true },
        { release,    "LogTimeParameter",      "ms", false },
        { attack,     "PowerTimeParameter",    "ms", false },
        { ratio,      "RatioParameter",        ":1", false },
    };

    for (const auto& c : cases)
    {
        const auto p = c.make();
        EXPECT_EQ (p->getTypeName(), juce::String (c.typeName));
        EXPECT_EQ (p->getUnit(), juce::String (c.unit)) << c.typeName;
        // Among these types only the stepped ones and the linear TimeParameter use linear stops.
        EXPECT_EQ (p->usesLinearStops(), c.linearStops) << c.typeName;
    }

    // Decibel and makeup parameters carry flags 0x800 although none are passed; makeup also has a
    // fixed id and name.
    EXPECT_EQ (outGain()->getFlags(), 0x800u);
    EXPECT_EQ (makeup()->getFlags(), 0x800u);
    EXPECT_EQ (makeup()->getID(), "makeUpParam");
    EXPECT_EQ (makeup()->getName(), "Makeup");

    // The types with their own mapping place the default by it.
    EXPECT_NEAR (attack()->getNormalisedValue(), 0.44699876f, 1.0e-6);
    // The attack default 10 sits at (9.98 / 249.98)^(1/4), the same position as its inverse case,
    // and the ratio default 2 sits at 0.5.
    EXPECT_EQ (ratio()->getNormalisedValue(), 0.5f);
}
