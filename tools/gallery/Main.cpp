// Renders every look of the product's controls and overlays to PNG files at the three
// UI scales, for looking at them side by side. Message boxes and the dialog window
// are real windows, kept hidden, and the whole compressor editor runs on a processor
// that compresses a test signal; without an X display they are left out:
//   xvfb-run -a quelmont_gallery <output folder>

#include "EditorPlates.h"
#include "DialogPlates.h"
#include "OverlayPlates.h"
#include "SettingsPlates.h"
#include "../../tests/common/BareXServer.h"

#include "controls/ComboSlider.h"
#include "controls/LEDComponent.h"
#include "controls/ReductionMeter.h"
#include "controls/RotaryVUSlider.h"
#include "controls/SidechainDisplays.h"
#include "dsp/SidechainFilter.h"
#include "lookandfeel/IconFont.h"
#include "lookandfeel/KnobPainter.h"
#include "lookandfeel/LookAndFeelOverlayButton.h"
#include "lookandfeel/LookAndFeelCustom.h"
#include "lookandfeel/ScalableLookAndFeel.h"
#include "lookandfeel/SharedFonts.h"
#include "overlays/DynamicHelpOverlay.h"
#include "overlays/InfoBanner.h"

#include <BinaryData.h>

#include "params/ProductParameters.h"

#include <iostream>

namespace
{
    // Each plate is rendered once per scale. The file suffix comes from percent, so the names end
    // in 100, 125 and 150.
    const float scales[] = { 1.0f, 1.25f, 1.5f };

    // Rounds to a whole percentage: 1.25 gives 125.
    juce::String percent (float s)     { return juce::String (juce::roundToInt (s * 100.0f)); }

    // The old file is deleted first because a JUCE FileOutputStream writes at the end of an
    // existing file. The result is false if the stream did not open or the PNG could not be
    // written.
    bool save (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    /** A canvas with the editor's background behind it, as the product's controls sit on it. */
    juce::Image productCanvas (int width, int height, float s)
    {
        // The dark fill shows wherever the background image does not reach. The background is
        // drawn unscaled at the top-left, in its embedded size for the scale.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff202226));
        juce::ScalableLookAndFeel variants;
        variants.scale = s;
        // The three embedded backgrounds as data and size. forScale picks the one matching the
        // look's scale.
        const std::pair at100 (BinaryData::background_100_png, BinaryData::background_100_pngSize);
        const std::pair at125 (BinaryData::background_125_png, BinaryData::background_125_pngSize);
        const std::pair at150 (BinaryData::background_150_png, BinaryData::background_150_pngSize);
        const auto& png = variants.forScale (at100, at125, at150);
        g.drawImageAt (juce::ScalableLookAndFeel::loadEmbeddedImage (png.first, png.second), 0, 0);
        return image;
    }

    /** A small grey caption naming what is shown next to it. */
    void caption (juce::Graphics& g, const juce::String& text, int x, int y, int width)
    {
        g.setColour (juce::Colour (0xffe0c060));
        g.setFont (quelmont::SharedFonts::getRegularFont (11.0f));
        g.drawText (text, x, y, width, 14, juce::Justification::centredLeft, true);
    }

    /** Paints a component and its children with its top-left corner at (x, y). */
    void paintAt (juce::Graphics& g, juce::Component& c, int x, int y)
    {
        // The origin moves to (x, y) and is restored at scope end. Nothing is clipped here, so
        // whatever the component paints outside its bounds shows on the canvas.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ x, y });
        c.paintEntireComponent (g, true);
    }

    /** A button as its look draws it pressed or not, without a mouse to press it. */
    void paintButtonAt (juce::Graphics& g, juce::LookAndFeel& lf, juce::TextButton& b, bool down, int x, int y)
    {
        // Calls the look's drawing methods directly, never highlighted and pressed as down says.
        // This gives the pressed picture without a mouse event.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ x, y });
        lf.drawButtonBackground (g, b, b.findColour (juce::TextButton::buttonColourId), false, down);
        lf.drawButtonText (g, b, false, down);
    }

    // Scales a design size and rounds to nearest: 110 at 1.25 is 137.5, giving 138.
    int px (int n, float s)     { return (int) ((float) n * s + 0.5f); }

    //==============================================================================
    /** Knobs of each size class (design widths 60, 70, 80 and 96) at minimum, middle and maximum. */
    juce::Image knobs (float s)
    {
        // Rows are the four size classes and columns the three values. The cell is truncated, so
        // it is 137 at 1.25 where px would give 138.
        const int widths[] = { 60, 70, 80, 96 };
        const double values[] = { 0.0, 0.5, 1.0 };
        const auto cell = (int) (110 * s);
        auto image = productCanvas (cell * 3, cell * 4, s);
        juce::Graphics g (image);

        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // Each knob is centred in its cell. At scale 1 the 60-wide knob sits (110 − 60) /
                // 2 = 25 pixels in from the cell's left and top.
                const auto side = (int) (widths[row] * s + 0.5f);
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin ({ column * cell + (cell - side) / 2, row * cell + (cell - side) / 2 });
                quelmont::paintRotaryKnob (g, 0, 0, side, side, values[column], 0.0, 1.0, s);
            }

        // Captions are drawn after all the knobs, so they lie over them.
        for (int row = 0; row < 4; ++row)
            caption (g, juce::String (widths[row]) + " wide, class " + juce::String (row), 4, row * cell + 2, cell);

        return image;
    }

    /** One small and one large knob at their middle, magnified four times to show the rim,
        the serrated cap edge, the highlight and the noise. */
    juce::Image knobDetail (float s)
    {
        const int widths[] = { 60, 96 };
        // Two slots side by side, each four times the large knob's side. The small knob fills only
        // part of its slot.
        juce::Image image (juce::Image::ARGB, px (96, s) * 4 * 2, px (96, s) * 4, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff202226));

        for (int i = 0; i < 2; ++i)
        {
            const auto side = px (widths[i], s);
            juce::Image knob (juce::Image::ARGB, side, side, true);
            {
                juce::Graphics k (knob);
                quelmont::paintRotaryKnob (k, 0, 0, side, side, 0.3, 0.0, 1.0, s);
            }
            // Low resampling quality enlarges without smoothing, so each knob pixel becomes a
            // sharp 4 × 4 block.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            // Scales the whole knob image up fourfold into slot i, starting at i times the slot
            // width.
            g.drawImage (knob, i * px (96, s) * 4, 0, side * 4, side * 4, 0, 0, side, side);
        }

        return image;
    }

    //==============================================================================
    /** Buttons of the product looks: plain, pressed, toggled on and disabled. */
    juce::Image buttons (float s)
    {
        auto image = productCanvas (px (560, s), px (330, s), s);
        juce::Graphics g (image);
        quelmont::LookAndFeelCustom custom;
        quelmont::LookAndFeelCustom3 custom3;
        quelmont::LookAndFeelNakedButton naked;
        quelmont::LookAndFeelBigButton big;
        const auto column = px (110, s);

        struct Row { const char* name; juce::ScalableLookAndFeel* lf; };
        // Three text-button looks, each drawn as a caption and then a row of four button states.
        const Row rows[] = { { "Custom", &custom }, { "Custom3", &custom3 }, { "NakedButton", &naked } };
        int y = px (6, s);

        for (auto& row : rows)
        {
            row.lf->scale = s;
            caption (g, juce::String (row.name) + " text buttons: up, down, disabled up, disabled down", px (8, s), y, 500);
            y += 16;

            // State 0 is up, 1 down, 2 disabled up and 3 disabled down: the button is enabled
            // below 2 and down on odd states.
            for (int state = 0; state < 4; ++state)
            {
                juce::TextButton button ("Peak");
                button.setLookAndFeel (row.lf);
                button.setSize (px (70, s), px (26, s));
                button.setEnabled (state < 2);
                paintButtonAt (g, *row.lf, button, state % 2 == 1, px (8, s) + state * column, y);
                button.setLookAndFeel (nullptr);
            }

            // Moves past the button height and a 10-pixel gap to the next look's row.
            y += px (26, s) + px (10, s);
        }

        // custom keeps the scale set in the loop above; big only gets its scale here.
        custom.scale = big.scale = s;
        caption (g, "Custom toggles: off, on, disabled off, disabled on", px (8, s), y, 500);
        y += 16;

        for (int state = 0; state < 4; ++state)
        {
            juce::ToggleButton toggle ("Stereo");
            toggle.setLookAndFeel (&custom);
            toggle.setSize (px (70, s), px (26, s));
            // Toggles are painted through their own paint with the toggle state set; odd states
            // are on and the last two are disabled.
            toggle.setToggleState (state % 2 == 1, juce::dontSendNotification);
            toggle.setEnabled (state < 2);
            paintAt (g, toggle, px (8, s) + state * column, y);
            toggle.setLookAndFeel (nullptr);
        }

        y += px (26, s) + px (10, s);
        caption (g, "BigButton toggles: off, on, disabled off, disabled on", px (8, s), y, 500);
        y += 16;

        for (int state = 0; state < 4; ++state)
        {
            juce::ToggleButton toggle ("Delta listen");
            toggle.setLookAndFeel (&big);
            toggle.setSize (px (60, s), px (49, s));
            toggle.setToggleState (state % 2 == 1, juce::dontSendNotification);
            toggle.setEnabled (state < 2);
            paintAt (g, toggle, px (8, s) + state * column, y);
            toggle.setLookAndFeel (nullptr);
        }

        return image;
    }

    //==============================================================================
    /** Combo boxes, labels and value boxes of the product looks, and the popup menu. */
    juce::Image fields (float s)
    {
        auto image = productCanvas (px (560, s), px (330, s), s);
        juce::Graphics g (image);
        quelmont::LookAndFeelCustom custom;
        quelmont::LookAndFeelCustom3 custom3;
        quelmont::LookAndFeelNakedButton naked;
        // All three looks get the scale before any field is painted.
        custom.scale = custom3.scale = naked.scale = s;
        const auto column = px (130, s);
        int y = px (6, s);

        caption (g, "Custom combo boxes: 100 wide, 60 wide, disabled", px (8, s), y, 500);
        y += 16;
        // The third combo box repeats the first width but is disabled below.
        const int comboWidths[] = { 100, 60, 100 };

        for (int i = 0; i < 3; ++i)
        {
            juce::ComboBox box;
            box.setLookAndFeel (&custom);
            box.addItemList ({ "Stereo", "Mono", "Sum" }, 1);
            // Selects the first item so the box shows text rather than being empty.
            box.setSelectedItemIndex (0, juce::dontSendNotification);
            box.setSize (px (comboWidths[i], s), px (21, s));
            box.setEnabled (i < 2);
            paintAt (g, box, px (8, s) + i * column, y);
            box.setLookAndFeel (nullptr);
        }

        y += px (21, s) + px (12, s);

        struct LabelCase { const char* name; juce::LookAndFeel* lf; bool editable, enabled; };
        const LabelCase labels[] =
        {
            { "Custom editable", &custom, true, true },  { "Custom editable disabled", &custom, true, false },
            { "Custom plain", &custom, false, true },    { "Custom plain disabled", &custom, false, false },
            { "Custom3", &custom3, false, true },        { "Custom3 disabled", &custom3, false, false },
            { "NakedButton", &naked, false, true },      { "NakedButton disabled", &naked, false, false },
        };

        // Eight labels laid out in two rows of four. Each caption sits above its label, 16 pixels
        // higher.
        for (int i = 0; i < 8; ++i)
        {
            const auto x = px (8, s) + (i % 4) * column;
            caption (g, labels[i].name, x, y, column);
            juce::Label label ({}, "THRESHOLD");
            label.setLookAndFeel (labels[i].lf);
            label.setEditable (labels[i].editable);
            label.setJustificationType (juce::Justification::centred);
            label.setEnabled (labels[i].enabled);
            label.setSize (px (100, s), px (21, s));
            paintAt (g, label, x, y + 16);
            label.setLookAndFeel (nullptr);

            // After every fourth label, y moves past the label, its caption and a 10-pixel gap.
            if (i % 4 == 3)
                y += px (21, s) + 16 + px (10, s);
        }

        caption (g, "Value boxes: rotary slider with text box, linear bar", px (8, s), y, 500);
        y += 16;

        // The first slider is rotary with its text box below; the second is a linear bar with its
        // box on the left.
        for (int i = 0; i < 2; ++i)
        {
            juce::Slider slider (i == 0 ? juce::Slider::RotaryHorizontalVerticalDrag : juce::Slider::LinearBar,
                                 juce::Slider::TextBoxBelow);
            slider.setLookAndFeel (&custom);
            slider.setRange (-60.0, 0.0, 0.1);
            slider.setValue (-18.5, juce::dontSendNotification);
            slider.setTextValueSuffix (" dB");
            slider.setTextBoxStyle (i == 0 ? juce::Slider::TextBoxBelow : juce::Slider::TextBoxLeft, false,
                                    px (60, s), px (20, s));
            slider.setSize (px (80, s), i == 0 ? px (90, s) : px (20, s));
            paintAt (g, slider, px (8, s) + i * column, y);
            slider.setLookAndFeel (nullptr);
        }

        caption (g, "Popup menu background", px (8, s) + 2 * column, y, column);
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin ({ px (8, s) + 2 * column, y + 16 });
            // The clip keeps the menu background to the menu's 120 × 60 area.
            g.reduceClipRegion (0, 0, px (120, s), px (60, s));   // a menu window clips to itself
            custom.drawPopupMenuBackground (g, px (120, s), px (60, s));
            g.setColour (custom.findColour (juce::PopupMenu::textColourId));
            g.setFont (custom.getPopupMenuFont());
            g.drawText ("Copy state", px (10, s), px (6, s), px (100, s), px (20, s), juce::Justification::centredLeft);
        }

        return image;
    }

    //==============================================================================
    /** The icon glyphs the product draws, at three heights, on dark and light ground. */
    juce::Image icons (float s)
    {
        // Thirteen glyph code points, each labelled in hex above its column.
        const int codePoints[] = { 0xf060, 0xf061, 0xf062, 0xf063, 0xf128, 0xf013, 0xf004, 0xf27e,
                                   0xf0d8, 0xf0d7, 0xf00c, 0xf00d, 0xf12a };
        const float heights[] = { 13.0f, 16.0f, 20.0f };
        const auto cell = px (44, s);
        // A 20-pixel caption strip on top, then six rows of square cells.
        juce::Image image (juce::Image::ARGB, cell * 13, px (20, s) + cell * 6, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff202226));
        g.setColour (juce::Colour (0xffededed));
        // The lower three rows get a light ground.
        g.fillRect (0, px (20, s) + cell * 3, image.getWidth(), cell * 3);

        for (int i = 0; i < 13; ++i)
        {
            caption (g, juce::String::toHexString (codePoints[i]).toUpperCase(), i * cell + 4, 2, cell);

            for (int row = 0; row < 6; ++row)
            {
                const auto area = juce::Rectangle<int> (i * cell, px (20, s) + row * cell, cell, cell).toFloat().reduced (4.0f);
                // Rows 0–2 draw white glyphs on dark ground and rows 3–5 dark glyphs on light
                // ground. Each set cycles through the three heights, scaled.
                g.setColour (juce::Colour (row < 3 ? 0x22ffffffu : 0x22000000u));
                g.drawRect (area);   // the area the glyph is centred in
                g.setColour (row < 3 ? juce::Colours::white : juce::Colour (0xff111111));
                quelmont::drawIconGlyph (g, codePoints[i], heights[row % 3] * s, area);
            }
        }

        return image;
    }

    //==============================================================================
    /** The overlays' text buttons, toggles, labels and headlines on the overlay's light ground. */
    juce::Image overlays (float s)
    {
        juce::Image image (juce::Image::ARGB, px (520, s), px (300, s), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xffededed));
        quelmont::LookAndFeelOverlayButton look;
        quelmont::LookAndFeelBigLabel big;
        look.scale = big.scale = s;
        const auto column = px (125, s);
        int y = px (6, s);

        // Draws a note at the current y and moves y down 16 pixels, so each note sits just above
        // the row it describes.
        auto note = [&] (const juce::String& text)
        {
            g.setColour (juce::Colour (0xffa06000));
            g.setFont (quelmont::SharedFonts::getRegularFont (11.0f));
            g.drawText (text, px (8, s), y, 500, 14, juce::Justification::centredLeft);
            y += 16;
        };

        note ("Overlay text buttons: normal, hovered, pressed, disabled");

        for (int state = 0; state < 4; ++state)
        {
            juce::TextButton button ("Save");
            button.setLookAndFeel (&look);
            button.setSize (px (100, s), px (30, s));
            button.setEnabled (state != 3);
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin ({ px (8, s) + state * column, y });
            // State 1 is highlighted, 2 pressed and 3 disabled; state 0 is neither.
            look.drawButtonBackground (g, button, {}, state == 1, state == 2);
            look.drawButtonText (g, button, state == 1, state == 2);
            button.setLookAndFeel (nullptr);
        }

        y += px (30, s) + px (10, s);
        note ("Overlay toggles: off, off hovered, on, on disabled");

        for (int state = 0; state < 4; ++state)
        {
            juce::ToggleButton toggle ("Check for updates");
            toggle.setLookAndFeel (&look);
            toggle.setSize (px (120, s), px (24, s));
            // States 2 and 3 are on, state 1 is the only highlighted one, and state 3 is disabled.
            toggle.setToggleState (state >= 2, juce::dontSendNotification);
            toggle.setEnabled (state != 3);
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin ({ px (8, s) + state * column, y });
            look.drawToggleButton (g, toggle, state == 1, false);
            toggle.setLookAndFeel (nullptr);
        }

        y += px (24, s) + px (10, s);
        note ("Overlay labels: enabled, disabled, with border (top 4, left 6)");

        for (int state = 0; state < 3; ++state)
        {
            juce::Label label ({}, "Frame rate");
            label.setLookAndFeel (&look);
            label.setSize (px (120, s), px (24, s));
            label.setEnabled (state != 1);

            // The border's top is 4 and its left 6, matching the note.
            if (state == 2)
                label.setBorderSize ({ 4, 6, 0, 0 });

            paintAt (g, label, px (8, s) + state * column, y);
            label.setLookAndFeel (nullptr);
        }

        y += px (24, s) + px (10, s);
        note ("Headline labels: enabled, disabled");

        for (int state = 0; state < 2; ++state)
        {
            juce::Label label ({}, "Settings");
            label.setLookAndFeel (&big);
            label.setSize (px (200, s), px (40, s));
            label.setEnabled (state == 0);
            // Headline labels are 200 wide, so their columns are two spacings apart to keep them
            // from overlapping.
            paintAt (g, label, px (8, s) + state * 2 * column, y);
            label.setLookAndFeel (nullptr);
        }

        y += px (40, s) + px (10, s);
        note ("Check mark: drawn twice, light and one pixel lower first");
        // The check mark is drawn white one pixel lower first, then dark over it, so a light edge
        // shows below.
        const juce::Rectangle<float> box ((float) px (8, s), (float) y, (float) px (20, s), (float) px (20, s));
        g.setColour (juce::Colours::white);
        quelmont::drawIconGlyph (g, 0xf00c, 13.0f * s, box.translated (0.0f, 1.0f));
        g.setColour (juce::Colour (0xff111111));
        quelmont::drawIconGlyph (g, 0xf00c, 13.0f * s, box);
        return image;
    }

    //==============================================================================
    /** The product's knobs bound to their parameters, with rulers and value boxes, a
        level band, the value bars, the slope selector and the LEDs, at their editor sizes. */
    juce::Image controlKnobs (float s)
    {
        auto image = productCanvas (px (470, s), px (290, s), s);
        juce::Graphics g (image);
        quelmont::LookAndFeelCustom custom;
        quelmont::LookAndFeelSmallSlider small;
        custom.scale = small.scale = s;

        // A parameter manager of its own, tied to no processor. It supplies ranges, text and
        // default stops to the knobs.
        auto manager = quelmont::params::createParamManager();
        namespace qp = quelmont::params;

        // Only parameters with a non-empty default stop specification get increments set.
        for (int i = 0; i < qp::productParameterCount; ++i)
            if (const auto spec = qp::getDefaultStopSpecification (i); spec.isNotEmpty())
                manager->getAt (i).setIncrements (spec);

        struct Knob { const char* name; int index; bool big; double value; int ticks; bool marker; };
        const Knob knobs[] =
        {
            { "THRESHOLD (band 0.35-0.8)", qp::thresholdIndex, true, 0.25, 42, true },
            { "PEAK CREST", qp::peakCrestIndex, false, 0.5, 36, true },
            { "SOFT KNEE", qp::softKneeIndex, false, 0.0, 36, true },
            { "RATIO", qp::ratioIndex, true, 1.0, 42, true },
            { "ATTACK", qp::attackIndex, true, 0.6, 42, false },
        };

        // Big knobs are 70 × 91 and small ones 50 × 72 in design pixels.
        const auto wb = px (70, s), hb = px (91, s), ws = px (50, s), hs = px (72, s);
        int x = px (8, s);

        for (auto& k : knobs)
        {
            std::unique_ptr<quelmont::BetterSlider> knob;

            // Only THRESHOLD gets the level-band slider; the other knobs are plain BetterSliders.
            if (k.index == qp::thresholdIndex)
            {
                auto band = std::make_unique<quelmont::RotaryVUSlider>();
                band->setBandColour (juce::Colour (0xccffffff));
                band->setBandThickness (0.45f);
                knob = std::move (band);
            }
            else
            {
                knob = std::make_unique<quelmont::BetterSlider>();
            }

            // Big knobs use the custom look and small ones the small-slider look.
            knob->setLookAndFeel (k.big ? static_cast<juce::LookAndFeel*> (&custom) : &small);
            knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob->attachParameterFromList (*manager, k.index);
            knob->updateRulerVisibility();
            knob->getRuler().setNumTicks (k.ticks);

            // A default marker is added only where the case asks for one (all but ATTACK), at the
            // parameter's default normalised position.
            if (k.marker)
                knob->getRuler().setDefaultPosition ((float) quelmont::BetterSlider::getDefaultNormalisedAt (*manager, k.index));

            knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, px (k.big ? 56 : 50, s), px (21, s));
            knob->setScale (s);
            knob->setBounds (0, 0, k.big ? wb : ws, k.big ? hb : hs);
            knob->setValue (k.value, juce::dontSendNotification);

            // The level range is set only when the dynamic cast finds the band slider, so only
            // THRESHOLD shows a band.
            if (auto* band = dynamic_cast<quelmont::RotaryVUSlider*> (knob.get()))
                band->setLevelRange (0.35f, 0.8f);

            caption (g, k.name, x, px (6, s), px (88, s));
            // Small knobs sit 10 design pixels lower than the big ones.
            paintAt (g, *knob, x, px (24, s) + (k.big ? 0 : px (10, s)));
            knob->setLookAndFeel (nullptr);
            x += (k.big ? wb : ws) + px (20, s);
        }

        // Value bars with their boxes above, and the slope selector between them.
        int y = px (140, s);
        caption (g, "FREQ bar, SLOPE selector (3dB/oct), DIFF bar", px (8, s), y, 400);
        y += 18;

        // Pairs of parameter index and the value each bar is set to.
        const std::pair<int, double> bars[] = { { qp::keyHPFrequencyIndex, 0.4 }, { qp::keyStereoDiffIndex, 0.6 } };

        for (int i = 0; i < 2; ++i)
        {
            quelmont::BetterSlider bar;
            bar.setLookAndFeel (&custom);
            bar.setSliderStyle (juce::Slider::LinearBarVertical);
            bar.attachParameterFromList (*manager, bars[i].first);
            bar.setTextBoxStyle (juce::Slider::TextBoxAbove, false, px (50, s), px (21, s));
            bar.setScale (s);
            bar.setBounds (0, 0, px (65, s), px (23, s));
            bar.setValue (bars[i].second, juce::dontSendNotification);
            paintAt (g, bar, px (8, s) + i * px (180, s), y);
            bar.setLookAndFeel (nullptr);
        }

        {
            quelmont::ComboSlider slope;
            slope.setLookAndFeel (&custom);
            auto& p = manager->getAt (qp::keyHPSlopeIndex);

            // ComboBox ids must be non-zero, so each value v gets id v + 1. setSelectedId (2)
            // therefore selects the item for value 1.
            for (int v = p.getMinimumInt(); v <= p.getMaximumInt(); ++v)
                slope.addItem (p.getTextForValue (v), v + 1);

            slope.setJustificationType (juce::Justification::centred);
            slope.setSelectedId (2, juce::dontSendNotification);
            slope.setBounds (0, 0, px (65, s), px (23, s));
            paintAt (g, slope, px (8, s) + px (90, s), y);
            slope.setLookAndFeel (nullptr);
        }

        y += px (40, s);
        caption (g, "LEDs kind 0 and kind 1 at brightness 0, 0.5, 1", px (8, s), y, 400);
        y += 18;
        x = px (8, s);

        // Six LEDs: both kinds at three brightnesses, left to right.
        for (int kind = 0; kind < 2; ++kind)
            for (auto brightness : { 0.0f, 0.5f, 1.0f })
            {
                quelmont::LEDComponent led;
                led.setScale (s);
                led.setKind (kind);
                led.setBrightness (brightness);
                led.setBounds (0, 0, px (26, s), px (26, s));
                led.setVisible (true);
                paintAt (g, led, x, y);
                x += px (36, s);
            }

        return image;
    }

    //==============================================================================
    /** The sidechain pads: the filter pad with the key filter's response for two
        settings, and the stereo picture for four values. */
    juce::Image sidechainPads (float s)
    {
        auto image = productCanvas (px (470, s), px (200, s), s);
        juce::Graphics g (image);
        const auto w = px (99, s), h = px (48, s), column = px (115, s);

        struct Setting { const char* name; double hz; double slope; };
        // The third setting has no frequency, so its pad is painted without a curve.
        const Setting settings[] = { { "90 Hz, 12 dB/oct", 90.0, quelmont::dsp::SidechainFilter::slope12dB },
                                     { "250 Hz, 3 dB/oct", 250.0, quelmont::dsp::SidechainFilter::slope3dB },
                                     { "no curve yet", 0.0, 0.0 } };
        int x = px (8, s);

        for (auto& setting : settings)
        {
            quelmont::LowRelaxDisplay pad;
            pad.setScale (s);
            pad.setBounds (0, 0, w, h);

            if (setting.hz > 0.0)
            {
                constexpr double rate = 96000.0;
                quelmont::dsp::SidechainFilter filter;
                // The design takes frequency as a fraction of the rate: 90 Hz at 96 kHz is
                // 0.0009375.
                filter.design (setting.hz / rate, setting.slope);
                // Ninety points, the i-th taken at the i-th of the key filter's curve frequencies.
                std::array<double, 90> response {};

                // The data channel delivers magnitudes; the pad takes decibels.
                for (size_t i = 0; i < response.size(); ++i)
                    response[i] = 20.0 * std::log10 (filter.magnitudeAt (quelmont::dsp::keyFilterCurveFrequencies()[i] / rate));

                // The pad reads the ninety decibel values from this buffer.
                pad.setCurve (response.data());
            }

            caption (g, setting.name, x, px (6, s), column);
            paintAt (g, pad, x, px (24, s));
            x += column;
        }

        const juce::Point<float> values[] = { { 0.5f, 0.3f }, { 0.75f, 1.0f }, { 0.25f, 1.0f }, { 0.5f, 0.0f } };
        x = px (8, s);

        for (auto v : values)
        {
            quelmont::StereoSensitivityDisplay pad;
            pad.setScale (s);
            pad.setBounds (0, 0, w, h);
            pad.setValueX (v.x, false);
            pad.setValueY (v.y, false);
            pad.setVisible (true);
            caption (g, "x " + juce::String (v.x) + ", y " + juce::String (v.y), x, px (90, s), column);
            paintAt (g, pad, x, px (90, s) + 18);
            x += column;
        }

        return image;
    }

    //==============================================================================
    /** The meter column in both modes at two zoom steps, with holds and the marks. */
    juce::Image meters (float s)
    {
        auto image = productCanvas (px (420, s), px (280, s), s);
        juce::Graphics g (image);

        // Each case gives a display mode, a range index, the settled level, an earlier peak and a
        // marker: −1 near the top, +1 near the bottom, 0 for none.
        struct Case { const char* name; int mode, range; float level, peak; int marker; };
        const Case cases[] =
        {
            { "GR range 1, -", 0, 1, 2.0f, 2.5f, -1 },
            { "GR range 3, +", 0, 3, 8.0f, 12.0f, 1 },
            { "Total range 0", 1, 0, 2.0f, 3.0f, 0 },
            { "Total range 5", 1, 5, 6.0f, 12.0f, 1 },
        };
        int x = px (8, s);

        for (auto& c : cases)
        {
            quelmont::ReductionMeterDisplay display;
            display.setScale (s);
            display.setBounds (0, 0, px (82, s), px (238, s));
            display.setVisible (true);
            display.setDisplayMode (c.mode, false);
            display.setGainSettings (6.0f, -70.0f, -2.0f);
            display.setRangeIndex (c.range, false);
            // One reading at the case's peak, then twenty at its settled level. The display is
            // left with a higher earlier reading behind a steady one.
            display.setLevels (c.peak, 0.0f, 30.0f);

            for (int i = 0; i < 20; ++i)
                display.setLevels (c.level, c.level - 1.0f, 30.0f);

            // A made-up mouse move, 5 pixels in from the meter's left and 4 pixels in from its top
            // or bottom, makes the display show its mark.
            if (c.marker != 0)
            {
                const auto& meter = display.getMeter();
                const auto y = c.marker < 0 ? meter.getY() + 4 : meter.getBottom() - 4;
                display.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                                     { (float) meter.getX() + 5.0f, (float) y }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                     &display, &display, juce::Time(), {}, juce::Time(), 0, false));
            }

            caption (g, c.name, x, px (4, s), px (100, s));
            paintAt (g, display, x, px (22, s));
            x += px (100, s);
        }

        return image;
    }

    //==============================================================================
    /** A help layer whose mouse rests where the picture wants it. */
    class PointedHelpLayer : public quelmont::DynamicHelpOverlay
    {
    public:
        juce::Point<int> at;

    protected:
        // Always reports the pointer at the point the picture sets in at, with the other fields
        // fixed.
        Pointer readPointer() const override    { return { true, 0, 0, at, false }; }
    };

    /** The editor's background with the help bubbles of two zones as they come up
        over it: the release lights (bubble above, inside the window) and ATTACK
        (bubble below, outside the window), each zone outlined. */
    juce::Image helpBubbles (float s)
    {
        // The canvas is taller than the editor background by below, so a bubble shown under a zone
        // near the bottom fits. The grey fill marks what lies outside the window.
        const auto width = px (734, s), height = px (308, s), below = px (170, s);
        auto image = productCanvas (width, height, s);
        juce::Image canvas (juce::Image::ARGB, width, height + below, true);
        juce::Graphics g (canvas);
        g.fillAll (juce::Colour (0xff606060));
        g.drawImageAt (image, 0, 0);

        struct Zone { juce::Rectangle<int> bounds; const char* key; int side; };
        const Zone zones[] = { { { px (319, s), px (176, s), px (36, s), px (26, s) }, "releaseState", 2 },
                               { { px (161, s), px (200, s), px (70, s), px (91, s) }, "attack", 0 } };

        for (const auto& zone : zones)
        {
            PointedHelpLayer layer;
            // With the timer stopped, only the manual timerCallback calls advance the layer. At
            // most ten are made, stopping as soon as the tip shows.
            layer.stopTimer();
            layer.setBounds (0, 0, width, height);
            layer.setScale (s);
            layer.addHelpZone (zone.bounds, zone.key, zone.side, 0);
            layer.at = zone.bounds.getCentre();

            for (int tick = 0; tick < 10 && ! layer.getTip().isVisible(); ++tick)
                layer.timerCallback();

            g.setColour (juce::Colour (0x80ffa500));
            g.drawRect (zone.bounds, 1);
            // Paints the tip where the layer placed it; the layer's bounds start at the canvas
            // origin.
            paintAt (g, layer.getTip(), layer.getTip().getX(), layer.getTip().getY());
        }

        return canvas;
    }

    /** The update notice over the toolbar of the editor's background. */
    juce::Image updateBanner (float s)
    {
        auto image = productCanvas (px (734, s), px (308, s), s);
        juce::Graphics g (image);
        quelmont::InfoBanner banner (0xFF9ACD32, "Version 1.7.0 now available! Click here to open the product page.",
                                     "updateNotificationBanner_download", 0);
        banner.setScale (s);
        // The banner spans the full width at the toolbar's 28-pixel design height. The clip keeps
        // its painting inside that strip.
        banner.setBounds (0, 0, image.getWidth(), px (28, s));
        g.reduceClipRegion (banner.getBounds());
        paintAt (g, banner, 0, 0);
        return image;
    }

    // needsDisplay defaults to false, so only plates marked true are skipped without an X display.
    struct Plate { const char* name; juce::Image (*render) (float); bool needsDisplay = false; };

    // Plates are rendered and their files written in this order.
    const Plate plates[] =
    {
        { "knobs", knobs },
        { "knob_detail", knobDetail },
        { "buttons", buttons },
        { "fields", fields },
        { "icons", icons },
        { "overlays", overlays },
        { "alert_boxes", quelmont::gallery::alertBoxes, true },
        { "dialog_window", quelmont::gallery::dialogWindow, true },
        { "name_dialogs", quelmont::gallery::nameDialogs, true },
        { "share_dialog", quelmont::gallery::shareDialog, true },
        { "info_banners", quelmont::gallery::infoBanners },
        { "overlay_variants", quelmont::gallery::overlayVariants },
        { "popup_menus", quelmont::gallery::popupMenus },
        { "toolbar", quelmont::gallery::toolbar },
        { "tooltips", quelmont::gallery::tooltips },
        { "control_knobs", controlKnobs },
        { "sidechain_pads", sidechainPads },
        { "meters", meters },
        { "compressor_editor", quelmont::gallery::compressorEditor, true },
        { "compressor_editor_wet_dry", quelmont::gallery::compressorEditorWetDry, true },
        { "settings_sliders", quelmont::gallery::settingsTabPlate<0> },
        { "settings_graphics", quelmont::gallery::settingsTabPlate<1> },
        { "settings_processing", quelmont::gallery::settingsTabPlate<2> },
        { "settings_aax_config", quelmont::gallery::settingsTabPlate<3> },
        { "settings_local_data", quelmont::gallery::settingsTabPlate<4> },
        { "settings_updates", quelmont::gallery::settingsTabPlate<5> },
        { "settings_help", quelmont::gallery::settingsTabPlate<6> },
        { "settings_about", quelmont::gallery::settingsTabPlate<7> },
        { "help_bubbles", helpBubbles, true },
        { "update_banner", updateBanner },
    };
}

int main (int argc, char* argv[])
{
    // Exactly one argument, the output folder, is required. A usage error exits with 2 and file
    // errors with 1.
    if (argc != 2)
    {
        std::cerr << "usage: quelmont_gallery <output folder>\n";
        return 2;
    }

    // Windows need an X display with the atoms a window manager would have made.
    const quelmont::testing::BareXServer server;
    // The bare X server is declared before JUCE's GUI initialiser, so it exists when JUCE starts
    // and is torn down only after JUCE shuts down.
    const auto hasDisplay = server.hasDisplay();
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory; an absolute one is used as
    // given.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // createDirectory also succeeds when the folder already exists, so earlier output is
    // overwritten file by file.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& plate : plates)
    {
        // Without a display, plates that need windows are skipped with a message and the rest are
        // still rendered.
        if (plate.needsDisplay && ! hasDisplay)
        {
            std::cerr << "no X display: " << plate.name << " left out (run under xvfb-run -a)\n";
            continue;
        }

        for (const auto s : scales)
        {
            // The name joins the plate's name and the scale's percentage, for example
            // knobs_125.png.
            const auto file = folder.getChildFile (juce::String (plate.name) + "_" + percent (s) + ".png");

            // The first failed write ends the run with 1; files already written stay in place.
            if (! save (plate.render (s), file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            // Each written path is printed to standard output, one per line.
            std::cout << file.getFullPathName() << "\n";
        }
    }

    return 0;
}
