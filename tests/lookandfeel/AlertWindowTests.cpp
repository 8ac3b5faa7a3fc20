// Message boxes as the framework shows them: on the desktop, with the shared overlay
// look as the process's default look-and-feel.

#include "RecordingContext.h"
#include "TextRuns.h"
#include "../common/MessagePump.h"

#include "lookandfeel/LookAndFeelOverlay.h"
#include "lookandfeel/SharedOverlayLook.h"

#include <gtest/gtest.h>

#include <optional>

using quelmont::LookAndFeelOverlay;
using quelmont::SharedOverlayLook;
using quelmont::testing::fillsOf;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::record;

namespace
{
    // Each test gets the overlay look from SharedOverlayLook::acquire and keeps it for its whole
    // run. The tests expect message boxes the framework creates on its own to use this same
    // instance.
    class AlertWindows : public ::testing::Test
    {
    protected:
        // The tests compare each shown box's look-and-feel against this pointer, so acquire must
        // hand back the instance that is in force as the default while the test runs.
        std::shared_ptr<LookAndFeelOverlay> look = SharedOverlayLook::acquire();

        /** The message box that showAsync put up, or null. */
        static juce::AlertWindow* shownAlert()
        {
            // Only the front-most modal component, index 0, is checked. If something other than an
            // AlertWindow is in front, the dynamic_cast yields null, and the box counts as not
            // shown.
            auto& modal = *juce::ModalComponentManager::getInstance();
            return modal.getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (0))
                                                     : nullptr;
        }
    };

    // One parameter row holds the button labels in the order they are added, a key press, and the
    // result the box's callback should get.
    struct KeyCase
    {
        std::vector<juce::String> buttons;
        juce::KeyPress key;
        std::optional<int> result;   // none: the key does nothing
    };

    // This gives gtest a readable name for a failing row: the labels joined with slashes, then the
    // key's text description.
    std::ostream& operator<< (std::ostream& out, const KeyCase& c)
    {
        return out << juce::StringArray (c.buttons.data(), (int) c.buttons.size()).joinIntoString ("/")
                   << " key " << c.key.getTextDescription();
    }

    class AlertKeys : public AlertWindows, public ::testing::WithParamInterface<KeyCase> {};

    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);
}

// The box is driven by calling keyPressed on it directly. Every branch waits until the box has
// closed before returning, because the callback writes into a local.
TEST_P (AlertKeys, ShortcutKeysGiveTheButtonsResults)
{
    const auto& c = GetParam();
    auto options = juce::MessageBoxOptions().withTitle ("Preset").withMessage ("Keep the changes?");

    for (auto& b : c.buttons)
        options = options.withButton (b);

    std::optional<int> result;
    // The callback captures result by reference. It must therefore have fired, or the box must be
    // gone, before this function's frame ends, and both branches below wait for that.
    juce::AlertWindow::showAsync (options, [&] (int r) { result = r; });

    // The box is looked up straight after showAsync, so it has to be modal already without pumping
    // any messages.
    auto* alert = shownAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (&alert->getLookAndFeel(), look.get());
    EXPECT_FALSE (alert->isOpaque());
    EXPECT_EQ (alert->getNumButtons(), (int) c.buttons.size());

    // as a key press reaches it on the desktop
    juce::Component& window = *alert;
    // Whether the key was handled must match whether the row expects a result. Keys that only
    // close the box still report true.
    const auto handled = window.keyPressed (c.key);
    EXPECT_EQ (handled, c.result.has_value());

    if (c.result.has_value())
    {
        // The result reaches the callback asynchronously, so messages are pumped until it arrives.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return result.has_value(); }));
        EXPECT_EQ (*result, *c.result);
        EXPECT_TRUE (pumpMessagesUntil ([] { return shownAlert() == nullptr; }));   // and it is gone
        return;
    }

    // This is the case where the key does nothing. Pending messages are flushed first, so a late
    // result would show up before the check that none came.
    quelmont::testing::pumpPendingMessages();
    EXPECT_FALSE (result.has_value());
    ASSERT_EQ (shownAlert(), alert);
    // Escape closes every button set in the table with result 0, so it can be used to take down
    // the box that ignored the tested key.
    window.keyPressed (escape);   // close it for the next case
    EXPECT_TRUE (pumpMessagesUntil ([&] { return result.has_value() && shownAlert() == nullptr; }));
}

// When labels share a first letter ("Save"/"Skip", "Save"/"Send"), the letter picks only the first
// of them, giving 1. In the three-button set, the third button answers only to Escape, and Return
// does nothing.
INSTANTIATE_TEST_SUITE_P (ButtonSets, AlertKeys, ::testing::Values (
    // one button: result 0 by Escape or Return
    KeyCase { { "OK" }, enter, 0 },
    KeyCase { { "OK" }, escape, 0 },
    // two: the first gives 1 (Return or its letter), the second 0 (Escape or its letter)
    KeyCase { { "Yes", "No" }, enter, 1 },
    KeyCase { { "Yes", "No" }, juce::KeyPress ('y'), 1 },
    KeyCase { { "Yes", "No" }, juce::KeyPress ('n'), 0 },
    KeyCase { { "Yes", "No" }, escape, 0 },
    // equal first letters: only the first button has the letter
    KeyCase { { "Save", "Skip" }, juce::KeyPress ('s'), 1 },
    // three: 1 and 2 by their letters, the third 0 by Escape only
    KeyCase { { "Save", "Discard", "Cancel" }, juce::KeyPress ('s'), 1 },
    KeyCase { { "Save", "Discard", "Cancel" }, juce::KeyPress ('d'), 2 },
    KeyCase { { "Save", "Discard", "Cancel" }, escape, 0 },
    KeyCase { { "Save", "Discard", "Cancel" }, juce::KeyPress ('c'), std::nullopt },
    KeyCase { { "Save", "Discard", "Cancel" }, enter, std::nullopt },
    KeyCase { { "Save", "Send", "Cancel" }, juce::KeyPress ('s'), 1 }));

// Buttons must be 22.5 px high times the look's scale, truncated. At 1.25 that is 28.125, so 28,
// and at 1.5 it is 33.75, so 33.
TEST_F (AlertWindows, ButtonsAreSizedByTheLook)
{
    for (const auto s : { 1.0f, 1.25f, 1.5f })
    {
        look->scale = s;
        // The box is created through the look and never shown, so the unique_ptr owns it and
        // deletes it at the end of each pass.
        const std::unique_ptr<juce::AlertWindow> alert (look->createAlertWindow ("Delete", "Delete the preset?", "Delete", "Cancel", {},
                                                                                 juce::MessageBoxIconType::NoIcon, 2, nullptr));

        for (auto* child : alert->getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                EXPECT_EQ (button->getHeight(), (int) (22.5f * s)) << s;
            }
        }
    }

    // The look is the shared instance, so its scale is put back to 1 for whichever test acquires
    // it next.
    look->scale = 1.0f;
}

//==============================================================================
TEST_F (AlertWindows, SeparatorLinesPerScale)
{
    // c is the centre y of the first shadow line. lines holds the shadow colours from top to
    // bottom.
    struct Case { float scale; float c; std::vector<juce::uint32> lines; };
    const Case cases[] =
    {
        { 1.0f, 34.5f, { 0x99000000, 0x55000000, 0x22000000, 0x11000000 } },
        { 1.25f, 42.5f, { 0x99000000, 0x55000000, 0x22000000, 0x15000000, 0x10000000 } },
        { 1.5f, 50.5f, { 0x99000000, 0x55000000, 0x22000000, 0x15000000, 0x10000000 } },
    };

    // A private look keeps the scale changes away from the shared one.
    LookAndFeelOverlay own;

    for (const auto& c : cases)
    {
        own.scale = c.scale;
        juce::AlertWindow alert ("Title", "Message", juce::MessageBoxIconType::NoIcon);
        alert.setSize (300, 160);
        juce::TextLayout layout;
        // The box is drawn into a 300 by 160 recording at (20, 20, 260, 100). Only fills that are
        // 1 px high and wider than 250 count as separator lines, which excludes the box's other
        // fills.
        const auto fills = fillsOf (record (300, 160, [&] (juce::Graphics& g)
        {
            own.drawAlertBox (g, alert, { 20, 20, 260, 100 }, layout);
        }));

        std::vector<juce::uint32> lines;
        std::vector<float> ys;

        for (auto& f : fills)
        {
            const auto b = f.bounds();

            if (juce::approximatelyEqual (b.getHeight(), 1.0f) && b.getWidth() > 250.0f)
            {
                lines.push_back (f.colour().getARGB());
                ys.push_back (b.getCentreY());
            }
        }

        // shadow lines one pixel apart from c down, then the white line over the first
        auto expected = c.lines;
        expected.push_back (0xffffffff);
        EXPECT_EQ (lines, expected) << c.scale;

        // At scale 1 the shadows sit at 34.5, 35.5, 36.5 and 37.5. The last entry, the white line,
        // goes back to 34.5, because for i + 1 == size the offset is 0.
        for (size_t i = 0; i < ys.size(); ++i)
            EXPECT_FLOAT_EQ (ys[i], c.c + (i + 1 < ys.size() ? (float) i : 0.0f)) << c.scale << " line " << i;
    }
}

TEST_F (AlertWindows, MessageBoxShowsNoFrameAroundItsText)
{
    // JUCE keeps an unseen label over the message for screen readers
    const std::unique_ptr<juce::AlertWindow> alert (look->createAlertWindow ("Delete preset", "Delete the user preset?",
                                                                             "Delete", "Cancel", {},
                                                                             juce::MessageBoxIconType::NoIcon, 2, nullptr));
    juce::Image image (juce::Image::ARGB, alert->getWidth(), alert->getHeight(), true);
    {
        juce::Graphics g (image);
        // The whole box, children included, is painted into a transparent ARGB image, so the
        // label's edges can be read back as pixels.
        alert->paintEntireComponent (g, true);
    }

    juce::Label* hidden = nullptr;

    // The last Label child found is kept. The test expects at least one.
    for (auto* child : alert->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            hidden = label;

    ASSERT_NE (hidden, nullptr);
    const auto frame = hidden->getBounds();
    ASSERT_FALSE (frame.isEmpty());

    // the label's left and right edges, halfway down: panel grey, not a black frame
    for (const auto x : { frame.getX(), frame.getRight() - 1 })
    {
        // A pixel brighter than 0.8 means the panel's grey shows through there. A drawn outline
        // would be dark.
        const auto pixel = image.getPixelAt (x, frame.getCentreY());
        EXPECT_GT (pixel.getBrightness(), 0.8f) << pixel.toDisplayString (true) << " at " << x;
    }
}
