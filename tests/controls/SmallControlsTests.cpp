/*
 * Tests three small controls. A RotaryVUSlider attached to the threshold parameter is checked for
 * how setLevelRange orders and clamps the ends of its band, which areas it repaints and the
 * pie-shaped path it fills. A ComboSlider filled with the slope parameter's items is driven with
 * synthetic drags, wheel steps and clicks. LEDComponent is compared pixel by pixel with its
 * embedded image strip at three scales, and is checked to draw nothing when hidden or at another
 * scale.
 */
#include "ControlTestSupport.h"
#include "RecordingContext.h"

#include "controls/ComboSlider.h"
#include "controls/LEDComponent.h"
#include "controls/RotaryVUSlider.h"
#include "lookandfeel/ScalableLookAndFeel.h"
#include "params/ProductParameters.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

using namespace quelmont::testing;
namespace qp = quelmont::params;

//==============================================================================
namespace
{
    class LevelBand : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 50, 20);
            knob.attachParameterFromList (*manager, qp::thresholdIndex);
            knob.setBandThickness (0.45f);
            // With a 20-pixel text box below, 80 x 100 leaves an 80 x 80 square for the knob,
            // centred at 40, 40.
            knob.setBounds (0, 0, 80, 100);    // an 80-pixel square above the text box
        }

        const juce::ScopedJuceInitialiser_GUI gui;
        // The manager is declared before the knob, so it is built first and destroyed after the
        // knob that is attached to it.
        std::unique_ptr<qp::ParamManager> manager = qp::createParamManager();
        quelmont::RotaryVUSlider knob;
    };
}

TEST_F (LevelBand, EndsAreClampedAndOrdered)
{
    // Reversed ends are swapped, and out-of-range ends are clamped to 0..1.
    knob.setLevelRange (0.8f, 0.2f);
    EXPECT_EQ (knob.getLowerLevel(), 0.2f);
    EXPECT_EQ (knob.getUpperLevel(), 0.8f);
    knob.setLevelRange (-1.0f, 2.0f);
    EXPECT_EQ (knob.getLowerLevel(), 0.0f);
    EXPECT_EQ (knob.getUpperLevel(), 1.0f);
}

TEST_F (LevelBand, RepaintsOnlyTheSweptArcAndNothingForTheSameEnds)
{
    knob.setLevelRange (0.2f, 0.8f);
    RepaintProbe probe (knob);
    probe.areas.clear();

    // Identical ends repaint nothing.
    knob.setLevelRange (0.2f, 0.8f);
    EXPECT_TRUE (probe.areas.empty());

    // The upper end moves from 0.8 to 0.9: both angles lie right of 12 o'clock, in
    // the upper right quarter and below it, never left of the centre line.
    knob.setLevelRange (0.2f, 0.9f);
    // One rectangle covers just the swept arc: it lies within the right half and no lower than the
    // knob square.
    ASSERT_EQ (probe.areas.size(), 1u);
    EXPECT_GE (probe.areas[0].getX(), 40);
    EXPECT_LE (probe.areas[0].getRight(), 80);
    EXPECT_LE (probe.areas[0].getBottom(), 80);
}

TEST_F (LevelBand, BandIsAPieSegmentBetweenTheEndAngles)
{
    knob.setLevelRange (0.0f, 0.5f);
    // From -132 degrees to straight up: its bounds reach the left edge and the top.
    const auto bounds = knob.getBandPath().getBounds();
    // The band starts at -132 degrees, past 9 o'clock, so the full 40-pixel radius reaches x = 0;
    // it ends straight up, at the top and on the centre line.
    EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), 40.0f, 0.01f);
}

TEST_F (LevelBand, IsDrawnOverTheKnobOnlyWhileTheEndsDiffer)
{
    knob.setBandColour (juce::Colour (0xccffffff));
    auto bandFills = [&]
    {
        RecordingContext context (80, 100);
        juce::Graphics g (context);
        knob.paintOverChildren (g);
        int n = 0;

        // The band is found by its exact fill colour among the recorded path fills.
        for (auto& c : context.callsOf (DrawCall::Kind::path))
            n += c.colour() == juce::Colour (0xccffffff) ? 1 : 0;

        return n;
    };

    EXPECT_EQ (bandFills(), 0);       // both ends at 1.0 from construction
    knob.setLevelRange (0.3f, 0.6f);
    EXPECT_EQ (bandFills(), 1);
}

//==============================================================================
namespace
{
    /** The slope selector with the slope parameter's four items. */
    class SlopeSelector : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            auto& slope = manager->getAt (qp::keyHPSlopeIndex);

            // ComboBox item IDs must be non-zero, so each parameter index i gets the ID i + 1.
            for (int i = 0; i <= slope.getMaximumInt(); ++i)
                box.addItem (slope.getTextForValue (i), i + 1);

            box.setSelectedItemIndex (0, juce::dontSendNotification);
            box.setBounds (0, 0, 80, 21);
            box.setVisible (true);
        }

        // The first child is taken as the box's text label; the wheel tests send their events from
        // it.
        juce::Component* textLabel()        { return box.getChildComponent (0); }

        const juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<qp::ParamManager> manager = qp::createParamManager();
        quelmont::ComboSlider box;
        SyntheticMouse mouse { box };
    };
}

TEST_F (SlopeSelector, VerticalDragStepsOneItemPerFiftyOnePixels)
{
    mouse.down ({ 40, 10 });
    // A drag must go more than 50 pixels from the anchor to step one item; dragging downwards
    // selects the next item.
    mouse.drag ({ 40, 60 });          // 50 pixels: nothing
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    mouse.drag ({ 40, 61 });
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    // The anchor moves to where the last step happened, row 61, so 112 is again 51 pixels on.
    mouse.drag ({ 40, 112 });         // 51 more from the new anchor
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    mouse.drag ({ 40, 112 - 51 });
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    // Releasing after a drag opens no list.
    mouse.up ({ 40, 61 });
    EXPECT_FALSE (box.isPopupActive());
}

TEST_F (SlopeSelector, LastItemStaysOnFurtherDragsAndWheelDown)
{
    box.setSelectedItemIndex (3, juce::dontSendNotification);
    mouse.down ({ 40, 10 });
    mouse.drag ({ 40, 100 });
    mouse.up ({ 40, 100 });
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    // Index 3 is the last of the four items; neither drags nor wheel steps go past it.
    mouse.wheel (-0.1171875f, {}, false, false, textLabel());
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
}

TEST_F (SlopeSelector, WheelFromTheTextStepsUpToThePreviousItemAndIgnoresItsOwnEvents)
{
    box.setSelectedItemIndex (2, juce::dontSendNotification);
    // From the text label, a positive wheel delta selects the previous item and a negative one the
    // next. A reversed wheel flips this, while smooth wheels and events not sent from a child
    // change nothing.
    mouse.wheel (0.1171875f, {}, false, false, textLabel());
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    mouse.wheel (-0.1171875f, {}, false, false, textLabel());
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    mouse.wheel (0.1171875f, {}, false, true, textLabel());     // reversed
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    mouse.wheel (0.1171875f, {}, true, false, textLabel());     // smooth
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    mouse.wheel (0.1171875f);                                   // not from a child
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
}

TEST_F (SlopeSelector, PlainClickOpensTheListOnRelease)
{
    // The list opens on release, not on press.
    mouse.down ({ 40, 10 });
    EXPECT_FALSE (box.isPopupActive());
    mouse.up ({ 40, 10 });
    EXPECT_TRUE (box.isPopupActive());
    box.hidePopup();
}

TEST_F (SlopeSelector, AltClickSelectsTheDefaultItemAndOpensNothing)
{
    box.setSelectedItemIndex (3, juce::dontSendNotification);
    // An alt-click jumps to item 0 without opening the list.
    mouse.click ({ 40, 10 }, altLeft);
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    EXPECT_FALSE (box.isPopupActive());

    // The next plain click opens the list again.
    mouse.click ({ 40, 10 });
    EXPECT_TRUE (box.isPopupActive());
    box.hidePopup();
}

TEST_F (SlopeSelector, DisabledBoxIgnoresDragsAndTheWheel)
{
    box.setSelectedItemIndex (1, juce::dontSendNotification);
    // While the box is disabled, neither drags nor the label's wheel change the selection.
    box.setEnabled (false);
    mouse.down ({ 40, 10 });
    mouse.drag ({ 40, 100 });
    mouse.up ({ 40, 100 });
    mouse.wheel (0.1171875f, {}, false, false, textLabel());
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
}

//==============================================================================
namespace
{
    // data and size locate an embedded PNG strip; cell is the edge length, in pixels, of one
    // square cell.
    struct LedCase { float scale; const char* data; int size; int cell; };
    void PrintTo (const LedCase& c, std::ostream* os)   { *os << c.scale; }
    class Led : public ::testing::TestWithParam<LedCase> {};

    /** source over destination at the given opacity, per channel, premultiplied. */
    juce::PixelARGB over (juce::PixelARGB dst, juce::PixelARGB src, float opacity)
    {
        // Premultiplied source-over, per channel: out = s x opacity + d x (1 - sa x opacity /
        // 255). With opacity 0.5, sa = 255, s = 200 and d = 100, this gives 100 + 50 = 150.
        auto blend = [&] (int d, int s, int sa) { return juce::roundToInt (s * opacity + d * (1.0f - sa * opacity / 255.0f)); };
        const auto sa = (int) src.getAlpha();
        juce::PixelARGB p;
        p.setARGB ((juce::uint8) blend (dst.getAlpha(), sa, sa), (juce::uint8) blend (dst.getRed(), src.getRed(), sa),
                   (juce::uint8) blend (dst.getGreen(), src.getGreen(), sa), (juce::uint8) blend (dst.getBlue(), src.getBlue(), sa));
        return p;
    }

    juce::PixelARGB pixel (const juce::Image& image, int x, int y)
    {
        const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
        // Reads the pixel in place as PixelARGB, which is why the strip is converted to ARGB
        // first.
        return *reinterpret_cast<const juce::PixelARGB*> (d.getPixelPointer (x, y));
    }
}

TEST_P (Led, DrawsTheUnlitCellAndTheLitCellAtItsBrightness)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto& c = GetParam();
    const auto strip = juce::ScalableLookAndFeel::loadEmbeddedImage (c.data, c.size).convertedToFormat (juce::Image::ARGB);
    ASSERT_EQ (strip.getWidth(), c.cell);
    // The strip holds six cells stacked vertically.
    ASSERT_EQ (strip.getHeight(), c.cell * 6);

    quelmont::LEDComponent led;
    led.setScale (c.scale);
    led.setKind (1);
    led.setBounds (0, 0, c.cell, c.cell);
    led.setVisible (true);

    const int x = c.cell / 2, y = c.cell / 2;
    const auto unlit = pixel (strip, x, y);
    // The centre of the first cell gives the unlit colour; the centre of the third cell gives the
    // lit one.
    const auto lit = pixel (strip, x, 2 * c.cell + y);

    for (auto brightness : { 0.01f, 0.5f, 1.0f })
    {
        led.setBrightness (brightness);
        const auto shown = pixel (snapshot (led), x, y);
        // At 0.01 only the unlit cell is expected. Above that, the lit cell is blended over the
        // unlit one at the given brightness, within 2 levels.
        const auto expected = brightness > 0.01f ? over (unlit, lit, brightness) : unlit;
        EXPECT_NEAR (shown.getRed(), expected.getRed(), 2) << brightness;
        EXPECT_NEAR (shown.getGreen(), expected.getGreen(), 2) << brightness;
        EXPECT_NEAR (shown.getAlpha(), expected.getAlpha(), 2) << brightness;
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, Led, ::testing::Values (
    LedCase { 1.0f, BinaryData::led100_png, BinaryData::led100_pngSize, 26 },
    LedCase { 1.25f, BinaryData::led125_png, BinaryData::led125_pngSize, 32 },
    LedCase { 1.5f, BinaryData::led150_png, BinaryData::led150_pngSize, 39 }));

TEST (LedScale, OtherScalesAndHiddenLampsDrawNothing)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    quelmont::LEDComponent led;
    led.setBounds (0, 0, 40, 40);
    led.setBrightness (1.0f);

    auto drawCalls = [&]
    {
        RecordingContext context (40, 40);
        juce::Graphics g (context);
        led.paintButton (g, false, false);
        return context.callsOf (DrawCall::Kind::image).size();
    };

    // A hidden LED draws no image; once visible it draws two. At scale 1.1, which is not one of 1,
    // 1.25 and 1.5, it draws none.
    EXPECT_EQ (drawCalls(), 0u);      // not visible
    led.setVisible (true);
    EXPECT_EQ (drawCalls(), 2u);
    led.setScale (1.1f);
    EXPECT_EQ (drawCalls(), 0u);
}
