#pragma once

#include "WindowOverlay.h"

namespace quelmont
{

//==============================================================================
/**
    The settings page. For now the panel holding the values the editor fills in and
    reads back when it handles the page's action messages; `choose` is what a control
    of the page does: change its value and send the page's message for it.
*/
class SettingsOverlay : public WindowOverlay
{
public:
    struct Values
    {
        int sliderMode = 0, sensitivity = 100, incrementMode = 0;
        bool checkForUpdate = true;
        float scale = 1.0f;
        int latencySamples = 0;
        double sampleRate = 44100.0;
        bool highestQuality = false;
        int framerate = 25;
    };

    explicit SettingsOverlay (const juce::String& titleText) : WindowOverlay (titleText)
    {
        setSize (scaled (520), scaled (420));
    }

    void setValues (const Values& v)        { values = v; }
    const Values& getValues() const         { return values; }

    /** 1.25 when "125%" is on, else 1.5 when "150%" is on, else 1.0. */
    float getScale() const                  { return values.scale; }
    int getSensitivity() const              { return values.sensitivity; }
    /** On: the left button drags continuously. */
    bool getIncrementToggle() const         { return values.incrementMode == 0; }
    bool isLinearMode() const               { return values.sliderMode == 1; }
    int getFramerate() const                { return values.framerate; }
    bool isCheckForUpdate() const           { return values.checkForUpdate; }
    bool isHighestQuality() const           { return values.highestQuality; }

    /** The update status line; an empty error text means: show the stored state. */
    void updateStatusText (const juce::String& errorText)   { statusError = errorText; }
    const juce::String& getStatusError() const noexcept     { return statusError; }

    void choose (const Values& v, const juce::String& message)
    {
        values = v;
        sendActionMessage (message);
    }

private:
    Values values;
    juce::String statusError;
};

} // namespace quelmont
