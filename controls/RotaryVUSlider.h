#pragma once

#include "BetterSlider.h"

namespace quelmont
{

//==============================================================================
/** A knob that also draws a level band, an arc between two normalised positions,
    over itself. Moving a band end repaints only the arc it swept. Message thread only. */
class RotaryVUSlider : public BetterSlider
{
public:
    RotaryVUSlider();

    /** Both ends clamped to 0..1 and ordered; equal stored ends change nothing. */
    void setLevelRange (float a, float b);
    float getLowerLevel() const noexcept        { return lowerLevel; }
    float getUpperLevel() const noexcept        { return upperLevel; }

    void setBandColour (juce::Colour);
    /** Reaches the band at its next rebuild. */
    void setBandThickness (float);

    const juce::Path& getBandPath() const noexcept  { return bandPath; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    juce::Rectangle<float> bandSquare() const;
    float innerProportion() const noexcept      { return 1.0f - bandThickness * 0.12f; }
    void rebuildBand();

    juce::Colour bandColour { 0xffff0000 };
    float bandThickness = 1.0f;
    float lowerLevel = 1.0f, upperLevel = 1.0f;
    float lastLowerLevel = 0.0f, lastUpperLevel = 0.0f;
    juce::Path bandPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryVUSlider)
};

} // namespace quelmont
