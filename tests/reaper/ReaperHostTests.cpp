#include "ReaperHostFixture.h"
#include "../common/VstHostNumbers.h"
#include "../params/DecimalCommaLocale.h"

#include <cstring>

namespace quelmont::testing
{
namespace
{

//==============================================================================
struct NameCase
{
    const char* name;
    bool hasTake;
    const char* take;
    const char* track;
    const char* nameWhenPrepared;
    const char* nameAfterRenaming;   // track and take renamed to "Drums" and "Chorus"
};

const NameCase nameCases[] {
    { "TakeFirst",        true,  "Verse 1", "Bass", "NVQ Quelmont \"Verse 1\" (1)", "NVQ Quelmont \"Verse 1\" (1)" },
    { "EmptyTakeName",    true,  "",        "Bass", "NVQ Quelmont \"Bass\" (1)",    "NVQ Quelmont \"Bass\" (1)" },
    { "NoTake",           false, "",        "Bass", "NVQ Quelmont \"Bass\" (1)",    "NVQ Quelmont \"Bass\" (1)" },
    // Nothing to take the name from yet: the next state call does it.
    { "UnnamedTrack",     false, "",        "",     "NVQ Quelmont (1)",             "NVQ Quelmont \"Drums\" (1)" },
};

class ReaperNames : public ReaperHost,
                    public ::testing::WithParamInterface<NameCase> {};

TEST_P (ReaperNames, ComeFromTheTakeElseTheTrackOnce)
{
    const auto& c = GetParam();
    FakeReaper::hasTake = c.hasTake;
    FakeReaper::takeName = c.take;
    FakeReaper::trackName = c.track;

    RawVst2Plugin plugin (FakeReaper::callback);
    ASSERT_NE (plugin.getEffect(), nullptr);

    prepare (plugin);
    EXPECT_EQ (savedInstanceName (plugin), c.nameWhenPrepared);

    FakeReaper::trackName = "Drums";
    FakeReaper::takeName = c.hasTake ? "Chorus" : "";
    prepare (plugin);
    EXPECT_EQ (savedInstanceName (plugin), c.nameAfterRenaming);
}

INSTANTIATE_TEST_SUITE_P (Reaper, ReaperNames, ::testing::ValuesIn (nameCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (ReaperHost, FirstStateCallNamesAnUnpreparedInstance)
{
    FakeReaper::trackName = "Vocals";
    RawVst2Plugin plugin (FakeReaper::callback);
    ASSERT_NE (plugin.getEffect(), nullptr);

    EXPECT_EQ (savedInstanceName (plugin), "NVQ Quelmont \"Vocals\" (1)");
}

//==============================================================================
// Request 8: 0xBEEF for parameters with steps (the choice and switch parameters).
struct StepsCase { Vst2::VstIntPtr index; Vst2::VstIntPtr answer; };

class ReaperHasSteps : public ReaperHost,
                       public ::testing::WithParamInterface<StepsCase> {};

TEST_P (ReaperHasSteps, AnswersBeefForSteppedParameters)
{
    RawVst2Plugin plugin (FakeReaper::callback);
    ASSERT_NE (plugin.getEffect(), nullptr);
    EXPECT_EQ (plugin.dispatch (vstHost::effVendorSpecific, 8, GetParam().index), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P (Reaper, ReaperHasSteps, ::testing::Values (
    StepsCase { 0, 0 },         // Threshold
    StepsCase { 1, 0 },         // Peak Crest
    StepsCase { 3, 0 },         // Ratio
    StepsCase { 9, 0 },         // Dry Wet
    StepsCase { 10, 0xBEEF },   // Dry Mix Mode
    StepsCase { 12, 0 },        // SC HP Freq
    StepsCase { 13, 0xBEEF },   // SC HP Slope
    StepsCase { 14, 0 },        // SC Stereo Diff
    StepsCase { 15, 0xBEEF },   // Delta
    StepsCase { 16, 0xBEEF },   // Bypass
    StepsCase { 17, 0xBEEF },   // Quality
    StepsCase { 18, 0xBEEF },   // Mode
    StepsCase { 19, 0xBEEF },   // GR Disp Scale
    StepsCase { 20, 0xBEEF },   // GR Disp Mode
    StepsCase { 21, 0 },        // no such parameter
    StepsCase { -1, 0 }));

//==============================================================================
// Request 27: the text becomes the parameter's normalised position in "%f" form.
struct TextCase { Vst2::VstIntPtr index; const char* text; const char* result; };

class ReaperTextToPosition : public ReaperHost,
                             public ::testing::WithParamInterface<TextCase> {};

TEST_P (ReaperTextToPosition, WritesThePositionIntoTheText)
{
    const auto& c = GetParam();
    RawVst2Plugin plugin (FakeReaper::callback);
    ASSERT_NE (plugin.getEffect(), nullptr);

    // The request may use 256 bytes; the sentinel after them must stay.
    char buffer[300];
    std::memset (buffer, '#', sizeof (buffer));
    std::strcpy (buffer, c.text);

    // Under a decimal-comma locale, as hosts may run.
    DecimalCommaLocale german;
    EXPECT_EQ (plugin.dispatch (vstHost::effVendorSpecific, 27, c.index, buffer), 0xBEEF);
    EXPECT_STREQ (buffer, c.result);

    for (size_t i = 256; i < sizeof (buffer); ++i)
        ASSERT_EQ (buffer[i], '#') << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P (Reaper, ReaperTextToPosition, ::testing::Values (
    TextCase { 0, "-30", "0.600000" },    // threshold: 0 dB at position 0, -50 dB at 1
    TextCase { 9, "25", "0.750000" },     // dry/wet: 100 % at position 0, 0 % at 1
    TextCase { 18, "Sum", "0.400000" },   // mode, step 2 of 0 .. 5
    TextCase { 16, "On", "1.000000" },    // bypass
    TextCase { 0, "loud", "" },
    TextCase { 21, "1", "" }));

TEST_F (ReaperHost, OtherVendorRequestsAndCanDoAreAnsweredWithZero)
{
    RawVst2Plugin plugin (FakeReaper::callback);
    ASSERT_NE (plugin.getEffect(), nullptr);

    char text[] = "-30";
    EXPECT_EQ (plugin.dispatch (vstHost::effVendorSpecific, 9, 0, text), 0);
    EXPECT_STREQ (text, "-30");
    EXPECT_EQ (plugin.dispatch (vstHost::effVendorSpecific, 27, 0, nullptr), 0);

    char request[] = "somethingNew";
    EXPECT_EQ (plugin.dispatch (vstHost::effCanDo, 0, 0, request), 0);
}

//==============================================================================
TEST_F (ReaperHost, HostWithoutVstVersionGetsNoPlugin)
{
    FakeReaper::vstVersion = 0;
    RawVst2Plugin plugin (FakeReaper::callback);
    EXPECT_EQ (plugin.getEffect(), nullptr);
}

} // namespace
} // namespace quelmont::testing
