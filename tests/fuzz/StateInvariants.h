#pragma once

#include "processor/CorvanelTemplateAudioProcessor.h"

#include <cmath>
#include <limits>

namespace quelmont::testing
{

/** The most undo or redo steps in a row a restored history can hold: the ring keeps 255. */
constexpr int maximumHistorySteps = 255;

/** The bytes read as XML text the way a saved state's text is read, or nothing. */
inline std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return {};

    return CorvanelAudioProcessor::parseStateText (static_cast<const char*> (data), (int) size);
}

/** The XML text of a saved state, past its binary header. */
inline juce::String stateText (const juce::MemoryBlock& state)
{
    return state.getSize() > 8 ? juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 8)
                               : juce::String();
}

/** What a user does after a state came in, checked as it goes: undo until nothing is
    left, redo until nothing is left, save, and reopen and save again.
    Returns what went wrong, or an empty text. */
inline juce::String exerciseRestoredState (CorvanelTemplateAudioProcessor& processor)
{
    auto& controller = processor.getStateController();

    const auto checkValues = [&controller] (const char* when) -> juce::String
    {
        const juce::ScopedLock sl (controller.getLock());
        const auto& pm = controller.getParamManager();

        if (! juce::isPositiveAndBelow (pm.currentPreset, 20))
            return juce::String (when) + ": current preset " + juce::String (pm.currentPreset);

        for (int i = 0; i < pm.size(); ++i)
        {
            const auto& p = pm.getAt (i);
            const auto value = p.getValue();

            if (! std::isfinite (value) || value < p.getMinimum() || value > p.getMaximum())
                return juce::String (when) + ": parameter " + juce::String (i) + " = " + juce::String (value)
                     + " outside " + juce::String (p.getMinimum()) + ".." + juce::String (p.getMaximum());
        }

        return {};
    };

    if (auto fault = checkValues ("restored"); fault.isNotEmpty())
        return fault;

    for (const auto& [step, name] : { std::pair { &params::StateController::undo, "undo" },
                                      std::pair { &params::StateController::redo, "redo" } })
    {
        int count = 0;

        while ((controller.*step)())
        {
            if (++count > maximumHistorySteps)
                return juce::String (name) + ": more steps than the history holds";

            if (auto fault = checkValues (name); fault.isNotEmpty())
                return fault;
        }
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    if (saved.getSize() <= 8)
        return "saved state is empty";

    // A restore reads a value from its text before its number, so the first reopen may
    // round a value to what its text shows; from then on the state must stay as it is.
    juce::MemoryBlock reopened;

    for (int round = 0; round < 2; ++round)
    {
        processor.setStateInformation (saved.getData(), (int) saved.getSize());

        if (auto fault = checkValues ("reopened"); fault.isNotEmpty())
            return fault;

        processor.getStateInformation (reopened);

        if (round == 1 && reopened != saved)
            return "reopening a saved state changed it:\n" + stateText (saved) + "\n---\n" + stateText (reopened);

        saved = reopened;
    }

    return {};
}

} // namespace quelmont::testing
