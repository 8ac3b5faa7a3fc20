#pragma once

#include "WindowOverlay.h"

namespace quelmont
{

//==============================================================================
/** Shows the state text to copy or mail. For now the panel holding the text only. */
class SharePresetOverlay : public WindowOverlay
{
public:
    explicit SharePresetOverlay (const juce::String& titleText) : WindowOverlay (titleText)
    {
        setSize (scaled (440), scaled (370));
    }

    void setStateText (const juce::String& text)        { stateText = text; }
    const juce::String& getStateText() const noexcept   { return stateText; }

private:
    juce::String stateText;
};

} // namespace quelmont
