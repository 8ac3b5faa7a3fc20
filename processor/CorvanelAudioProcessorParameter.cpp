/*
 * Presents one entry of the state controller's parameter table to the host. Every query looks the
 * parameter up again by its index through the processor's parameter manager, and converts between
 * the host's normalised positions and the parameter's own values and texts. A host write is handed
 * to the processor's hostSetValue rather than set here, so the processor decides how the change
 * travels on.
 */
#include "CorvanelAudioProcessor.h"

namespace quelmont
{

using Adapter = CorvanelAudioProcessor::CorvanelAudioProcessorParameter;

Adapter::CorvanelAudioProcessorParameter (CorvanelAudioProcessor& owner, int indexInTable)
    : processor (owner), index (indexInTable)
{
}

// Looked up on every call rather than kept, so each query sees the table as the controller holds
// it now.
const params::Parameter& Adapter::parameter() const
{
    return processor.controller.getParamManager().getAt (index);
}

float Adapter::getValue() const                  { return parameter().getNormalisedValue(); }
void Adapter::setValue (float newValue)          { processor.hostSetValue (index, newValue); }
float Adapter::getDefaultValue() const           { return parameter().valueToNormalised (parameter().getDefaultValue()); }
juce::String Adapter::getName (int) const        { return parameter().getName(); }
juce::String Adapter::getLabel() const           { return parameter().getUnit(); }
int Adapter::getNumSteps() const                 { return parameter().getNumSteps(); }
// Any parameter that reports steps counts as discrete, and one with exactly two steps counts as a
// switch.
bool Adapter::isDiscrete() const                 { return getNumSteps() != 0; }
bool Adapter::isBoolean() const                  { return getNumSteps() == 2; }

juce::String Adapter::getText (float normalisedValue, int) const
{
    return parameter().getTextForNormalised (normalisedValue);
}

float Adapter::getValueForText (const juce::String& text) const
{
    float position = 0.0f;

    // Hosts take the result as a position: text that does not parse keeps the value.
    if (parameter().getNormalisedForText (text, position))
        return position;

    return getValue();
}

bool Adapter::isOrientationInverted() const      { return (parameter().getFlags() & params::ParameterFlags::inverted) != 0; }
bool Adapter::isAutomatable() const              { return (parameter().getFlags() & params::ParameterFlags::notAutomatable) == 0; }
bool Adapter::isMetaParameter() const            { return (parameter().getFlags() & params::ParameterFlags::meta) != 0; }
juce::String Adapter::getCurrentValueAsText() const   { return parameter().getValueText(); }

// A continuous parameter gives an empty list. A stepped one gives one text per integer from its
// minimum to its maximum; for example, minimum 0 and maximum 3 give four entries.
juce::StringArray Adapter::getAllValueStrings() const
{
    juce::StringArray texts;
    const auto& p = parameter();

    if (p.getNumSteps() != 0)
        for (auto v = p.getMinimumInt(); v <= p.getMaximumInt(); ++v)
            texts.add (p.getTextForValue ((double) v));

    return texts;
}

} // namespace quelmont
