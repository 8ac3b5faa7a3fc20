#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/** The tick ruler around a knob: numTicks + 1 short ticks over the knob's 264-degree
    sweep, long marks at both ends and at the default position, each with a shadow.
    Ignores the mouse, so the knob under it gets every click. Message thread only.
*/
class RotaryRuler : public juce::Component
{
public:
    RotaryRuler();

    void setNumTicks (int count);
    int getNumTicks() const noexcept                { return numTicks; }

    /** The default's normalised position; 0 or less draws no default mark. */
    void setDefaultPosition (float position);
    float getDefaultPosition() const noexcept       { return defaultPosition; }

    /** Stores the factor and recomputes the tick square. */
    void setScale (float factor);

    /** The square the ticks are drawn in. */
    juce::Rectangle<float> getTickArea() const noexcept     { return area; }

    void resized() override;
    void paint (juce::Graphics&) override;

    static constexpr float startAngle = -132.0f, endAngle = 132.0f, angleRange = 264.0f;

private:
    float defaultPosition = -1.0f;
    int numTicks = 48;
    float scale = 1.0f;
    juce::Colour tickColour { 0xddffffff }, shadowColour { 0x55000000 };
    juce::Rectangle<float> area;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryRuler)
};

} // namespace quelmont
