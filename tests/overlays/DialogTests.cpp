// The dialog window on the desktop, drawn by the shared overlay look as the process's
// default look, and the whole protocol between an overlay, its window and their owner.

#include "TestOverlay.h"
#include "../common/ForeignFocusedWindow.h"
#include "../common/MessagePump.h"

#include "lookandfeel/SharedOverlayLook.h"
#include "overlays/NVQDialog.h"

#include <gtest/gtest.h>

#include <functional>

using quelmont::LookAndFeelOverlay;
using quelmont::NVQDialog;
using quelmont::SharedOverlayLook;
using quelmont::testing::TestOverlay;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::pumpPendingMessages;

namespace
{
    class Dialogs : public ::testing::Test
    {
    protected:
        std::shared_ptr<LookAndFeelOverlay> look = SharedOverlayLook::acquire();

        static std::unique_ptr<NVQDialog> makeDialog (float scale = 1.0f)
        {
            auto overlay = std::make_unique<TestOverlay>();
            const auto title = overlay->getTitle();
            return std::make_unique<NVQDialog> (title, overlay.release(), scale);
        }
    };

    /** Records which listener was told, and may act on the dialog when told. */
    struct Recorder : public NVQDialog::Listener
    {
        Recorder (std::vector<int>& log, int idToLog) : calls (log), id (idToLog) {}

        void dialogClosed (NVQDialog* dialog) override
        {
            calls.push_back (id);

            if (onClose != nullptr)
                onClose (dialog);
        }

        std::vector<int>& calls;
        int id;
        std::function<void (NVQDialog*)> onClose;
    };
}

TEST_F (Dialogs, NeverOnTheTaskbarNotResizableWithOnlyACloseButton)
{
    const auto dialog = makeDialog();
    auto* peer = dialog->getPeer();
    ASSERT_NE (peer, nullptr);

    EXPECT_EQ (peer->getStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
    EXPECT_EQ (peer->getStyleFlags() & juce::ComponentPeer::windowIsResizable, 0);
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_FALSE (dialog->isUsingNativeTitleBar());
    EXPECT_TRUE (dialog->isVisible());

    EXPECT_NE (dialog->getCloseButton(), nullptr);
    EXPECT_EQ (dialog->getMinimiseButton(), nullptr);
    EXPECT_EQ (dialog->getMaximiseButton(), nullptr);

    // drawn by the process's default look, the window sized to its overlay and title bar
    // inside the framework's one-pixel border
    EXPECT_EQ (&dialog->getLookAndFeel(), look.get());
    EXPECT_EQ (dialog->getName(), "Rename instance");
    EXPECT_EQ (dialog->getTitleBarHeight(), 30);
    EXPECT_EQ (dialog->getContentComponent()->getBounds(), juce::Rectangle<int> (1, 31, 420, 200));
    EXPECT_EQ (dialog->getWidth(), 422);
    EXPECT_EQ (dialog->getHeight(), 232);
}

TEST_F (Dialogs, TitleBarAndCloseButtonFollowTheScale)
{
    struct Case { float scale; int titleBar; int contentWidth; };

    for (const auto c : { Case { 1.0f, 30, 420 }, Case { 1.25f, 38, 525 }, Case { 1.5f, 45, 630 } })
    {
        look->scale = c.scale;
        const auto dialog = makeDialog (c.scale);
        EXPECT_EQ (dialog->getTitleBarHeight(), c.titleBar);
        EXPECT_EQ (dialog->getContentComponent()->getWidth(), c.contentWidth);

        // the look's close button: e = h - h / 8 wide, int (h / 2.6) high, at the right
        const auto h = c.titleBar;
        const auto e = h - h / 8;
        const auto bar = dialog->getTitleBarArea();
        const auto close = dialog->getCloseButton()->getBounds();
        EXPECT_EQ (close, juce::Rectangle<int> (bar.getRight() - e - e / 4 - (int) (3.5f * c.scale),
                                                bar.getY() + (int) (h / 2.6) - 1, e, (int) (h / 2.6))) << c.scale;
    }

    look->scale = 1.0f;
    const auto dialog = makeDialog();
    dialog->setScale (1.5f);
    EXPECT_EQ (dialog->getTitleBarHeight(), 45);
}

TEST_F (Dialogs, ModalWithoutABlockingLoop)
{
    juce::Component editor;
    editor.setBounds (0, 0, 734, 308);
    editor.addToDesktop (0);
    editor.setVisible (true);
    EXPECT_FALSE (editor.isCurrentlyBlockedByAnotherModalComponent());

    // the constructor returns at once, with the window modal over everything else
    auto dialog = makeDialog();
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), dialog.get());
    EXPECT_TRUE (editor.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_FALSE (dialog->getContentComponent()->isCurrentlyBlockedByAnotherModalComponent());

    dialog.reset();
    pumpPendingMessages();
    EXPECT_FALSE (editor.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (Dialogs, CloseButtonTellsListenersLastToFirstAndNeverClosesTheWindowItself)
{
    std::vector<int> calls;
    Recorder first (calls, 1), second (calls, 2);
    const auto dialog = makeDialog();
    dialog->addListener (&first);
    dialog->addListener (&second);
    dialog->addListener (&first);   // registered once only

    dialog->closeButtonPressed();
    EXPECT_EQ (calls, (std::vector<int> { 2, 1 }));
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (dialog->isCurrentlyModal());

    calls.clear();
    dialog->removeListener (&second);
    dialog->closeButtonPressed();
    EXPECT_EQ (calls, (std::vector<int> { 1 }));
}

TEST_F (Dialogs, AListenerThatDeletesTheWindowIsTheLastOneTold)
{
    std::vector<int> calls;
    Recorder first (calls, 1), second (calls, 2);
    auto dialog = makeDialog();
    juce::Component::SafePointer<juce::Component> overlay (dialog->getContentComponent());

    second.onClose = [&] (NVQDialog* d)
    {
        EXPECT_EQ (d, dialog.get());
        dialog.reset();
    };

    dialog->addListener (&first);
    dialog->addListener (&second);
    dialog->getCloseButton()->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog == nullptr; }));

    EXPECT_EQ (calls, (std::vector<int> { 2 }));
    EXPECT_EQ (overlay, nullptr);   // the overlay went with its window
}

//==============================================================================
namespace
{
    /** The editor's side: it shows the overlay in a dialog window, handles commands
        and deletes the window when asked to close it or when its close button is pressed. */
    struct Editor : public juce::ActionListener, public juce::ChangeListener, public NVQDialog::Listener
    {
        Editor()
        {
            auto overlay = std::make_unique<TestOverlay>();
            content = overlay.get();
            overlay->addActionListener (this);
            overlay->addChangeListener (this);
            const auto title = overlay->getTitle();
            dialog = std::make_unique<NVQDialog> (title, overlay.release(), 1.0f);
            dialog->addListener (this);
        }

        void actionListenerCallback (const juce::String& message) override
        {
            events.push_back ("action " + message + " " + (content != nullptr ? content->typedName : "gone"));
        }

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            events.push_back ("close");
            dialog.reset();
        }

        void dialogClosed (NVQDialog*) override
        {
            events.push_back ("window closed");
            dialog.reset();
        }

        std::unique_ptr<NVQDialog> dialog;
        juce::Component::SafePointer<TestOverlay> content;
        std::vector<juce::String> events;
    };
}

TEST_F (Dialogs, OwnerHandlesTheCommandThenDeletesTheWindowWithItsOverlay)
{
    struct Case { const char* press; std::vector<juce::String> events; };
    const Case cases[] =
    {
        { "ok", { "action testOverlay_ok Drums bus", "close" } },
        { "cancel", { "close" } },
        { "close button", { "window closed" } },
    };

    for (const auto& c : cases)
    {
        Editor editor;
        const juce::String press (c.press);
        auto* button = press == "ok" ? static_cast<juce::Button*> (&editor.content->ok)
                     : press == "cancel" ? static_cast<juce::Button*> (&editor.content->cancel)
                                         : editor.dialog->getCloseButton();
        button->triggerClick();

        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.dialog == nullptr; })) << c.press;
        pumpPendingMessages();
        EXPECT_EQ (editor.events, c.events) << c.press;
        EXPECT_EQ (editor.content, nullptr) << c.press;
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }
}

//==============================================================================
// A host that shows the editor inside a window of its own may take the keys back to
// that window after the dialog opened (where its shortcuts would get the typed name):
// while the dialog is open they come back to it.
TEST_F (Dialogs, KeysTakenToTheWindowAroundTheEditorComeBackToTheDialog)
{
    quelmont::testing::ForeignFocusedWindow host;
    juce::Component editor;
    editor.setBounds (0, 0, 100, 50);
    editor.addToDesktop (0, host.getNativeHandle());
    editor.setVisible (true);

    const auto dialog = makeDialog();
    auto* peer = dialog->getPeer();
    ASSERT_TRUE (pumpMessagesUntil ([peer] { return peer->isFocused(); }));

    host.takeFocus();
    ASSERT_TRUE (host.hasFocus());
    EXPECT_TRUE (pumpMessagesUntil ([peer] { return peer->isFocused(); }));

    host.type ("bus");
    EXPECT_EQ (host.countKeyPresses(), 0);
}
