#pragma once

#include "ScalableLookAndFeel.h"

namespace quelmont
{

//==============================================================================
/** The look of the product editor's controls: embedded PNG plates chosen by the UI
    scale, Open Sans text, a dark popup menu and the metallic knob. Disabled buttons
    and toggles draw at 0.3 opacity, disabled labels at half alpha.
*/
class LookAndFeelCustom : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelCustom();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isMouseOver, bool isButtonDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

protected:
    enum class Plate { buttonUp, buttonDown, bigButtonUp, bigButtonDown, textField };

    /** The plate for the current scale, three-sliced into (0, 0, width) at its own height. */
    void drawPlate (juce::Graphics&, Plate, int width, int height) const;

    /** A toggle's plate and text; the plates for off and on are given. */
    void drawToggleOnPlates (juce::Graphics&, juce::ToggleButton&, Plate off, Plate on) const;

    /** Text in the colour looked up on the label, its alpha halved when disabled. */
    static juce::Colour labelTextColour (const juce::Label&);
    static float disabledLabelAlpha (const juce::Component&);
};

//==============================================================================
/** Buttons on the text-field plate with a rounded outline, and bigger text. */
class LookAndFeelCustom3 : public LookAndFeelCustom
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

//==============================================================================
/** Text-only buttons and engraved SemiBold captions. */
class LookAndFeelNakedButton : public LookAndFeelCustom
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

//==============================================================================
/** The small knobs: the painter already picks their size class from the knob's width. */
class LookAndFeelSmallSlider : public LookAndFeelCustom
{
};

//==============================================================================
/** Toggles on the big-button plates. */
class LookAndFeelBigButton : public LookAndFeelCustom
{
public:
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;
};

} // namespace quelmont
