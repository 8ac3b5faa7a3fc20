#include "HostedPlugin.h"

namespace quelmont::host
{
namespace
{

// Below 70 kHz the signal path is oversampled and the dry path delayed to match.
struct RateCase { double sampleRate; int latency; };

const RateCase rateCases[] { { 44100.0, 184 }, { 48000.0, 184 }, { 88200.0, 8 }, { 96000.0, 8 }, { 192000.0, 8 } };

const char* const modeNames[] { "Mono", "Stereo", "Sum", "Diff", "Left", "Right" };

class HostedLatency : public HostTest {};

TEST_F (HostedLatency, ReportedAtEveryRate)
{
    for (auto c : rateCases)
    {
        auto plugin = createPlugin (c.sampleRate, 512);
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin, c.sampleRate, 512);
        EXPECT_EQ (plugin->getLatencySamples(), c.latency) << c.sampleRate;
        EXPECT_NEAR (plugin->getTailLengthSeconds(), c.latency / c.sampleRate, 1e-9) << c.sampleRate;
        plugin->releaseResources();
    }
}

// An impulse (0.5 left, 0.25 right, far below the threshold) comes out delayed by
// exactly the reported latency in both channels, whatever the channel mode, with the
// compressor running and with its bypass switched on.
TEST_F (HostedLatency, ImpulseDelayEqualsReportedLatencyInEveryMode)
{
    for (auto rate : { 44100.0, 96000.0 })
    {
        for (auto bypass : { "Off", "On" })
        {
            for (auto mode : modeNames)
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, bypass " + bypass + ", mode " + mode);

                auto plugin = createPlugin (rate, 256);
                ASSERT_NE (plugin, nullptr);
                prepare (*plugin, rate, 256);
                setParameterText (*plugin, "Mode", mode);
                setParameterText (*plugin, "Bypass", bypass);
                flushParameters (*plugin);

                const auto latency = plugin->getLatencySamples();
                auto buffer = makeImpulse (2, latency + 700, 0.5f, 0.25f);
                processInBlocks (*plugin, buffer, 256);

                for (int ch = 0; ch < 2; ++ch)
                {
                    EXPECT_EQ (peakIndex (buffer, ch), latency) << "channel " << ch;
                    EXPECT_GT (std::abs (buffer.getSample (ch, latency)), 0.2f) << "channel " << ch;
                }

                plugin->releaseResources();
            }
        }
    }
}

} // namespace
} // namespace quelmont::host
