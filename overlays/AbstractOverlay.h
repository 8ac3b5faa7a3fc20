#pragma once

#include "lookandfeel/LookAndFeelOverlay.h"
#include "lookandfeel/LookAndFeelOverlayButton.h"
#include "lookandfeel/LookAndFeelOverlayVariants.h"

namespace quelmont
{

//==============================================================================
/** The base of every panel shown over the editor or in a dialog window of its own.

    An overlay owns the looks of its children, knows the UI scale, reports the user's
    commands as action messages ("<overlay name>_<verb>") and asks its owner to close
    it with a change message, always in that order, so the owner handles a command
    while the overlay still exists. A cancel sends only the change message. An
    overlay never deletes itself or its window; its owner does. Message thread only.
*/
class AbstractOverlay : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeBroadcaster,
                        public juce::ActionBroadcaster
{
public:
    AbstractOverlay();
    ~AbstractOverlay() override;

    /** Takes a new UI scale, lays the overlay out again and repaints it; the current
        scale changes nothing. */
    virtual void setScale (float newScale);

    /** One engraved line: a half-transparent white copy one pixel lower, then the text
        in `colour` (or 0x55000000 without it), shortened with an ellipsis. */
    virtual void drawTextLine (juce::Graphics&, const juce::String& text, int x, int y, int width, int height,
                               bool bold, juce::Justification, bool useColour, juce::Colour colour, float fontHeight);

    /** Text wrapped at the width ("\n" starts a new line), engraved with a light copy one
        pixel lower; baselineY is the first line's baseline. */
    virtual void drawTextBlock (juce::Graphics&, const juce::String& text, int x, int baselineY,
                                int maximumLineWidth, juce::Colour colour);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    /** A design length at the overlay's scale: (int) (scale × (n + 0.5)). */
    int scaled (int n) const noexcept     { return (int) (scale * ((float) n + 0.5f)); }

    float getScale() const noexcept       { return scale; }

protected:
    LookAndFeelOverlay overlayLookAndFeel;          // push buttons, text fields, combo boxes
    LookAndFeelOverlayButton buttonLookAndFeel;     // text-only buttons
    LookAndFeelBigLabel bigLabelLookAndFeel;        // headlines
    LookAndFeelOverlaySymbol symbolLookAndFeel;     // buttons whose text is an icon glyph
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbstractOverlay)
};

} // namespace quelmont
