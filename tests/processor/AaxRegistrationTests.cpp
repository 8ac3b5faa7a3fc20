/*
 * Checks the AAX identities the processor registers and how its parameters are described to AAX.
 * getAAXPluginIDForMainBusConfig counts from a base ID by the input/output layout pair.
 * aax::descriptorIds lists the ID pairs, one per descriptor, with the layout-based IDs always
 * present and the product IDs first only under the legacy option. aax::describeParameter reports
 * each parameter as discrete with a step count or as continuous. The options come from a settings
 * file the processor reads when constructed, so each case writes that file before building its
 * Processor.
 */
#include "ProcessorFixture.h"

#include "processor/AaxRegistration.h"

#include <map>

namespace quelmont::testing
{
namespace
{

// Base IDs the expected values count from: the first for the non-AudioSuite cases, the second for
// AudioSuite.
constexpr juce::int32 jcaa = 0x6a636161, jyaa = 0x6a796161;

juce::AudioChannelSet channels (int count)
{
    return juce::AudioChannelSet::canonicalChannelSet (count);
}

//==============================================================================
struct PluginIdCase { int inputs, outputs; bool audioSuite; juce::int32 id; };

class AaxPluginId : public ProcessorFixture,
                    public ::testing::WithParamInterface<PluginIdCase> {};

TEST_P (AaxPluginId, CountsFromTheBaseByLayoutPair)
{
    const auto& c = GetParam();
    Processor p;
    // Per the cases, 2 in/2 out gives base + 0, 1/1 gives base + 1, and any other pair, 6/6
    // included, gives base - 1.
    EXPECT_EQ (p.getAAXPluginIDForMainBusConfig (channels (c.inputs), channels (c.outputs), c.audioSuite), c.id);
}

INSTANTIATE_TEST_SUITE_P (Layouts, AaxPluginId, ::testing::Values (
    PluginIdCase { 2, 2, false, jcaa + 0 },
    PluginIdCase { 2, 2, true,  jyaa + 0 },
    PluginIdCase { 1, 1, false, jcaa + 1 },
    PluginIdCase { 1, 1, true,  jyaa + 1 },
    PluginIdCase { 1, 2, false, jcaa - 1 },
    PluginIdCase { 2, 1, true,  jyaa - 1 },
    PluginIdCase { 6, 6, false, jcaa - 1 }));

//==============================================================================
// JUCE's default adds (input format << 8) | output format, where mono is format 1
// and stereo format 2.
struct DescriptorCase
{
    const char* name;
    int channelCount;
    bool legacy;
    // The expected descriptor ID pairs, in order, each holding the non-AudioSuite and the
    // AudioSuite ID.
    std::vector<aax::PluginIds> ids;
};

// Stereo in and out add (2 << 8) | 2 = 0x202 and mono adds 0x101; with the legacy option the
// product IDs base + 0 or base + 1 come first.
const DescriptorCase descriptorCases[] {
    { "StereoLegacy", 2, true,  { { jcaa + 0, jyaa + 0 }, { jcaa + 0x202, jyaa + 0x202 } } },
    { "Stereo",       2, false, { { jcaa + 0x202, jyaa + 0x202 } } },
    { "MonoLegacy",   1, true,  { { jcaa + 1, jyaa + 1 }, { jcaa + 0x101, jyaa + 0x101 } } },
    { "Mono",         1, false, { { jcaa + 0x101, jyaa + 0x101 } } },
};

class AaxDescriptors : public ProcessorFixture,
                       public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P (AaxDescriptors, ProductIdsComeFirstOnlyWithTheLegacyOption)
{
    const auto& c = GetParam();
    Processor p;
    const auto set = channels (c.channelCount);
    EXPECT_EQ (aax::descriptorIds (p, set, set, c.legacy), c.ids);
}

INSTANTIATE_TEST_SUITE_P (Layouts, AaxDescriptors, ::testing::ValuesIn (descriptorCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

class AaxOptionsRegistration : public ProcessorFixture {};

// The options come from the settings read at construction; each case ends with both
// off again, as later processors in the process see them.
TEST_F (AaxOptionsRegistration, SettingsDecideDescriptorsAndParameterTypes)
{
    struct Case { const char* legacy; const char* stepped; size_t descriptors; aax::ParameterType mode; };
    const Case cases[] {
        { "1", "0", 2, aax::ParameterType::discrete },
        { "0", "1", 1, aax::ParameterType::continuous },
        { "0", "0", 1, aax::ParameterType::discrete },
    };

    const auto stereo = channels (2);
    // Index 18 is the Mode parameter, which discreteSteps below gives 6 steps.
    constexpr int modeIndex = 18;

    for (const auto& c : cases)
    {
        ASSERT_TRUE (makerFolder().createDirectory());
        // The file must exist before the Processor below is built, since the options are read at
        // construction.
        ASSERT_TRUE (makerFile ("NVQ Quelmont.conf").replaceWithText (
            juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Corvanel><on_load AAX_useLegacyPluginID=\"")
            + c.legacy + "\" AAX_stepped_force_old_behavior=\"" + c.stepped + "\"/></Corvanel>\r\n"));

        Processor p;
        // Per the cases, legacy "1" gives two descriptors and legacy "0" gives one.
        EXPECT_EQ (aax::descriptorIds (p, stereo, stereo).size(), c.descriptors) << c.legacy << c.stepped;

        const auto mode = aax::describeParameter (*p.getParameters()[modeIndex]);
        // The stepped option turns Mode continuous, yet the step count checked next stays 6 either
        // way.
        EXPECT_EQ (mode.type, c.mode) << c.legacy << c.stepped;
        EXPECT_EQ (mode.numSteps, 6);
    }
}

//==============================================================================
// Discrete: Dry Mix Mode (2 steps), SC HP Slope (4), Delta, Bypass, Quality (2 each),
// Mode (6), GR Disp Scale (7), GR Disp Mode (2); every other parameter is continuous.
const std::map<int, int> discreteSteps { { 10, 2 }, { 13, 4 }, { 15, 2 }, { 16, 2 }, { 17, 2 },
                                         { 18, 6 }, { 19, 7 }, { 20, 2 } };

TEST_F (AaxOptionsRegistration, ParametersAreDiscreteUnlessForcedContinuous)
{
    Processor p;
    const auto& parameters = p.getParameters();
    // The discreteSteps indices assume exactly these 21 parameters in this order.
    ASSERT_EQ (parameters.size(), 21);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto stepped = discreteSteps.find (i);
        const auto isDiscrete = stepped != discreteSteps.end();
        const auto normal = aax::describeParameter (*parameters[i], false);
        const auto forced = aax::describeParameter (*parameters[i], true);

        EXPECT_EQ (normal.type, isDiscrete ? aax::ParameterType::discrete : aax::ParameterType::continuous) << i;
        EXPECT_EQ (forced.type, aax::ParameterType::continuous) << i;

        if (isDiscrete)
        {
            EXPECT_EQ (normal.numSteps, stepped->second) << i;
            // Forcing continuous changes only the type; the step count stays as it was.
            EXPECT_EQ (forced.numSteps, stepped->second) << i;
        }
    }
}

} // namespace
} // namespace quelmont::testing
