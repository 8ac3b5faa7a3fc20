#pragma once

#include "AbstractOverlay.h"

namespace quelmont
{

//==============================================================================
/** A titled overlay on a light panel: the base of every dialog. The title names the
    dialog window, whose title bar shows it. A press outside the panel's click insets
    (both 0, so never on the panel) asks to close. Message thread only.
*/
class WindowOverlay : public AbstractOverlay
{
public:
    explicit WindowOverlay (const juce::String& title);

    const juce::String& getTitle() const noexcept     { return title; }

    /** Also gives the scale to the text-button and symbol looks, even when it is the
        current one; the overlay look takes it in each subclass's resized(). */
    void setScale (float newScale) override;

    /** Recomputes the layout metrics from the scale. Subclasses call it first. */
    void resized() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;

    /** The panel over the whole component with a shadow along its top edge. The title
        is not drawn here. */
    virtual void paintFrame (juce::Graphics&, const juce::String& title);

    /** The child that takes the keys whenever the dialog window has the focus, such as
        a name field; none by default. */
    virtual juce::Component* getDefaultFocusComponent();

protected:
    int panelWidth = 0, panelHeight = 0, shadowSize = 0;
    int clickInsetX = 0, clickInsetY = 0;
    int frameWidth = 0, frameHeight = 0, frameX = 0, frameY = 0;
    int margin = 0, contentWidth = 0, contentHeight = 0, contentX = 0, contentY = 0;
    juce::String title;
};

} // namespace quelmont
