#pragma once

#include "AbstractOverlay.h"

namespace quelmont
{

//==============================================================================
/** One area of the editor with its help key and the side its help bubble goes to
    (-1 automatic, 0 below, 1 left, 2 above, 3 right, 4 below the centre line). */
struct HelpZone
{
    juce::Rectangle<int> bounds;
    juce::String key;
    int side = -1;
    int reserved = 0;       // kept for the editors, never read
};

class DynamicHelpOverlay;

//==============================================================================
/**
    The speech bubble of the help layer: a window of its own, on top of everything,
    that clicks and keys pass through. It shows a title and a text next to a zone of
    the editor and points at it, moved or flipped to stay on the screen.

    Its window belongs to the window that the editor's windows belong to (see
    WindowOwner). It is translucent around the bubble, for the soft shadow. Where the
    desktop cannot show that (X11 without a compositing manager shows it black), the
    bubble is drawn opaque with a thin rim in the shadow's tone and its window is cut
    to that shape. Which of the two is decided each time the bubble shows.
*/
class DynamicHelpTip : public juce::Component
{
public:
    explicit DynamicHelpTip (DynamicHelpOverlay& owner);
    ~DynamicHelpTip() override;

    /** Where a bubble of the given body size goes, in the layer's coordinates, and
        how far it was moved to stay on the displays (screen rectangles). */
    struct Placement
    {
        juce::Rectangle<int> bounds;
        juce::Point<int> shift;
    };

    static Placement place (juce::Rectangle<int> zone, int side, int width, int height, float scale,
                            juce::Point<int> layerOnScreen, juce::Rectangle<int> topLevel,
                            const juce::Array<juce::Rectangle<int>>& displays);

    /** The side of an automatic zone: the outer side near the left and right edges
        of the top-level window, else above in its upper half and below otherwise. */
    static int chooseSide (juce::Rectangle<int> zone, juce::Rectangle<int> topLevel);

    /** The bubble's body in the layer's coordinates, for the current entry and the
        connected displays; lays the text field out inside the tip. */
    juce::Rectangle<int> computeBounds();

    /** Takes the entry to show and sizes the text field for it. */
    void setEntry (const HelpZone&, const juce::String& title, const juce::String& text);
    void setScale (float);
    void setMaxWidth (int width) noexcept           { maxWidth = width; }

    const juce::String& getTitle() const noexcept   { return title; }
    const juce::String& getText() const noexcept    { return text; }
    int getTargetSide() const noexcept              { return targetSide; }
    juce::Point<int> getShift() const noexcept      { return shift; }
    int getMaxWidth() const noexcept                { return maxWidth; }
    const juce::TextEditor& getTextField() const    { return textField; }

    /** Whether the bubble is drawn with its translucent shadow, or opaque in a window
        cut to its shape. */
    bool isTranslucent() const noexcept             { return translucent; }

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void moved() override;
    void resized() override;

private:
    /** The outline of the body and its pointer, for a tip of the given size. */
    juce::Path createOutline (int width, int height) const;

    /** Cuts the window to the bubble and its rim while it is drawn opaque. */
    void updateWindowShape();

    DynamicHelpOverlay& owner;
    LfBubbleTextEditor bubbleLook;
    juce::TextEditor textField;
    juce::String title, text;
    int targetSide = -1;
    juce::Rectangle<int> target;
    juce::Point<int> shift;
    int maxWidth = 300;
    float scale = 1.0f;
    bool translucent = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpTip)
};

//==============================================================================
/**
    The transparent help layer over the whole editor. It knows the editor's help
    zones and looks every 100 ms where the mouse is: after it has rested over a zone
    for about 0.6 s (at once, right after another bubble went away) a bubble shows
    that zone's title and text from the embedded help documents. Moving to another
    zone switches the bubble at once; a click or the wheel hides it. Clicks pass
    through the layer to the controls below. Message thread only.
*/
class DynamicHelpOverlay : public AbstractOverlay,
                           public juce::Timer
{
public:
    DynamicHelpOverlay();
    ~DynamicHelpOverlay() override;

    //==== zones, rebuilt by the editor on every frame ==========================
    void addHelpZone (juce::Rectangle<int> bounds, const juce::String& key, int side, int reserved);
    void clearHelpZones();
    const std::vector<HelpZone>& getHelpZones() const       { return zones; }

    /** The title and text of a help key; both empty when no document has it. */
    struct Entry
    {
        juce::String title, text;
    };

    Entry findHelp (const juce::String& key) const;

    /** Shows the bubble for the hovered zone, if its key has help. */
    void showHelpFor();

    int getHoveredZone() const noexcept                     { return hoveredZone; }
    int getShownZone() const noexcept                       { return shownZone; }
    DynamicHelpTip& getTip() noexcept                       { return tip; }

    //==== overrides ============================================================
    void timerCallback() override;
    void resized() override;
    void setScale (float) override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    /** What the tick reads of the mouse and the window, once per tick. */
    struct Pointer
    {
        bool windowHasFocus = false;
        int clickCount = 0, wheelCount = 0;
        juce::Point<int> position;          // relative to the layer
        bool buttonDown = false;
    };

    virtual Pointer readPointer() const;

private:
    int findZoneAt (juce::Point<int>) const;
    void hideTip();

    std::unique_ptr<juce::XmlElement> productHelp, genericHelp;
    juce::var productHelpJson, genericHelpJson;
    std::vector<HelpZone> zones;
    DynamicHelpTip tip { *this };
    juce::Point<int> lastMousePosition { -1, -1 };
    int hoveredZone = -1, shownZone = -1;
    int dwellTicks = 5, idleTicks = 0;
    int lastClickCount = 0, lastWheelCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpOverlay)
};

} // namespace quelmont
