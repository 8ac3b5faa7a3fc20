/*
 * Checks the parameter list as the host sees it: names, units and order of the product parameters,
 * exactly one bypass, which extras the wrapper may add, text-to-position and position-to-text
 * conversion for each mapping, and the default preset of a fresh instance. Both table tests index
 * parameterCases and the host's list with the same i, so row order must follow host order.
 * productParameters is the table's row count, 21.
 */
#include "HostedPlugin.h"

#include <cmath>

namespace quelmont::host
{
namespace
{

// One row per product parameter, in host order: the name and unit the host shows, a
// text a user types, the position it must give (worked out from each type's
// mapping: linear, inverted linear, power law, logarithmic, split or ratio), and the
// text shown at another position.
struct ParameterCase
{
    const char* name;
    const char* label;
    // Text passed to getValueForText.
    const char* typed;
    // The normalised position, 0..1, expected for the typed text.
    double position;
    // A second position, whose display text must equal shown.
    double shownAt;
    const char* shown;
};

// Worked rows: Threshold runs inverted over -50..0, so -20 gives 1 - 30/50 = 0.4. Attack is the
// fourth root of (10 - 0.02) / (250 - 0.02), about 0.447. Release Peak is ln 10 / ln 200, about
// 0.435. Out Gain is linear over -20..+20, so 5 gives 0.625.
const ParameterCase parameterCases[] {
    { "Threshold",      "dB",  "-20.0",      1.0 - 30.0 / 50.0,                                    1.0,         "-50.0" },
    { "Peak Crest",     "dB",  "4.0",        10.0 / 22.0,                                          0.0,         "Peak" },
    { "Soft Knee",      "dB",  "4.0",        0.25,                                                 0.5,         "8.0" },
    { "Ratio",          ":1",  "4:1",        1.0 - ((0.25 - 0.5) / ((0.5 - 1.0 / 7.0) * 2.0) + 0.5), 0.5,       "2.0" },
    { "Attack",         "ms",  "10",         std::pow ((10.0 - 0.02) / (250.0 - 0.02), 0.25),      1.0,         "250" },
    { "Release Peak",   "ms",  "100",        std::log (100.0 / 10.0) / std::log (2000.0 / 10.0),   0.0,         "10" },
    { "Release RMS",    "ms",  "200",        0.5,                                                  1.0,         "2000" },
    { "Makeup",         "dB",  "-15.0",      0.5 * (45.0 / 60.0) * (45.0 / 60.0),                  2.0 / 3.0,   "6.0" },
    { "Dry Mix",        "dB",  "-30.0",      0.5,                                                  0.0,         "off" },
    { "Dry Wet",        "%",   "25.0",       0.75,                                                 0.0,         "100.0" },
    { "Dry Mix Mode",   "",    "Dry Wet",    1.0,                                                  0.0,         "Dry Mix" },
    { "Out Gain",       "dB",  "5.0",        0.625,                                                0.25,        "-10.0" },
    { "SC HP Freq",     "Hz",  "100",        std::log (4.0) / std::log (20.0),                     1.0,         "500" },
    { "SC HP Slope",    "",    "6dB/oct",    2.0 / 3.0,                                            1.0 / 3.0,   "3dB/oct" },
    { "SC Stereo Diff", "%",   "40",         0.4,                                                  0.75,        "75" },
    { "Delta",          "",    "On",         1.0,                                                  0.0,         "Off" },
    { "Bypass",         "",    "On",         1.0,                                                  0.0,         "Off" },
    { "Quality",        "",    "Eco",        0.0,                                                  1.0,         "Precise" },
    { "Mode",           "",    "diff",       0.6,                                                  0.2,         "Stereo" },
    { "GR Disp Scale",  "",    "3",          0.5,                                                  1.0,         "6" },
    { "GR Disp Mode",   "",    "Total Gain", 1.0,                                                  0.0,         "Gain Reduction" },
};

// Only these leading entries are product parameters; anything after them belongs to the wrapper.
constexpr int productParameters = (int) std::size (parameterCases);

class HostedParameters : public HostTest {};

TEST_F (HostedParameters, ListShowsTheProductParametersInOrderWithOneBypass)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto& params = plugin->getParameters();
    // At least the product count; any extras are checked below.
    ASSERT_GE (params.size(), productParameters);

    for (int i = 0; i < productParameters; ++i)
    {
        EXPECT_EQ (params[i]->getName (1024), parameterCases[i].name) << "index " << i;
        EXPECT_EQ (params[i]->getLabel(), parameterCases[i].label) << parameterCases[i].name;
    }

    // Whatever the wrapper adds must not be a second bypass or a copy of ours.
    int bypassCount = 0;

    // Counts over every entry, wrapper extras included, ignoring case.
    for (auto* p : params)
        if (p->getName (1024).equalsIgnoreCase ("Bypass"))
            ++bypassCount;

    EXPECT_EQ (bypassCount, 1);

    // The only extra allowed is "Program", and at most one of it.
    for (int i = productParameters; i < params.size(); ++i)
        EXPECT_EQ (params[i]->getName (1024), "Program") << "unexpected extra parameter";

    EXPECT_LE (params.size(), productParameters + 1);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (1024), "Bypass");
    // Index 16 is the table's Bypass row, so the host's bypass is the product parameter itself.
    EXPECT_EQ (bypass, params[16]);
}

TEST_F (HostedParameters, TextsAndTypedValuesFollowEachType)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), productParameters);

    for (int i = 0; i < productParameters; ++i)
    {
        const auto& c = parameterCases[i];
        auto* p = params[i];
        SCOPED_TRACE (c.name);

        // Positions only need to match within 1e-4.
        EXPECT_NEAR (p->getValueForText (c.typed), c.position, 1e-4);
        EXPECT_EQ (p->getText ((float) c.shownAt, 1024), c.shown);
        // Round trip: the text at a position, parsed and formatted again, must read the same,
        // padding aside.
        EXPECT_EQ (p->getText ((float) c.position, 1024).trim(),
                   p->getText (p->getValueForText (p->getText ((float) c.position, 1024)), 1024).trim());
    }
}

TEST_F (HostedParameters, FreshInstanceShowsTheDefaultPreset)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    // The "Default" row of the factory presets, as the host reads the current values.
    const std::pair<const char*, const char*> defaults[] {
        { "Threshold", "0.0" }, { "Ratio", "2.0" }, { "Attack", "6.0" }, { "Release Peak", "80" },
        { "Release RMS", "220" }, { "SC HP Freq", "100" }, { "SC HP Slope", "3dB/oct" },
        { "SC Stereo Diff", "80" }, { "Quality", "Precise" }, { "Mode", "Stereo" }, { "Dry Mix", "off" },
        { "Bypass", "Off" } };

    // Looked up by display name rather than by index.
    for (auto [name, text] : defaults)
    {
        auto* p = findParameter (*plugin, name);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getCurrentValueAsText(), text) << name;
    }

    // 20 factory programs; a fresh instance sits on "Default".
    EXPECT_EQ (plugin->getNumPrograms(), 20);
    EXPECT_EQ (plugin->getProgramName (plugin->getCurrentProgram()), "Default");

    // Every program must have a non-empty name.
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        EXPECT_TRUE (plugin->getProgramName (i).isNotEmpty()) << "program " << i;
}

} // namespace
} // namespace quelmont::host
