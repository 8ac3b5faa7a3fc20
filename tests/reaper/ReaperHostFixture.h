#pragma once

#include "FakeReaper.h"
#include "../common/FreshHome.h"
#include "../common/VstHostNumbers.h"
#include "../vst2/RawVst2Plugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quelmont::testing
{

/** The built VST2 library in a fake REAPER with a fresh HOME. */
class ReaperHost : public FreshHome
{
protected:
    void SetUp() override
    {
        FreshHome::SetUp();
        FakeReaper::reset();
    }

    /** Prepares the plug-in as REAPER does before playing. */
    static void prepare (const RawVst2Plugin& plugin)
    {
        plugin.dispatch (vstHost::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        plugin.dispatch (vstHost::effSetBlockSize, 0, 512);
        plugin.dispatch (vstHost::effMainsChanged, 0, 1);
    }

    /** The instance name, as the plug-in's saved state carries it. */
    static juce::String savedInstanceName (const RawVst2Plugin& plugin)
    {
        void* data = nullptr;
        const auto size = plugin.dispatch (vstHost::effGetChunk, 0, 0, &data);
        const auto state = juce::AudioProcessor::getXmlFromBinary (data, (int) size);

        if (state == nullptr || state->getChildByName ("param") == nullptr)
            return "(no state)";

        return state->getChildByName ("param")->getStringAttribute ("instance");
    }
};

} // namespace quelmont::testing
