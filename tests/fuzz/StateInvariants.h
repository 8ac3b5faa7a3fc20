#pragma once

#include "processor/CorvanelTemplateAudioProcessor.h"

#include <cmath>

namespace quelmont::testing
{

/** The most undo or redo steps in a row a restored history can hold: the ring keeps 255. */
constexpr int maximumHistorySteps = 255;

/** What a user does after a state came in, checked as it goes: undo until nothing is
    left, redo until nothing is left, save. Returns what went wrong, or an empty text. */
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

    return checkValues ("saved");
}

} // namespace quelmont::testing
