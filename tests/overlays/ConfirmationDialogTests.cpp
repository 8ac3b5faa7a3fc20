/*
 * Tests the preset confirmation overlays: each one is built straight away, with no window around
 * it, and driven through its own `buttonClicked`. The checks cover the messages each button sends
 * to action and change listeners, the overlay's width and height at each scale, and whether every
 * button stays inside the overlay after a rescale.
 */
#include "overlays/ConfirmationDialogs.h"

#include "../common/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

// The preset confirmations: what each button reports, and where the buttons lie.

namespace q = quelmont;

namespace
{
    class ConfirmationDialogs : public ::testing::Test
    {
    protected:
        // Sets up the message manager that the components and broadcasters need; as a member it
        // lives exactly as long as each test.
        const juce::ScopedJuceInitialiser_GUI juce;
    };

    // Puts both kinds of callback into one array, so the test checks the order of the action
    // message and the close request, not only that both arrived.
    struct Recorder : public juce::ActionListener, public juce::ChangeListener
    {
        void actionListenerCallback (const juce::String& m) override     { events.add ("action " + m); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { events.add ("close"); }
        juce::StringArray events;
    };

    // The order here is the order of `sizes[i]` in the size cases, so adding or moving a dialog
    // means changing every row of that table.
    std::vector<std::unique_ptr<q::WindowOverlay>> makeAll()
    {
        std::vector<std::unique_ptr<q::WindowOverlay>> all;
        all.push_back (std::make_unique<q::OverwriteDefaultPresetOverlay> ("OVERWRITE DEFAULT PRESET"));
        all.push_back (std::make_unique<q::RevertDefaultPresetOverlay> ("REVERT DEFAULT PRESET"));
        all.push_back (std::make_unique<q::DeleteUserPresetOverlay> ("DELETE USER PRESET"));
        all.push_back (std::make_unique<q::CannotCreatePresetOverlay> ("ALL USER PRESET SLOTS IN USE"));
        return all;
    }
}

TEST_F (ConfirmationDialogs, ConfirmingReportsTheCommandBeforeTheCloseRequestCancelOnlyCloses)
{
    struct Case
    {
        std::function<std::unique_ptr<q::ConfirmationOverlay>()> make;
        const char* confirmText;
        const char* action;
    };

    const Case cases[] = {
        { [] { return std::make_unique<q::OverwriteDefaultPresetOverlay> ("T"); }, "Yes, overwrite", "overwriteDefaultPresetOverlay_overwrite" },
        { [] { return std::make_unique<q::RevertDefaultPresetOverlay> ("T"); },    "Yes, Delete",    "revertDefaultPresetOverlay_revert" },
        { [] { return std::make_unique<q::DeleteUserPresetOverlay> ("T"); },       "Yes, Delete",    "deleteUserPresetOverlay_delete" },
    };

    for (const auto& c : cases)
    {
        // Each dialog is made twice, once for each button, with a new recorder each time, so
        // events from one click never mix with another's.
        for (const bool confirm : { true, false })
        {
            auto dialog = c.make();
            Recorder r;
            dialog->addActionListener (&r);
            dialog->addChangeListener (&r);

            EXPECT_EQ (dialog->confirmButton.getButtonText(), c.confirmText);
            EXPECT_EQ (dialog->cancelButton.getButtonText(), "Cancel");
            // Calls the handler directly rather than simulating a mouse click, so only the
            // overlay's own response is tested.
            dialog->buttonClicked (confirm ? &dialog->confirmButton : &dialog->cancelButton);

            // JUCE delivers action and change messages through the message loop, so the recorder
            // stays empty until the pending messages are pumped.
            quelmont::testing::pumpPendingMessages();
            const auto expected = confirm ? juce::StringArray { juce::String ("action ") + c.action, "close" }
                                          : juce::StringArray { "close" };
            EXPECT_EQ (r.events, expected) << c.action << (confirm ? " confirm" : " cancel");
        }
    }
}

TEST_F (ConfirmationDialogs, OkOfTheFullBankNoticeOnlyCloses)
{
    q::CannotCreatePresetOverlay notice ("ALL USER PRESET SLOTS IN USE");
    Recorder r;
    notice.addActionListener (&r);
    notice.addChangeListener (&r);

    EXPECT_EQ (notice.okButton.getButtonText(), "Ok");
    notice.buttonClicked (&notice.okButton);
    quelmont::testing::pumpPendingMessages();
    EXPECT_EQ (r.events, juce::StringArray { "close" });
}

// Worked example for the first dialog at scale 1.25: 330.5 × 1.25 = 413.125, truncated to 413.
TEST_F (ConfirmationDialogs, SizesFollowTheScaleOverwriteDefaultNarrowsOnItsFirstScale)
{
    struct Case { float scale; juce::Point<int> sizes[4]; };

    // (n + 0.5) × scale, truncated
    const Case cases[] = {
        { 1.0f,  { { 330, 140 }, { 360, 140 }, { 320, 110 }, { 320, 110 } } },
        { 1.5f,  { { 495, 210 }, { 540, 210 }, { 480, 165 }, { 480, 165 } } },
        { 1.25f, { { 413, 175 }, { 450, 175 }, { 400, 138 }, { 400, 138 } } },
    };

    for (const auto& c : cases)
    {
        auto all = makeAll();

        for (size_t i = 0; i < all.size(); ++i)
        {
            all[i]->setScale (c.scale);
            EXPECT_EQ (all[i]->getWidth(), c.sizes[i].x) << c.scale << " dialog " << i;
            EXPECT_EQ (all[i]->getHeight(), c.sizes[i].y) << c.scale << " dialog " << i;
        }
    }
}

TEST_F (ConfirmationDialogs, AfterARescaleEveryButtonLiesInsideTheOverlayWhereverItSits)
{
    // A child's bounds are relative to its parent and local bounds start at zero, so the check
    // should give the same result whatever the top-left position is.
    for (const auto position : { juce::Point<int> (0, 0), juce::Point<int> (60, 45), juce::Point<int> (300, 200) })
    {
        for (const auto scale : { 1.5f, 1.25f, 1.0f })
        {
            auto all = makeAll();

            for (auto& dialog : all)
            {
                dialog->setTopLeftPosition (position);
                // Setting scale 1.25 first means each target scale is reached by changing from an
                // earlier scale, not only from the freshly built layout.
                dialog->setScale (1.25f);
                dialog->setScale (scale);

                for (auto* child : dialog->getChildren())
                {
                    // Only buttons are checked; any other children may lie anywhere.
                    if (dynamic_cast<juce::Button*> (child) != nullptr)
                    {
                        EXPECT_TRUE (dialog->getLocalBounds().contains (child->getBounds()))
                            << dialog->getTitle() << " at " << position.toString() << " scale " << scale
                            << ": " << child->getBounds().toString() << " in " << dialog->getLocalBounds().toString();
                    }
                }
            }
        }
    }
}
