/*
 * Checks the product look-and-feel by drawing real JUCE widgets through a recording context and
 * asserting on the recorded image, glyph and path calls, on the pixels, or on the look-and-feel's
 * returned sizes and colours. The helpers decode the same embedded PNGs the look-and-feel draws
 * and test whether a drawn image is a view into one of them. Parameterised suites cover colours,
 * scales and button states, and each row carries its expected numbers. Fixtures build a JUCE GUI
 * initialiser before any look-and-feel is constructed.
 */
#include "RecordingContext.h"

#include "lookandfeel/LookAndFeelCustom.h"
#include "lookandfeel/SharedFonts.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

using quelmont::SharedFonts;
using quelmont::testing::DrawCall;
using quelmont::testing::record;

namespace
{
    // Pairs an embedded resource's bytes with its size so one ternary can pick between plates
    // before decoding.
    struct Png { const char* data; int size; };

    // Decodes through the same loader the look-and-feel uses, so the plate it returns can be
    // compared by memory with the images the look-and-feel drew.
    juce::Image decoded (Png png)      { return juce::ScalableLookAndFeel::loadEmbeddedImage (png.data, png.size); }

    // True when part's first pixel lies inside full's pixel buffer, so part is a clipped view of
    // full rather than a copy. This holds only if the loader hands back the same buffer the
    // look-and-feel drew from.
    bool sharesPixels (const juce::Image& part, const juce::Image& full)
    {
        const juce::Image::BitmapData p (part, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData f (full, juce::Image::BitmapData::readOnly);
        // The buffer spans lineStride times height bytes from f.data; any start address inside
        // that range counts.
        return p.data >= f.data && p.data < f.data + f.lineStride * f.height;
    }

    // Declared before custom, so JUCE's GUI setup is built before the look-and-feel and torn down
    // after it.
    class ProductLook : public ::testing::Test
    {
    protected:
        const juce::ScopedJuceInitialiser_GUI juce;
        quelmont::LookAndFeelCustom custom;
    };
}

//==============================================================================
namespace
{
    // A colour id paired with the ARGB value the look-and-feel must report for it.
    struct ColourCase { int id; juce::uint32 argb; };
    class ProductColours : public ::testing::TestWithParam<ColourCase> {};
}

// The hex id is streamed on failure so the failing row can be identified.
TEST_P (ProductColours, TableRowsAreApplied)
{
    const quelmont::LookAndFeelCustom lf;
    EXPECT_EQ (lf.findColour (GetParam().id).getARGB(), GetParam().argb) << std::hex << GetParam().id;
}

// Each row is checked on its own; a transparent expected value such as 0x00000000 must match
// exactly, alpha included.
INSTANTIATE_TEST_SUITE_P (TellingRows, ProductColours, ::testing::Values (
    ColourCase { 0x1000100, 0xffffffff }, ColourCase { 0x1000103, 0xffffffff }, ColourCase { 0x1006501, 0xffffffff },
    ColourCase { 0x1000200, 0xffe0e0e0 }, ColourCase { 0x1000202, 0xffaaaaaa }, ColourCase { 0x1000207, 0x38000000 },
    ColourCase { 0x1000281, 0xffffffff }, ColourCase { 0x1000282, 0x00000000 }, ColourCase { 0x1000601, 0x66ffffff },
    ColourCase { 0x1000700, 0xff151515 }, ColourCase { 0x1000c00, 0xb2808080 }, ColourCase { 0x1001200, 0x00000000 },
    ColourCase { 0x1001c10, 0x4c000000 }, ColourCase { 0x1005700, 0xff777777 }, ColourCase { 0x1000850, 0xff000000 }));

//==============================================================================
namespace
{
    // plate holds the expected source plate's width and height for the scale, and cap is the width
    // of each unstretched end.
    struct PlateCase { float scale; juce::Rectangle<int> plate; int cap; };
    // Prints only the scale in gtest's failure and parameter output.
    void PrintTo (const PlateCase& c, std::ostream* os)    { *os << c.scale; }
    class ButtonPlates : public ::testing::TestWithParam<PlateCase> {};
}

// A 100×40 button is drawn as three slices: left cap, stretched middle and right cap. At 1.25, for
// example, the plate is 70×33 with 13-pixel caps, so the slices land at (0,0,13,33), (13,0,74,33)
// and (87,0,13,33). The middle slice comes from the 44-pixel centre of the plate.
TEST_P (ButtonPlates, VariantAndCapsFollowTheScale)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    quelmont::LookAndFeelCustom lf;
    lf.scale = GetParam().scale;
    juce::TextButton button ("Peak");
    button.setSize (100, 40);

    const auto context = record (120, 60, [&] (juce::Graphics& g) { lf.drawButtonBackground (g, button, {}, false, false); });
    const auto images = context.callsOf (DrawCall::Kind::image);
    const auto cap = GetParam().cap;

    // Exactly three image calls are required before indexing them.
    ASSERT_EQ (images.size(), 3u);
    EXPECT_EQ (images[0].bounds(), juce::Rectangle<int> (0, 0, cap, GetParam().plate.getHeight()).toFloat());
    EXPECT_EQ (images[1].bounds(), juce::Rectangle<int> (cap, 0, 100 - 2 * cap, GetParam().plate.getHeight()).toFloat());
    // Checks the source width of the middle slice, not where it lands: the plate width minus both
    // caps.
    EXPECT_EQ (images[1].image.getWidth(), GetParam().plate.getWidth() - 2 * cap);
    EXPECT_EQ (images[2].bounds(), juce::Rectangle<int> (100 - cap, 0, cap, GetParam().plate.getHeight()).toFloat());
}

// The row for 1.1 expects the same 56×26 plate and 10-pixel caps as 1.0. The name generator turns
// each scale into a test name, giving Percent100, Percent110, Percent125 and Percent150.
INSTANTIATE_TEST_SUITE_P (Scales, ButtonPlates, ::testing::Values (
    PlateCase { 1.0f, { 56, 26 }, 10 }, PlateCase { 1.1f, { 56, 26 }, 10 },
    PlateCase { 1.25f, { 70, 33 }, 13 }, PlateCase { 1.5f, { 84, 39 }, 15 }),
    [] (const auto& p) { return "Percent" + std::to_string (juce::roundToInt (p.param.scale * 100.0f)); });

// The 68×26 field at 1.25 keeps 13-pixel caps. Its middle 68 − 26 = 42 columns are stretched over
// 100 − 26 = 74 pixels starting at x = 13.
TEST_F (ProductLook, ComboBoxAt125StretchesTheTextFieldWithThirteenPixelCaps)
{
    custom.scale = 1.25f;
    juce::ComboBox box;
    box.setSize (100, 26);

    const auto context = record (120, 40, [&] (juce::Graphics& g) { custom.drawComboBox (g, 100, 26, false, 0, 0, 0, 0, box); });
    const auto field = decoded ({ BinaryData::touch_display_background_125_png, BinaryData::touch_display_background_125_pngSize });
    const auto images = context.callsOf (DrawCall::Kind::image);

    // Guards the arithmetic below: if the resource changes size, the expected 42-wide source area
    // no longer follows.
    ASSERT_EQ (field.getBounds(), juce::Rectangle<int> (68, 26));
    ASSERT_EQ (images.size(), 3u);
    // Locates the middle image inside the decoded field by pointer offset, which only works if it
    // is a clipped view of that same buffer.
    EXPECT_EQ (quelmont::testing::sourceAreaWithin (images[1].image, field), juce::Rectangle<int> (13, 0, 42, 26));
    EXPECT_EQ (images[1].bounds(), juce::Rectangle<float> (13.0f, 0.0f, 74.0f, 26.0f));
}

//==============================================================================
namespace
{
    struct ToggleCase
    {
        const char* name;
        bool on, enabled;
        // Opacity expected on every plate slice: 1 when enabled, 0.3 when disabled.
        float plateOpacity;
        float textAlpha;   // of the white text
        // Selects LookAndFeelBigButton instead of LookAndFeelCustom, which draws from the
        // big_button plates.
        bool bigLook;
    };

    // Rows print as their name, which the instantiation also uses as the test name.
    void PrintTo (const ToggleCase& c, std::ostream* os)    { *os << c.name; }
    class ToggleLooks : public ::testing::TestWithParam<ToggleCase> {};
}

TEST_P (ToggleLooks, PlateAndTextFollowStateAndEnablement)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto& c = GetParam();
    quelmont::LookAndFeelCustom custom;
    quelmont::LookAndFeelBigButton big;
    // Both looks are built every time and only the chosen one draws.
    juce::LookAndFeel& lf = c.bigLook ? static_cast<juce::LookAndFeel&> (big) : custom;

    juce::ToggleButton toggle ("Stereo");
    toggle.setSize (80, 49);
    toggle.setToggleState (c.on, juce::dontSendNotification);
    toggle.setEnabled (c.enabled);

    const auto context = record (100, 60, [&] (juce::Graphics& g) { lf.drawToggleButton (g, toggle, false, false); });

    using namespace BinaryData;
    // The plate follows the toggle state: the down plate when on and the up plate when off, from
    // the big or normal set.
    const auto expectedPlate = c.bigLook ? decoded (c.on ? Png { big_button_down_100_png, big_button_down_100_pngSize }
                                                         : Png { big_button_up_100_png, big_button_up_100_pngSize })
                                         : decoded (c.on ? Png { button_down_100_png, button_down_100_pngSize }
                                                         : Png { button_up_100_png, button_up_100_pngSize });

    const auto images = context.callsOf (DrawCall::Kind::image);
    ASSERT_EQ (images.size(), 3u);

    for (auto& image : images)
    {
        // Every slice, whatever its place, must come from the expected plate's pixels and carry
        // the row's opacity.
        EXPECT_TRUE (sharesPixels (image.image, expectedPlate));
        EXPECT_NEAR (image.fill.getOpacity(), c.plateOpacity, 0.005f);
    }

    const auto glyphs = context.callsOf (DrawCall::Kind::glyph);
    ASSERT_EQ (glyphs.size(), 6u);   // "Stereo"

    for (auto& glyph : glyphs)
    {
        // The colour must be white once alpha is ignored; the alpha alone carries the state. For
        // example, disabled-off is 0.6 × 0.3 = 0.18.
        EXPECT_EQ (glyph.colour().withAlpha (1.0f), juce::Colours::white);
        EXPECT_NEAR (glyph.colour().getFloatAlpha(), c.textAlpha, 0.005f);
        // Compared by typeface pointer, so the glyph must use the shared semi-bold instance
        // itself.
        EXPECT_EQ (glyph.font.getTypefacePtr(), SharedFonts::getSemiBoldTypeface());
        EXPECT_FLOAT_EQ (glyph.font.getHeight(), 12.5f);
    }
}

// 0x99 / 255 = 0.6
INSTANTIATE_TEST_SUITE_P (States, ToggleLooks, ::testing::Values (
    ToggleCase { "Off", false, true, 1.0f, 0.6f, false },
    ToggleCase { "On", true, true, 1.0f, 1.0f, false },
    ToggleCase { "DisabledOff", false, false, 0.3f, 0.18f, false },
    ToggleCase { "DisabledOn", true, false, 0.3f, 0.3f, false },
    ToggleCase { "BigOff", false, true, 1.0f, 0.6f, true },
    ToggleCase { "BigOn", true, true, 1.0f, 1.0f, true },
    ToggleCase { "BigDisabledOn", true, false, 0.3f, 0.3f, true }),
    [] (const auto& p) { return std::string (p.param.name); });

// Same rules as the toggle rows, applied to a TextButton. Up text is 0.6 alpha and down text is 1,
// and disabled multiplies both the plate and the text by 0.3.
TEST_F (ProductLook, ButtonTextIsDimUntilPressedAndDisabledAtThreeTenths)
{
    struct Case { bool down, enabled; float plateOpacity, textAlpha; };
    // Each case is down, enabled, plate opacity and text alpha. For example, {false, false}
    // expects a 0.3 plate and text at 0.6 × 0.3 = 0.18.
    const Case cases[] = { { false, true, 1.0f, 0.6f }, { true, true, 1.0f, 1.0f },
                           { false, false, 0.3f, 0.18f }, { true, false, 0.3f, 0.3f } };

    for (const auto& c : cases)
    {
        juce::TextButton button ("Peak");
        button.setSize (70, 26);
        button.setEnabled (c.enabled);

        const auto context = record (80, 40, [&] (juce::Graphics& g)
        {
            custom.drawButtonBackground (g, button, {}, false, c.down);
            custom.drawButtonText (g, button, false, c.down);
        });

        // Chooses the plate from the down flag only; enablement changes opacity, not which plate
        // is drawn.
        const auto expectedPlate = decoded (c.down ? Png { BinaryData::button_down_100_png, BinaryData::button_down_100_pngSize }
                                                   : Png { BinaryData::button_up_100_png, BinaryData::button_up_100_pngSize });

        for (auto& image : context.callsOf (DrawCall::Kind::image))
        {
            EXPECT_TRUE (sharesPixels (image.image, expectedPlate)) << c.down;
            EXPECT_NEAR (image.fill.getOpacity(), c.plateOpacity, 0.005f);
        }

        const auto glyphs = context.callsOf (DrawCall::Kind::glyph);
        // Four glyphs, one per letter of "Peak".
        ASSERT_EQ (glyphs.size(), 4u);

        for (auto& glyph : glyphs)
            EXPECT_NEAR (glyph.colour().getFloatAlpha(), c.textAlpha, 0.005f) << c.down << c.enabled;
    }
}

// Checks the result in pixels rather than in the recorded opacity: the disabled plate's centre
// alpha must be about 0.3, or about 76 out of 255, within 0.01.
TEST_F (ProductLook, DisabledPlateShowsAtThreeTenthsInPixels)
{
    juce::TextButton enabled ("Peak"), disabled ("Peak");
    enabled.setSize (70, 26);
    disabled.setSize (70, 26);
    disabled.setEnabled (false);

    const auto full = record (70, 26, [&] (juce::Graphics& g) { custom.drawButtonBackground (g, enabled, {}, false, false); });
    const auto dim = record (70, 26, [&] (juce::Graphics& g) { custom.drawButtonBackground (g, disabled, {}, false, false); });

    // a pixel in the middle of the plate, which is opaque
    const auto a = full.canvas.getPixelAt (35, 13);
    // Both recordings render into their own cleared 70×26 canvas, so the two pixels differ only by
    // enablement.
    const auto b = dim.canvas.getPixelAt (35, 13);
    ASSERT_EQ (a.getAlpha(), 255);
    EXPECT_NEAR (b.getFloatAlpha(), 0.3f, 0.01f);
}

//==============================================================================
TEST_F (ProductLook, EditableAndPlainLabelsDiffer)
{
    // Runs the same checks enabled and disabled; disabling halves every alpha through b.
    for (const auto enabled : { true, false })
    {
        juce::Label editable ({}, "Ratio"), plain ({}, "Ratio");
        editable.setEditable (false, true);
        editable.setSize (60, 21);
        plain.setSize (60, 21);
        editable.setEnabled (enabled);
        plain.setEnabled (enabled);
        // b is the expected text alpha: 1 enabled, 0.5 disabled.
        const auto b = enabled ? 1.0f : 0.5f;

        const auto onField = record (80, 30, [&] (juce::Graphics& g) { custom.drawLabel (g, editable); });
        // An editable label draws a three-image field behind five glyphs of 14-point regular text.
        EXPECT_EQ (onField.callsOf (DrawCall::Kind::image).size(), 3u);
        const auto fieldGlyphs = onField.callsOf (DrawCall::Kind::glyph);
        ASSERT_EQ (fieldGlyphs.size(), 5u);

        for (auto& glyph : fieldGlyphs)
        {
            EXPECT_FLOAT_EQ (glyph.font.getHeight(), 14.0f);
            EXPECT_EQ (glyph.font.getTypefacePtr(), SharedFonts::getRegularTypeface());
            EXPECT_NEAR (glyph.colour().getFloatAlpha(), b, 0.005f);
        }

        const auto engraved = record (80, 30, [&] (juce::Graphics& g) { custom.drawLabel (g, plain); });
        EXPECT_TRUE (engraved.callsOf (DrawCall::Kind::image).empty());
        const auto glyphs = engraved.callsOf (DrawCall::Kind::glyph);
        // A plain label draws no field but draws the text twice: a black copy at half alpha first,
        // then the white text.
        ASSERT_EQ (glyphs.size(), 10u);   // shadow, then text

        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            // The first five glyphs are the shadow copy of "Ratio".
            const auto shadow = i < 5;
            EXPECT_FLOAT_EQ (glyphs[i].font.getHeight(), 12.5f);
            EXPECT_EQ (glyphs[i].colour().withAlpha (1.0f), shadow ? juce::Colours::black : juce::Colours::white);
            EXPECT_NEAR (glyphs[i].colour().getFloatAlpha(), shadow ? 0.5f * b : b, 0.005f);
        }
    }
}

//==============================================================================
TEST_F (ProductLook, PopupMenuItemSizes)
{
    // For separators (true) the height comes from the standard height: 20 and 0 both give 10, and
    // 25 gives 12. The width stays 50.
    int width = 0, height = 0;
    custom.getIdealPopupMenuItemSize ({}, true, 20, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 10);
    custom.getIdealPopupMenuItemSize ({}, true, 0, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 10);
    custom.getIdealPopupMenuItemSize ({}, true, 25, width, height);
    EXPECT_EQ (height, 12);

    // items: height round (14 s x 1.5); width the text rounded up plus twice that
    struct Case { float scale; int height; };

    // Heights are round(14 × scale × 1.5). For example, 1.25 gives 26.25, which rounds to 26, and
    // 1.5 gives 31.5, which rounds to 32.
    for (const auto c : { Case { 1.0f, 21 }, Case { 1.25f, 26 }, Case { 1.5f, 32 } })
    {
        custom.scale = c.scale;
        custom.getIdealPopupMenuItemSize ("Copy state", false, 20, width, height);
        EXPECT_EQ (height, c.height) << c.scale;

        // Measures the text with the shared regular typeface at 14 points times the scale, as the
        // look-and-feel is expected to.
        const auto textWidth = SharedFonts::getRegularTypeface()->getStringWidth ("Copy state") * 14.0f * c.scale;
        // The width is the measured text rounded up plus one item height on each side, e.g.
        // ceil(text) + 42 at 1.0.
        EXPECT_EQ (width, (int) std::ceil (textWidth) + 2 * c.height) << c.scale;
    }
}

// Fonts differing in name, height and style must all resolve to the same shared regular typeface
// pointer.
TEST_F (ProductLook, EveryFontWithoutATypefaceGetsTheRegularOpenSans)
{
    const juce::Font fonts[] = { juce::Font ("Arial", 12.0f, juce::Font::bold), juce::Font (20.0f),
                                 juce::Font (juce::Font::getDefaultMonospacedFontName(), 9.0f, juce::Font::italic) };

    for (const auto& font : fonts)
        EXPECT_EQ (custom.getTypefaceForFont (font), SharedFonts::getRegularTypeface());

    juce::Label label;
    // The look must give no drop shadower for a component.
    EXPECT_EQ (custom.createDropShadowerForComponent (label), nullptr);
}

TEST_F (ProductLook, SliderTextBoxIsSizedAndColouredFromTheSlider)
{
    // At 1.25 the box is sized from 50.5 × 20.5 truncated to int, and its font is 14 × 1.25 =
    // 17.5.
    custom.scale = 1.25f;
    juce::Slider rotary (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
    rotary.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff123456));
    bar.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff204060));

    const std::unique_ptr<juce::Label> box (custom.createSliderTextBox (rotary));
    EXPECT_EQ (box->getWidth(), 63);    // (int) (50.5 x 1.25)
    EXPECT_EQ (box->getHeight(), 25);   // (int) (20.5 x 1.25)
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 17.5f);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
    // The label's own text stays white, while the editor text takes the slider's
    // textBoxTextColourId.
    EXPECT_EQ (box->findColour (juce::TextEditor::textColourId).getARGB(), 0xff123456u);

    const std::unique_ptr<juce::Label> barBox (custom.createSliderTextBox (bar));
    EXPECT_TRUE (barBox->findColour (juce::Label::backgroundColourId).isTransparent());
    // For a linear bar, the label background is transparent and the editor background is the
    // slider's colour at 0.7 of its alpha.
    EXPECT_EQ (barBox->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff204060).withMultipliedAlpha (0.7f));
}

// Finds the knob's grip as the gradient-filled path whose first stop is 0x84101010 and counts its
// sub-paths, one per tooth. Both looks must give the same counts at each scale.
TEST_F (ProductLook, RotarySlidersUseTheKnobPainterAtTheLooksScale)
{
    // 90 wide at 1.5 is a small knob (60 at 1.0): 43 grip teeth; at 1.0 it is the largest, 83
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    quelmont::LookAndFeelSmallSlider small;

    // Both looks are driven through the LookAndFeelCustom pointer with the same slider and the
    // same scales.
    for (auto* lf : { static_cast<quelmont::LookAndFeelCustom*> (&custom), static_cast<quelmont::LookAndFeelCustom*> (&small) })
        for (const auto& [s, teeth] : { std::pair (1.5f, 43), std::pair (1.0f, 83) })
        {
            lf->scale = s;
            const auto context = record (100, 100, [&] (juce::Graphics& g) { lf->drawRotarySlider (g, 0, 0, 90, 90, 0.0f, 0.0f, 1.0f, slider); });

            // Stays −1 if no path matches, so a missing grip fails rather than counting zero
            // teeth.
            int subPaths = -1;

            for (auto& call : context.callsOf (DrawCall::Kind::path))
                if (call.fill.isGradient() && call.fill.gradient->getColour (0).getARGB() == 0x84101010)
                {
                    // A later matching path would overwrite an earlier count; only the last match
                    // is compared.
                    subPaths = 0;

                    for (juce::Path::Iterator i (call.path); i.next();)
                        subPaths += i.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
                }

            EXPECT_EQ (subPaths, teeth) << s;
        }
}
