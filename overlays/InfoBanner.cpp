/*
 * Paints the banner in its lightened colour with its text, lays out a close button drawn with a
 * symbol look-and-feel, and turns a release on the text, a click on the close button or the
 * time-out into an action message or a change message that asks for closing. requestClose stops
 * the timer first, so a time-out after a click never asks a second time.
 */
#include "InfoBanner.h"

#include "lookandfeel/SharedFonts.h"

namespace quelmont
{

namespace
{
    constexpr int closeGlyph = 0xf00d;

    /** Lengths given with their half already added: (int) (n × scale). */
    int atScale (float n, float scale) noexcept         { return (int) (n * scale); }
}

InfoBanner::InfoBanner (juce::uint32 argb, const juce::String& textToShow, const juce::String& actionMessage,
                        int timeoutMs)
    : colour (argb), text (textToShow), action (actionMessage), timeout (timeoutMs)
{
    setOpaque (true);

    closeButton.setButtonText (juce::String::charToString ((juce::juce_wchar) closeGlyph));
    // The destructor sets this back to nullptr, so the button never refers to the look-and-feel
    // afterwards.
    closeButton.setLookAndFeel (&symbolLookAndFeel);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);
    closeButton.toFront (false);

    if (timeoutMs != 0)
        startTimer (timeoutMs);
}

InfoBanner::~InfoBanner()
{
    closeButton.setLookAndFeel (nullptr);
}

juce::Colour InfoBanner::lightened (juce::Colour c)
{
    const auto towardsWhite = [] (juce::uint8 v)
    {
        // Each channel keeps a third of its distance below 255: 255 stays 255 and 0 ends near 170,
        // the cast truncating; the alpha is kept as it is.
        return (juce::uint8) (int) (255.0f - (255.0f - (float) v) * 0.33333334f);
    };

    return juce::Colour (towardsWhite (c.getRed()), towardsWhite (c.getGreen()), towardsWhite (c.getBlue()), c.getAlpha());
}

void InfoBanner::setScale (float newScale)
{
    AbstractOverlay::setScale (newScale);
    symbolLookAndFeel.scale = newScale;
    repaint();
}

void InfoBanner::paint (juce::Graphics& g)
{
    g.fillAll (lightened (colour));
    // The text box ends about 40 scaled pixels before the right edge, which leaves room for the
    // close button; its offset of 6, 3 is not scaled.
    drawTextLine (g, text, 6, 3, getWidth() - atScale (40.5f, scale), getHeight() - atScale (6.5f, scale),
                  false, juce::Justification::centredLeft, true, juce::Colour (0xff000000), 15.5f * scale);
}

void InfoBanner::resized()
{
    // Nothing is laid out while the button is not this banner's child.
    if (closeButton.getParentComponent() != this)
        return;

    const auto size = atScale (20.5f, scale), inset = atScale (3.5f, scale);
    // At scale 1 the size is 20 and the inset 3, so the button spans from width − 23 to width − 3
    // and leaves 3 pixels above and below.
    closeButton.setBounds (getWidth() - inset - size, inset, size, getHeight() - atScale (6.5f, scale));
}

void InfoBanner::mouseUp (const juce::MouseEvent& e)
{
    // closeAreaWidth is not scaled; a release inside it does nothing here, so releasing the mouse
    // on the close button never also sends the action.
    if (juce::roundToInt (e.position.x) >= getWidth() - closeAreaWidth)
        return;

    if (action.isNotEmpty())
        sendActionMessage (action);
    else
        requestClose();
}

void InfoBanner::buttonClicked (juce::Button* b)
{
    // A click while the banner slides in or out is not meant for it.
    if (juce::Desktop::getInstance().getAnimator().isAnimating())
        return;

    if (b == &closeButton)
        requestClose();
}

void InfoBanner::timerCallback()
{
    requestClose();
}

void InfoBanner::requestClose()
{
    // The timer is stopped so that a pending time-out cannot send a second change message.
    stopTimer();
    sendChangeMessage();
}

} // namespace quelmont
