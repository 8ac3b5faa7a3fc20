/*
 * Drives the plug-in's speaker-arrangement and pin-property opcodes the way a raw host does, and
 * pins the byte layout of the interface structs those opcodes exchange. Each arrangement case sets
 * an input and output arrangement, expects the plug-in to accept or refuse it, then reads both
 * buses back. A refused request must leave the plug-in's starting stereo layout in place. The pin
 * test surrounds the struct with sentinel bytes to catch writes past its end.
 */
#include "../common/FreshHome.h"
#include "../common/VstHostNumbers.h"
#include "RawVst2Plugin.h"

#include <cstring>

namespace quelmont::testing
{
namespace
{

// Answers only the version query and returns 0 for every other opcode, with no opcode checks.
Vst2::VstIntPtr versionOnlyHost (Vst2::AEffect*, int opcode, int, Vst2::VstIntPtr, void*, float)
{
    return opcode == vstHost::audioMasterVersion ? RawVst2Plugin::hostVstVersion : 0;
}

Vst2::VstSpeakerArrangement makeArrangement (int type, int channels)
{
    // Zero-initialised, so speaker entries past numChannels stay zero.
    Vst2::VstSpeakerArrangement arrangement {};
    arrangement.type = type;
    arrangement.numChannels = channels;

    // Exactly two channels give L and R; any other count gives M on every speaker. This includes
    // the inconsistent case, stereo type with one channel.
    for (int i = 0; i < channels; ++i)
        arrangement.speakers[i].type = channels == 2 ? (i == 0 ? vstHost::kSpeakerL : vstHost::kSpeakerR)
                                                     : vstHost::kSpeakerM;
    return arrangement;
}

struct ArrangementCase
{
    const char* name;
    int inType, inChannels, outType, outChannels;
    bool accepted;
    int channelsAfter;   // both buses; the plug-in starts in stereo
};

// "InconsistentRefused" declares the stereo type with one channel on both buses; every refused
// case expects the plug-in to stay at two channels.
const ArrangementCase arrangementCases[] {
    { "StereoToStereo",        vstHost::kSpeakerArrStereo, 2, vstHost::kSpeakerArrStereo, 2, true,  2 },
    { "MonoToMono",            vstHost::kSpeakerArrMono,   1, vstHost::kSpeakerArrMono,   1, true,  1 },
    { "MonoToStereoRefused",   vstHost::kSpeakerArrMono,   1, vstHost::kSpeakerArrStereo, 2, false, 2 },
    { "InconsistentRefused",   vstHost::kSpeakerArrStereo, 1, vstHost::kSpeakerArrStereo, 1, false, 2 },
};

class SpeakerArrangement : public FreshHome,
                           public ::testing::WithParamInterface<ArrangementCase> {};

// Under AddressSanitizer this also proves that the plug-in reads and writes the
// arrangements only inside their blocks.
TEST_P (SpeakerArrangement, SetThenGetReportsTheMainBuses)
{
    const auto& c = GetParam();
    RawVst2Plugin plugin (versionOnlyHost);
    ASSERT_NE (plugin.getEffect(), nullptr);

    auto in = makeArrangement (c.inType, c.inChannels);
    auto out = makeArrangement (c.outType, c.outChannels);
    // The input arrangement's address travels in value and the output's in ptr; 1 means accepted,
    // 0 refused.
    EXPECT_EQ (plugin.dispatch (vstHost::effSetSpeakerArrangement, 0, reinterpret_cast<Vst2::VstIntPtr> (&in), &out),
               c.accepted ? 1 : 0);

    Vst2::VstSpeakerArrangement* inAfter = nullptr;
    Vst2::VstSpeakerArrangement* outAfter = nullptr;
    // Passes the addresses of two pointers, which the plug-in fills with its own arrangements; the
    // call must succeed even after a refusal.
    ASSERT_EQ (plugin.dispatch (vstHost::effGetSpeakerArrangement, 0, reinterpret_cast<Vst2::VstIntPtr> (&inAfter), &outAfter), 1);
    ASSERT_NE (inAfter, nullptr);
    ASSERT_NE (outAfter, nullptr);

    // Two channels map to the stereo arrangement, any other count to mono.
    const auto expectedType = c.channelsAfter == 2 ? vstHost::kSpeakerArrStereo : vstHost::kSpeakerArrMono;

    for (auto* arrangement : { inAfter, outAfter })
    {
        EXPECT_EQ (arrangement->type, expectedType);
        EXPECT_EQ (arrangement->numChannels, c.channelsAfter);
    }

    // Speaker types are checked only for stereo, and only on the output bus.
    if (c.channelsAfter == 2)
    {
        EXPECT_EQ (outAfter->speakers[0].type, vstHost::kSpeakerL);
        EXPECT_EQ (outAfter->speakers[1].type, vstHost::kSpeakerR);
    }
}

INSTANTIATE_TEST_SUITE_P (Vst2, SpeakerArrangement, ::testing::ValuesIn (arrangementCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (Vst2Interface, SpeakerArrangementKeepsFstFieldsAndRoomForEightSpeakers)
{
    EXPECT_EQ (offsetof (Vst2::VstSpeakerArrangement, type), 0u);
    EXPECT_EQ (offsetof (Vst2::VstSpeakerArrangement, numChannels), 4u);
    EXPECT_EQ (offsetof (Vst2::VstSpeakerArrangement, speakers), 8u);
    // An 8-byte header of type and count, followed by room for eight speaker entries.
    EXPECT_EQ (sizeof (Vst2::VstSpeakerArrangement), 8u + 8u * 112u);
}

TEST (Vst2Interface, PinPropertiesKeepTheReserveAfterTheShortLabel)
{
    EXPECT_EQ (offsetof (Vst2::VstPinProperties, flags), 64u);
    EXPECT_EQ (offsetof (Vst2::VstPinProperties, shortLabel), 72u);
    EXPECT_EQ (sizeof (Vst2::VstPinProperties), 128u);
}

class PinProperties : public FreshHome {};

// Hosts hand over the original 128-byte struct; the plug-in stays inside it.
TEST_F (PinProperties, DescribeEachStereoChannelInsideTheStruct)
{
    RawVst2Plugin plugin (versionOnlyHost);
    ASSERT_NE (plugin.getEffect(), nullptr);

    for (auto opcode : { vstHost::effGetInputProperties, vstHost::effGetOutputProperties })
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            // The sentinel lies right after the 128-byte pin struct, and everything is filled with
            // '#', so any write past the struct within 16 bytes shows up as a changed sentinel
            // byte.
            struct { Vst2::VstPinProperties pin; char sentinel[16]; } block;
            std::memset (&block, '#', sizeof (block));

            EXPECT_EQ (plugin.dispatch (opcode, channel, 0, &block.pin), 1);
            // Channel 0 must be labelled ending " L" and channel 1 ending " R", for both inputs
            // and outputs.
            EXPECT_TRUE (juce::String (block.pin.label).endsWith (channel == 0 ? " L" : " R")) << block.pin.label;

            // ASSERT stops this case at the first overwritten sentinel byte.
            for (auto c : block.sentinel)
                ASSERT_EQ (c, '#');
        }
    }
}

} // namespace
} // namespace quelmont::testing
