#pragma once

#include "ProductFacts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace quelmont::host
{

//==============================================================================
// What the host holds of the plug-in's parameters, against what the plug-in holds.

/** Each product parameter's value as the host holds it. */
std::vector<float> hostValues (juce::AudioPluginInstance&);

/** Whether the host holds every product parameter at the plug-in's own value, which
    the plug-in's saved state gives as text. */
::testing::AssertionResult hostShowsOwnValues (juce::AudioPluginInstance&);

//==============================================================================
/** The host chooses a program through the wrapper's program parameter, as a host's
    preset list does. */
void chooseProgramFromHost (juce::AudioPluginInstance&, int index);

/** Whether the host shows this program as the current one (its program parameter
    names it) with the program's values. */
::testing::AssertionResult hostShowsProgram (juce::AudioPluginInstance&, const FactoryProgram&);

//==============================================================================
/** The last value the host heard for each product parameter, from the plug-in or from
    reading the plug-in's values again. The plug-in may tell the host from its own
    message thread, so the record is locked. */
class HeardValues : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HeardValues (juce::AudioPluginInstance&);
    ~HeardValues() override;

    void clear();

    /** Whether every product parameter whose host value differs from the one before
        was heard at that new value. */
    ::testing::AssertionResult heardEveryChangeSince (const std::vector<float>& before) const;

private:
    void parameterValueChanged (int index, float value) override;
    void parameterGestureChanged (int, bool) override {}

    juce::AudioPluginInstance& plugin;
    mutable std::mutex lock;
    std::vector<std::optional<float>> heard;
};

} // namespace quelmont::host
