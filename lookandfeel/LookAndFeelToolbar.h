#pragma once

#include "ScalableLookAndFeel.h"

namespace quelmont
{

//==============================================================================
/** The dark toolbar across the top of the editor: its button bodies and engraved
    texts, the preset box with its popup menu, text fields, labels, and the tooltips
    of the whole editor. A toggled button looks pressed. Message thread only.
*/
class LookAndFeelToolbar : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelToolbar();

    /** Regular 14, not scaled. */
    virtual juce::Font getBaseFont();

    /** The tip text centred in Regular 13 × scale, in lines of balanced length at most
        (int) (360.5 × scale) wide. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    /** A button body in three rounded layers shaded from `colour`: darker when down, and
        when disabled half as bright with a half-transparent rim. */
    void drawButtonShape (juce::Graphics&, float x, float y, float width, float height,
                          bool isDown, bool isEnabled, juce::Colour colour) const;

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isHighlighted, bool isDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Also makes this look's own popup-menu colour the box's, so the box's menu takes it. */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    /** Right of and below the mouse, moved back inside the parent area when it would reach out. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> position,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

protected:
    /** Text centred in a button of the given size, drawn twice: in `shadow` one pixel
        right of and below, then in `colour`; both moved right by `offsetX`. */
    static void drawEngravedText (juce::Graphics&, const juce::String& text, int width, int height,
                                  juce::Colour shadow, juce::Colour colour, int offsetX = 0);

    /** The A/B buttons: the letters A and B, (int) (5.5 × scale) either side of the centre,
        one in white and the other in half-transparent white; pressed only while held. */
    void drawStateLetters (juce::Graphics&, juce::ToggleButton&, bool isDown, bool emphasiseA);
};

//==============================================================================
/** Toolbar buttons whose text is one icon glyph; pressed only while held. */
class LookAndFeelToolbarSymbol : public LookAndFeelToolbar
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
};

//==============================================================================
/** The "State A" button: the letters A and B, A emphasised. */
class LookAndFeelToolbarAB : public LookAndFeelToolbar
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
};

//==============================================================================
/** The "State B" button: the letters A and B, B emphasised. */
class LookAndFeelToolbarBA : public LookAndFeelToolbar
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
};

} // namespace quelmont
