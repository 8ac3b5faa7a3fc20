/*
 * Checks the parameter list that buildProductParameters fills against a hand-written table, one
 * row per parameter in host order. It also reads every factory preset text back through the
 * parameters' own parsers, and checks both the default stop specifications and the stops they turn
 * into. makeTable builds a fresh list for every test, so no test sees values another one set.
 * TableRowByRow pairs rows[i] with getAt (i), so the table's order has to match the list's index
 * order. evenSteps and expectStops turn a start, an end and a step into expected stops and compare
 * them within a relative tolerance.
 */
#include "params/ProductParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quelmont::params;

namespace
{
    //==============================================================================
    // The product's parameter table, written out from the product description.
    // presetText is the "Default" factory preset's text, presetValue what it reads as
    // (the default every parameter takes when the factory presets are loaded).
    struct Row
    {
        const char* id;
        const char* name;
        const char* unit;
        const char* typeName;
        // Minimum and maximum are compared exactly. tableDefault is both the default and the value
        // the freshly built list has to report.
        double minimum, maximum, tableDefault;
        // 0 for continuous parameters; stepped ones carry their item count, for example 2 for the
        // booleans and 6 for the mode.
        int numSteps;
        // Compared as a whole against getFlags, so every bit has to match.
        unsigned int flags;
        // Differs from tableDefault for some rows, such as attack (6.0 against 10.0), side-chain
        // frequency (100 against 90) and dry/wet (0 against 100); loading the preset has to move
        // these.
        const char* presetText;
        double presetValue;
        // The display text after the preset loads: dry mix at its -60 dB minimum reads "off", and
        // dry/wet's "0" shows as "0.0 %".
        const char* presetTextWithUnit;
    };

    // Host order; its size has to equal productParameterCount, which the first test asserts before
    // it indexes.
    const Row rows[] {
        { "thresholdParam",      "Threshold",      "dB", "Parameter",          -50.0,    0.0,    0.0, 0, 0x820,  "0.0",            0.0,  "0.0 dB" },
        { "peakCrestParam",      "Peak Crest",     "dB", "Parameter",           -6.0,   16.0,    3.0, 0, 0,      "3.0",            3.0,  "3.0 dB" },
        { "softKneeParam",       "Soft Knee",      "dB", "Parameter",            0.0,   16.0,    1.0, 0, 0,      "1.0",            1.0,  "1.0 dB" },
        { "ratioParam",          "Ratio",          ":1", "RatioParameter",       1.1,    7.0,    2.0, 0, 0,      "2.0",            2.0,  "2.0:1" },
        { "attackParam",         "Attack",         "ms", "PowerTimeParameter",  0.02,  250.0,   10.0, 0, 0,      "6.0",            6.0,  "6.0 ms" },
        { "releasePeakParam",    "Release Peak",   "ms", "LogTimeParameter",    10.0, 2000.0,   80.0, 0, 0,      "80",            80.0,  "80 ms" },
        { "releaseRMSParam",     "Release RMS",    "ms", "LogTimeParameter",    20.0, 2000.0,  220.0, 0, 0,      "220",          220.0,  "220 ms" },
        { "makeUpParam",         "Makeup",         "dB", "MakeupParameter",    -60.0,   18.0,    0.0, 0, 0x800,  "0.0",            0.0,  "0.0 dB" },
        { "dryMixParam",         "Dry Mix",        "dB", "DecibelParameter",   -60.0,    0.0,  -60.0, 0, 0x800,  "off",          -60.0,  "off" },
        { "dryWetParam",         "Dry Wet",        "%",  "Parameter",            0.0,  100.0,  100.0, 0, 0x820,  "0",              0.0,  "0.0 %" },
        { "dryMixModeParam",     "Dry Mix Mode",   "",   "DiscreteParameter",    0.0,    1.0,    0.0, 2, 0,      "Dry Mix",        0.0,  "Dry Mix" },
        { "outGainParam",        "Out Gain",       "dB", "DecibelParameter",   -20.0,   20.0,    0.0, 0, 0x800,  "0.0",            0.0,  "0.0 dB" },
        { "keyHPFrequencyParam", "SC HP Freq",     "Hz", "FrequencyParameter",  25.0,  500.0,   90.0, 0, 0,      "100",          100.0,  "100 Hz" },
        { "keyHPSlopeParam",     "SC HP Slope",    "",   "DiscreteParameter",    0.0,    3.0,    1.0, 4, 0,      "3dB/oct",        1.0,  "3dB/oct" },
        { "keyStereoDiffParam",  "SC Stereo Diff", "%",  "Parameter",            0.0,  100.0,   60.0, 0, 0,      "80",            80.0,  "80 %" },
        { "deltaParam",          "Delta",          "",   "BooleanParameter",     0.0,    1.0,    0.0, 2, 0x10,   "Off",            0.0,  "Off" },
        { "bypassParam",         "Bypass",         "",   "BooleanParameter",     0.0,    1.0,    0.0, 2, 0x1010, "Off",            0.0,  "Off" },
        { "qualityParam",        "Quality",        "",   "DiscreteParameter",    0.0,    1.0,    1.0, 2, 0x100,  "Precise",        1.0,  "Precise" },
        { "modeParam",           "Mode",           "",   "DiscreteParameter",    0.0,    5.0,    1.0, 6, 0,      "Stereo",         1.0,  "Stereo" },
        { "grDispScaleParam",    "GR Disp Scale",  "",   "DiscreteParameter",    0.0,    6.0,    0.0, 7, 0x10,   "0",              0.0,  "0" },
        { "grDispModeParam",     "GR Disp Mode",   "",   "DiscreteParameter",    0.0,    1.0,    0.0, 2, 0x10,   "Gain Reduction", 0.0,  "Gain Reduction" },
    };

    // The caller owns a newly built list of productParameterCount parameters, so each test starts
    // from the table defaults.
    std::unique_ptr<ParamList> makeTable()
    {
        auto list = std::make_unique<ParamList> (productParameterCount);
        buildProductParameters (*list);
        return list;
    }

    std::vector<double> evenSteps (double first, double last, double step)
    {
        std::vector<double> values;

        // Each value is first + i * step, not a running sum. The 1e-9 slack keeps the last value
        // when rounding puts it just above last: evenSteps (0, 100, 2) gives the 51 values 0, 2,
        // ..., 100.
        for (int i = 0; first + i * step <= last + 1.0e-9; ++i)
            values.push_back (first + i * step);

        return values;
    }

    void expectStops (const Parameter& p, const std::vector<double>& expected)
    {
        const auto& stops = p.getStops();
        // The ASSERT ends this helper on a size mismatch, so the loop below never indexes past the
        // shorter vector. The increments text is printed to help tell what differed.
        ASSERT_EQ (stops.size(), expected.size()) << p.getID() << ": " << p.getIncrementsText();

        // The tolerance is 1e-5 absolute up to magnitude 1 and relative above it: a 2000 ms stop
        // may be off by 0.02.
        for (size_t i = 0; i < stops.size(); ++i)
            EXPECT_NEAR (stops[i], expected[i], 1.0e-5 * juce::jmax (1.0, std::abs (expected[i])))
                << p.getID() << " stop " << i;
    }
}

//==============================================================================
TEST (ProductParameters, TableRowByRow)
{
    // A change to the parameter count breaks the build here, before the rows below could pair with
    // the wrong parameters.
    static_assert (productParameterCount == 21);
    ASSERT_EQ (std::size (rows), (size_t) productParameterCount);

    const auto table = makeTable();

    for (int i = 0; i < productParameterCount; ++i)
    {
        const auto& row = rows[i];
        const auto& p = table->getAt (i);
        // Every failure in this iteration names the row's id.
        SCOPED_TRACE (row.id);

        EXPECT_EQ (p.getID(), juce::String (row.id));
        EXPECT_FALSE (p.hasAlternativeID());
        EXPECT_EQ (p.getName(), juce::String (row.name));
        EXPECT_EQ (p.getUnit(), juce::String (row.unit));
        EXPECT_EQ (p.getTypeName(), juce::String (row.typeName));
        EXPECT_EQ (p.getMinimum(), row.minimum);
        EXPECT_EQ (p.getMaximum(), row.maximum);
        EXPECT_EQ (p.getDefaultValue(), row.tableDefault);
        // The current value has to start at the table default as well, not only the stored
        // default.
        EXPECT_NEAR (p.getValue(), row.tableDefault, 1.0e-12);
        EXPECT_EQ (p.getNumSteps(), row.numSteps);
        EXPECT_EQ (p.getFlags(), row.flags);
    }
}

// Spot-checks the named index constants at the first, the last and some interior positions.
TEST (ProductParameters, IndicesFollowTheHostOrder)
{
    const auto table = makeTable();
    EXPECT_EQ (table->getAt (thresholdIndex).getID(), "thresholdParam");
    EXPECT_EQ (table->getAt (attackIndex).getID(), "attackParam");
    EXPECT_EQ (table->getAt (keyHPSlopeIndex).getID(), "keyHPSlopeParam");
    EXPECT_EQ (table->getAt (bypassIndex).getID(), "bypassParam");
    EXPECT_EQ (table->getAt (grDispModeIndex).getID(), "grDispModeParam");
}

TEST (ProductParameters, DefaultsAfterTheFactoryDefaultPreset)
{
    // The "Default" preset's texts are read by each parameter's own parser and
    // become values and defaults: attack 6.0 ms, 100 Hz, 80 %, dry/wet 0 %.
    const auto table = makeTable();

    for (int i = 0; i < productParameterCount; ++i)
    {
        const auto& row = rows[i];
        auto& p = table->getAt (i);
        SCOPED_TRACE (row.id);

        // Starts at -1, which no row's presetValue equals, so a parse that reports success without
        // writing v fails the comparison below.
        double v = -1.0;
        ASSERT_TRUE (p.getValueForText (row.presetText, v));
        // Value first, then default, so both end on the parsed preset value.
        p.setValue (v, true);
        p.setDefaultValue (v);

        EXPECT_NEAR (p.getValue(), row.presetValue, 1.0e-12);
        EXPECT_NEAR (p.getDefaultValue(), row.presetValue, 1.0e-12);
        // Checks the formatting side: the parsed value has to print back as the row's text with
        // its unit.
        EXPECT_EQ (p.getValueTextWithUnit(), juce::String (row.presetTextWithUnit));
    }

    // The stepped parameters give their item index as an int: slope, quality and mode all sit on
    // item 1.
    EXPECT_EQ (table->getIntValue (keyHPSlopeIndex), 1);
    EXPECT_EQ (table->getIntValue (qualityIndex), 1);
    EXPECT_EQ (table->getIntValue (modeIndex), 1);
}

TEST (ProductParameters, FactoryPresetTextsReadAsTheirItems)
{
    // "Drum Bus - Deep Control": ratio 4.0, attack 1.0 ms, "6dB/oct", 100 %; the
    // crest texts name the range ends.
    const auto table = makeTable();
    struct Case { int index; const char* text; double value; };
    // Slope items are counted from the preset's "3dB/oct" as 1, so "6dB/oct" is 2 and "12dB/oct"
    // is 3. The crest words map onto the range ends -6 and 16, and "0.50" shows that two decimals
    // parse.
    const Case cases[] {
        { ratioIndex, "4.0", 4.0 },          { attackIndex, "1.0", 1.0 },
        { keyHPSlopeIndex, "6dB/oct", 2.0 }, { keyHPSlopeIndex, "12dB/oct", 3.0 },
        { keyStereoDiffIndex, "100", 100.0 }, { peakCrestIndex, "Peak", -6.0 },
        { peakCrestIndex, "RMS", 16.0 },     { attackIndex, "0.50", 0.5 },
        { dryMixModeIndex, "Dry Mix", 0.0 }, { grDispModeIndex, "Gain Reduction", 0.0 },
    };

    for (const auto& c : cases)
    {
        double v = -1.0;
        EXPECT_TRUE (table->getAt (c.index).getValueForText (c.text, v)) << c.text;
        // Compared exactly; every expected value here is exactly representable as a double.
        EXPECT_EQ (v, c.value) << c.text;
    }

    // Item 2 prints as "6dB/Oct" with a capital O, while the parse above took "6dB/oct", so
    // displayed and parsed spellings are not the same string.
    EXPECT_EQ (table->getAt (keyHPSlopeIndex).getTextForValue (2.0), "6dB/Oct");
}

//==============================================================================
TEST (ProductParameters, DefaultStopSpecifications)
{
    // One specification per index, in host order. Stepped parameters have empty strings. Attack's
    // list deliberately opens below its own minimum, which the next test relies on.
    const char* expected[productParameterCount] {
        ":::1.0", ":::0.5", ":::1.0",
        "1.1,1.2,1.3,1.4,1.5,1.7,2.0,2.5,3.0,4.0,5.0,7.0",
        "0.02,0.01,0.02,0.05,0.1,0.5,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,10.0,12.0,15.0,18.0,20.0,25.0,30.0,35.0,"
            "40.0,50.0,60.0,80.0,100.0,150.0,180.0,200.0,250.0",
        "10.0,12.0,15.0,18.0,20.0,25.0,30.0,35.0,40.0,50.0,60.0,80.0,100.0,150.0,180.0,200.0,250.0,300.0,400.0,"
            "500.0,600.0,800.0,1000.0,1500.0,2000.0",
        "10.0,12.0,15.0,18.0,20.0,25.0,30.0,35.0,40.0,50.0,60.0,80.0,100.0,150.0,180.0,200.0,250.0,300.0,400.0,"
            "500.0,600.0,800.0,1000.0,1500.0,2000.0",
        ":::1.0",
        "-60.0,-50.0,-40.0,-30.0,-25.0,-20.0,-16.0,-12.0,-10.0,-9.0,-8.0,-7.0,-6.0,-5.0,-4.0,-3.5,-3.0,-2.5,"
            "-2.0,-1.5,-1.0,-0.5,0.0",
        ":0:100:2.0", "", ":::1.0",
        "25.0,40.0,80.0,100.0,120.0,150.0,180.0,200.0,250.0,300.0,400.0,500.0",
        "", ":0.0:100.0:5.0", "", "", "", "", "", "",
    };

    for (int i = 0; i < productParameterCount; ++i)
        EXPECT_EQ (getDefaultStopSpecification (i), juce::String (expected[i])) << i;

    // An index outside the table on either side gives an empty specification rather than failing.
    EXPECT_TRUE (getDefaultStopSpecification (-1).isEmpty());
    EXPECT_TRUE (getDefaultStopSpecification (productParameterCount).isEmpty());
}

TEST (ProductParameters, StopsOfTheDefaultSpecifications)
{
    const auto table = makeTable();
    // Default stops come first, and the specifications then replace them. Parameters with an empty
    // specification keep what buildDefaultStops gave them, which the final loop checks.
    table->buildDefaultStops();

    // Only non-empty specifications are applied, so setIncrements is never handed an empty string.
    for (int i = 0; i < productParameterCount; ++i)
        if (getDefaultStopSpecification (i).isNotEmpty())
            table->getAt (i).setIncrements (getDefaultStopSpecification (i));

    // ":::1.0" on threshold gives steps of 1 across its whole range, 51 stops from -50 to 0; peak
    // crest's ":::0.5" gives 45 half steps from -6 to 16.
    expectStops (table->getAt (thresholdIndex), evenSteps (-50.0, 0.0, 1.0));
    expectStops (table->getAt (peakCrestIndex), evenSteps (-6.0, 16.0, 0.5));
    expectStops (table->getAt (softKneeIndex), evenSteps (0.0, 16.0, 1.0));
    expectStops (table->getAt (ratioIndex), { 1.1, 1.2, 1.3, 1.4, 1.5, 1.7, 2.0, 2.5, 3.0, 4.0, 5.0, 7.0 });

    // The attack list's leading "0.02,0.01,0.02" holds a value below the 0.02 ms
    // minimum: it becomes the minimum, as every stop stays inside the range.
    expectStops (table->getAt (attackIndex), { 0.02, 0.02, 0.02, 0.05, 0.1, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0,
                                               8.0, 10.0, 12.0, 15.0, 18.0, 20.0, 25.0, 30.0, 35.0, 40.0, 50.0,
                                               60.0, 80.0, 100.0, 150.0, 180.0, 200.0, 250.0 });
    // The increments text reports the clamped stops, not the specification as given.
    EXPECT_TRUE (table->getAt (attackIndex).getIncrementsText().startsWith ("0.02,0.02,0.02,0.05,"));

    const std::vector<double> releaseStops { 10.0, 12.0, 15.0, 18.0, 20.0, 25.0, 30.0, 35.0, 40.0, 50.0, 60.0,
                                             80.0, 100.0, 150.0, 180.0, 200.0, 250.0, 300.0, 400.0, 500.0,
                                             600.0, 800.0, 1000.0, 1500.0, 2000.0 };
    expectStops (table->getAt (releasePeakIndex), releaseStops);

    // The RMS release starts at 20 ms: the list's values below it become 20 ms, the
    // first of them the minimum, so no further minimum goes first.
    auto releaseRmsStops = releaseStops;
    // The list's 10, 12, 15 and 18 are raised to 20, and its fifth entry is already 20, so the
    // first five stops all read 20.
    std::fill (releaseRmsStops.begin(), releaseRmsStops.begin() + 4, 20.0);
    expectStops (table->getAt (releaseRMSIndex), releaseRmsStops);

    expectStops (table->getAt (dryMixIndex), { -60.0, -50.0, -40.0, -30.0, -25.0, -20.0, -16.0, -12.0, -10.0, -9.0,
                                               -8.0, -7.0, -6.0, -5.0, -4.0, -3.5, -3.0, -2.5, -2.0, -1.5, -1.0,
                                               -0.5, 0.0 });
    // ":0:100:2.0" gives 51 stops from 0 to 100; key stereo diff's ":0.0:100.0:5.0" gives 21.
    expectStops (table->getAt (dryWetIndex), evenSteps (0.0, 100.0, 2.0));
    expectStops (table->getAt (outGainIndex), evenSteps (-20.0, 20.0, 1.0));
    expectStops (table->getAt (keyHPFrequencyIndex), { 25.0, 40.0, 80.0, 100.0, 120.0, 150.0, 180.0, 200.0, 250.0,
                                                       300.0, 400.0, 500.0 });
    expectStops (table->getAt (keyStereoDiffIndex), evenSteps (0.0, 100.0, 5.0));

    // Makeup steps by the position distance of -60 -> -59 dB on its square law:
    // sqrt (k) - 60 dB below the pivot, so -60, -59, -58.59, ... up to about 18 dB.
    const auto& makeup = table->getAt (makeUpIndex).getStops();
    // Makeup shares threshold's ":::1.0" specification, yet its stops are spaced by position, not
    // by 1 dB. The count may be 7200 or 7201, and the top stop is held only to within 0.01 dB of
    // 18.
    ASSERT_GE (makeup.size(), 7200u);
    ASSERT_LE (makeup.size(), 7201u);
    EXPECT_NEAR (makeup[0], -60.0, 1.0e-9);
    EXPECT_NEAR (makeup[1], -59.0, 1.0e-3);
    EXPECT_NEAR (makeup[2], std::sqrt (2.0) - 60.0, 1.0e-3);
    EXPECT_NEAR (makeup.back(), 18.0, 0.01);

    // Stepped parameters carry no stops; the one continuous parameter without a
    // specification keeps its default stops (none of the table's is left).
    for (auto index : { dryMixModeIndex, keyHPSlopeIndex, deltaIndex, bypassIndex, qualityIndex, modeIndex,
                        grDispScaleIndex, grDispModeIndex })
        EXPECT_TRUE (table->getAt (index).getStops().empty()) << index;
}
