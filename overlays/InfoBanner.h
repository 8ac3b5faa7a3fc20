#pragma once

#include "AbstractOverlay.h"

namespace quelmont
{

//==============================================================================
/**
    A coloured strip with one line of text that the editor lays over its toolbar. A
    release left of the close area sends the banner's action message (the banner
    stays), or asks to be closed when it has none; the close glyph at its right end,
    and the optional time-out, ask to be closed. The editor removes and deletes it.
    Message thread only.
*/
class InfoBanner : public AbstractOverlay,
                   private juce::Timer
{
public:
    /** The width at the right end, whatever the UI scale, where a release is no click
        on the text. */
    static constexpr int closeAreaWidth = 34;

    /** A time-out of 0 is none. */
    InfoBanner (juce::uint32 argb, const juce::String& textToShow, const juce::String& actionMessage, int timeoutMs);
    ~InfoBanner() override;

    const juce::String& getText() const noexcept      { return text; }
    const juce::String& getAction() const noexcept    { return action; }
    juce::Colour getColour() const noexcept           { return colour; }
    int getTimeout() const noexcept                   { return timeout; }

    /** The banner's colour two thirds of the way to white, as it is painted. */
    static juce::Colour lightened (juce::Colour);

    void setScale (float newScale) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;

    juce::ToggleButton closeButton;

private:
    void timerCallback() override;
    void requestClose();

    juce::Colour colour;
    juce::String text, action;
    int timeout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoBanner)
};

} // namespace quelmont
