#pragma once

#include "ScalableLookAndFeel.h"

namespace quelmont
{

//==============================================================================
/** The overlays' text buttons as engraved text without any plate, and their toggle
    buttons as text that darkens when on or under the mouse. Engraved: a white copy
    one pixel lower first, then the text. Disabled labels draw at half alpha.
*/
class LookAndFeelOverlayButton : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelOverlayButton();

    /** The buttons' font: SemiBold 14 at the current scale. */
    virtual juce::Font getBaseFont();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isButtonDown) override;
    /** The same look in every state: pressed, hovered, toggled or disabled. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isButtonDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

//==============================================================================
/** Large engraved headlines in 0xff111111, whatever the label's colours or state. */
class LookAndFeelBigLabel : public juce::ScalableLookAndFeel
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

} // namespace quelmont
