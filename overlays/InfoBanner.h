#pragma once

#include "AbstractOverlay.h"

namespace quelmont
{

//==============================================================================
/**
    A coloured strip with one line of text laid over the toolbar. A click on it sends
    its action message, or asks to be closed when it has none; with a time-out it
    asks to be closed when that has passed. For now drawn plainly; its close glyph
    and engraved text come with the other overlays.
*/
class InfoBanner : public AbstractOverlay,
                   private juce::Timer
{
public:
    InfoBanner (juce::uint32 argb, const juce::String& textToShow, const juce::String& actionMessage, int timeoutMs)
        : colour (argb), text (textToShow), action (actionMessage), timeout (timeoutMs)
    {
        setOpaque (true);

        if (timeoutMs != 0)
            startTimer (timeoutMs);
    }

    const juce::String& getText() const noexcept      { return text; }
    const juce::String& getAction() const noexcept    { return action; }
    juce::Colour getColour() const noexcept           { return colour; }
    int getTimeout() const noexcept                   { return timeout; }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (colour);
        g.setColour (juce::Colours::black);
        g.setFont (15.5f * scale);
        g.drawText (text, getLocalBounds().reduced (6, 3), juce::Justification::centredLeft, true);
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        if (action.isNotEmpty())
            sendActionMessage (action);
        else
            timerCallback();
    }

private:
    void timerCallback() override
    {
        stopTimer();
        sendChangeMessage();
    }

    juce::Colour colour;
    juce::String text, action;
    int timeout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoBanner)
};

} // namespace quelmont
