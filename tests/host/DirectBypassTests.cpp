#include "HostedPlugin.h"

#include "processor/CorvanelTemplateAudioProcessor.h"

namespace quelmont::host
{
namespace
{

// The hosted VST3 never takes the bypassed block path: its wrapper calls
// processBlock whenever the processor names a bypass parameter of its own. So the
// processor is created here directly and driven as the wrapper of a format without
// such a parameter would drive it.
class BypassedBlocks : public HostTest {};

TEST_F (BypassedBlocks, DelayTheInputByTheReportedLatencyInEveryMode)
{
    const std::pair<double, int> rates[] { { 44100.0, 184 }, { 96000.0, 8 } };

    for (auto [rate, latency] : rates)
    {
        for (int mode = 0; mode < 6; ++mode)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, mode " + juce::String (mode));

            CorvanelTemplateAudioProcessor processor;
            processor.prepareToPlay (rate, 256);
            ASSERT_EQ (processor.getLatencySamples(), latency);

            auto* modeParameter = processor.getParameters()[18];
            modeParameter->setValueNotifyingHost ((float) mode / 5.0f);

            auto buffer = makeImpulse (2, latency + 300, 0.5f, 0.25f);
            juce::MidiBuffer midi;

            for (int start = 0; start < buffer.getNumSamples(); start += 256)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start,
                                                juce::jmin (256, buffer.getNumSamples() - start));
                processor.processBlockBypassed (block, midi);
            }

            // A bypassed plug-in passes the signal unchanged, only delayed; mode "Mono"
            // carries the left channel to both sides, as it does when active.
            const float expectedRight = mode == CorvanelTemplateAudioProcessor::modeMono ? 0.5f : 0.25f;

            for (int n = 0; n < buffer.getNumSamples(); ++n)
            {
                EXPECT_FLOAT_EQ (buffer.getSample (0, n), n == latency ? 0.5f : 0.0f) << "left, sample " << n;
                EXPECT_FLOAT_EQ (buffer.getSample (1, n), n == latency ? expectedRight : 0.0f) << "right, sample " << n;
            }
        }
    }
}

} // namespace
} // namespace quelmont::host
