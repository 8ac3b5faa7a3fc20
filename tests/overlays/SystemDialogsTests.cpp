// The real message boxes of the settings page on the desktop: asynchronous, modal,
// and answering through their callbacks.

#include "../common/MessagePump.h"

#include "lookandfeel/SharedOverlayLook.h"
#include "overlays/UserDialogs.h"

#include <gtest/gtest.h>

using quelmont::SystemDialogs;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::pumpPendingMessages;

namespace
{
    class SystemMessageBoxes : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // Any box still open is closed, and its closing is pumped through, so the next test
            // starts with no modal component.
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState (0);

            pumpPendingMessages();
        }

        static juce::AlertWindow* openBox()
        {
            // Boxes open asynchronously, so messages are pumped until one is modal. The cast
            // yields null if that component is not an AlertWindow, which the tests assert against.
            pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
            return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        }

        // The shared overlay look is held for the whole fixture, while the boxes open and close.
        std::shared_ptr<quelmont::LookAndFeelOverlay> look = quelmont::SharedOverlayLook::acquire();
        SystemDialogs dialogs;
    };
}

TEST_F (SystemMessageBoxes, QuestionIsModalAndAnswersOnlyWhenAButtonIsPressed)
{
    struct Case { const char* button; bool answer; };
    const Case cases[] = { { "Yes, totally!", true }, { "Cancel", false } };

    for (const auto& c : cases)
    {
        std::vector<bool> answers;
        dialogs.ask ("Confirm deletion of local data", "You are absolutely sure?", "Yes, totally!", "Cancel", nullptr,
                     [&answers] (bool yes) { answers.push_back (yes); });

        auto* box = openBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Confirm deletion of local data");
        EXPECT_EQ (box->getNumButtons(), 2);
        EXPECT_TRUE (box->isCurrentlyModal());
        // Pumping while the box stays open shows that no answer arrives before a button is
        // pressed.
        pumpPendingMessages();
        EXPECT_TRUE (answers.empty());

        box->triggerButtonClick (c.button);
        // The answer comes back through the message loop, so messages are pumped until the
        // callback has run.
        pumpMessagesUntil ([&answers] { return ! answers.empty(); });

        EXPECT_EQ (answers, std::vector<bool> { c.answer }) << c.button;
        // Answering also closes the box, leaving nothing modal.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST_F (SystemMessageBoxes, MessageHasItsTitleAndOneButton)
{
    dialogs.showMessage (juce::MessageBoxIconType::NoIcon, "Local data export complete",
                         "The local data package has been exported.", "Ok", nullptr);

    auto* box = openBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Local data export complete");
    // A message box has only the one button it is given.
    EXPECT_EQ (box->getNumButtons(), 1);
}
