#include "EditorTestSupport.h"

using namespace quelmont::testing;
using WrapperType = juce::AudioProcessor::WrapperType;

namespace
{
    // The engine's latency: 184 samples below 70000 Hz, 8 above.
    constexpr int lowRateLatency = 184, highRateLatency = 8;
    constexpr int blockSize = 512;

    const juce::String restartHint (" Please restart playback to refresh DAW latency compensation.");

    struct LatencyCase
    {
        const char* name;
        WrapperType wrapper;
        bool takenWhilePlaying;     // VST2 and VST3 hosts
    };

    void PrintTo (const LatencyCase& c, std::ostream* os)    { *os << c.name; }

    /** Counts the latency changes the host is told about. */
    struct LatencyListener : public juce::AudioProcessorListener
    {
        explicit LatencyListener (juce::AudioProcessor& p) : processor (p)    { processor.addListener (this); }
        ~LatencyListener() override                                          { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyChanges;
        }

        juce::AudioProcessor& processor;
        int latencyChanges = 0;
    };

    /** The processor made as the given plug-in format's wrapper makes it. */
    class LatencyNotice : public EditorFixture,
                          public ::testing::WithParamInterface<LatencyCase>
    {
    protected:
        void SetUp() override
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (GetParam().wrapper);
            EditorFixture::SetUp();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            ASSERT_EQ (processor->wrapperType, GetParam().wrapper);
        }

        /** Played at 44.1 kHz and stopped, so the host uses the low-rate latency. */
        void playedAndStoppedAtLowRate()
        {
            processor->prepareToPlay (44100.0, blockSize);
            processor->releaseResources();
            ASSERT_EQ (processor->getPendingLatency(), lowRateLatency);
        }
    };
}

//==============================================================================
TEST_P (LatencyNotice, NewLatencyIsAnnouncedWithTheRestartHintOnlyWhereTheHostNeedsIt)
{
    auto& ed = openEditor();
    playedAndStoppedAtLowRate();
    processor->prepareToPlay (96000.0, blockSize);
    ASSERT_EQ (processor->getLatencySamples(), highRateLatency);

    LatencyListener host (*processor);
    ed.timerTick();

    auto* banner = ed.getInfoBanner();
    ASSERT_NE (banner, nullptr);

    const juce::String announced ("The plugin latency has been changed to 8 samples.");
    EXPECT_EQ (banner->getText(), GetParam().takenWhilePlaying ? announced : announced + restartHint);
    EXPECT_TRUE (banner->getAction().isEmpty());
    EXPECT_EQ (banner->getTimeout(), GetParam().takenWhilePlaying ? 2000 : 6000);

    // Yellow-green 0xADFF2F at half saturation: hue 83.7 degrees, full brightness,
    // so green stays 255, blue (the smallest) becomes 127.5 and red 204.7.
    const auto colour = banner->getColour();
    EXPECT_EQ (colour.getAlpha(), 255);
    EXPECT_NEAR (colour.getRed(), 205, 1);
    EXPECT_EQ (colour.getGreen(), 255);
    EXPECT_NEAR (colour.getBlue(), 128, 1);

    // A host that takes the latency while playing now uses the new one; the engine's
    // latency is still what the processor reports.
    EXPECT_EQ (processor->getLatencySamples(), highRateLatency);
    EXPECT_EQ (processor->getPendingLatency(), GetParam().takenWhilePlaying ? highRateLatency : lowRateLatency);
    EXPECT_EQ (host.latencyChanges > 0, GetParam().takenWhilePlaying);

    // The flag was taken: the next frame leaves the banner alone.
    ed.timerTick();
    EXPECT_EQ (ed.getInfoBanner(), banner);
}

TEST_P (LatencyNotice, LatencyBackToTheOneTheHostUsesClosesTheBanner)
{
    auto& ed = openEditor();
    playedAndStoppedAtLowRate();
    ed.showInfoBanner (0xFF000000, "earlier notice", {}, 0, false);

    // Changed and changed back before a frame saw it.
    processor->prepareToPlay (96000.0, blockSize);
    processor->prepareToPlay (44100.0, blockSize);
    ASSERT_EQ (processor->getLatencySamples(), lowRateLatency);

    LatencyListener host (*processor);
    ed.timerTick();

    EXPECT_EQ (ed.getInfoBanner(), nullptr);
    EXPECT_EQ (processor->getPendingLatency(), lowRateLatency);
    EXPECT_EQ (host.latencyChanges, 0);
}

TEST_P (LatencyNotice, UnchangedLatencyShowsNothing)
{
    auto& ed = openEditor();
    playedAndStoppedAtLowRate();
    ed.showInfoBanner (0xFF000000, "earlier notice", {}, 0, false);

    processor->prepareToPlay (44100.0, blockSize);
    ed.timerTick();

    ASSERT_NE (ed.getInfoBanner(), nullptr);
    EXPECT_EQ (ed.getInfoBanner()->getText(), "earlier notice");
}

INSTANTIATE_TEST_SUITE_P (Wrappers, LatencyNotice,
    ::testing::Values (LatencyCase { "VST3",       juce::AudioProcessor::wrapperType_VST3,       true },
                       LatencyCase { "VST2",       juce::AudioProcessor::wrapperType_VST,        true },
                       LatencyCase { "Standalone", juce::AudioProcessor::wrapperType_Standalone, false },
                       LatencyCase { "AU",         juce::AudioProcessor::wrapperType_AudioUnit,  false }),
    [] (const auto& c) { return std::string (c.param.name); });
