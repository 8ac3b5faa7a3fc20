#pragma once

#include "ScalableButton.h"

namespace quelmont
{

//==============================================================================
/** A lamp drawn from an embedded strip of square cells: cell 0 the unlit lamp, cell
    kind + 1 the lit one over it at the brightness as opacity. Draws only at exactly
    the scales 1.0, 1.25 and 1.5. Message thread only. */
class LEDComponent : public ScalableButton
{
public:
    LEDComponent();

    void setKind (int);
    int getKind() const noexcept                { return kind; }

    /** 0..1; a NaN always counts as a change. */
    void setBrightness (float);
    float getBrightness() const noexcept        { return brightness; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    int kind = 0;
    float brightness = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDComponent)
};

} // namespace quelmont
