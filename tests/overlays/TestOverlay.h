#pragma once

#include "overlays/WindowOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace quelmont::testing
{

//==============================================================================
/** A dialog overlay as the real ones are built: a name field read by the owner,
    an OK button that reports "testOverlay_ok" and asks to close, and a Cancel
    button that only asks to close. */
class TestOverlay : public WindowOverlay
{
public:
    TestOverlay() : WindowOverlay ("Rename instance")
    {
        for (auto* b : { &ok, &cancel })
        {
            b->setLookAndFeel (&overlayLookAndFeel);
            b->addListener (this);
            addAndMakeVisible (*b);
        }

        setSize (scaled (420), scaled (200));
    }

    ~TestOverlay() override
    {
        for (auto* b : { &ok, &cancel })
            b->setLookAndFeel (nullptr);
    }

    /** As the real dialogs do: resized to the panel at the new scale. */
    void setScale (float newScale) override
    {
        WindowOverlay::setScale (newScale);
        setSize (scaled (420), scaled (200));
    }

    void resized() override
    {
        WindowOverlay::resized();
        ++layouts;
        overlayLookAndFeel.scale = scale;
        ok.setBounds (contentX, scaled (150), scaled (80), scaled (24));
        cancel.setBounds (contentX + scaled (100), scaled (150), scaled (80), scaled (24));
    }

    void buttonClicked (juce::Button* b) override
    {
        if (b == &ok)
            sendActionMessage ("testOverlay_ok");

        sendChangeMessage();
    }

    // what the owner may read while it handles the action message
    juce::String typedName { "Drums bus" };

    juce::TextButton ok { "OK" }, cancel { "Cancel" };
    int layouts = 0;

    // the protected parts, for checking
    using WindowOverlay::buttonLookAndFeel;
    using WindowOverlay::clickInsetX;
    using WindowOverlay::contentWidth;
    using WindowOverlay::margin;
    using WindowOverlay::panelHeight;
    using WindowOverlay::panelWidth;
    using WindowOverlay::shadowSize;
    using WindowOverlay::symbolLookAndFeel;
};

} // namespace quelmont::testing
