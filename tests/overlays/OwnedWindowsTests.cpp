// The windows an editor opens, kept with the top-level window that holds the editor:
// which window that is (the host's, or the client a window manager manages around
// it), the mark that makes a window transient for it, and what becomes of the editor's
// windows while the host hides that window. The editor here is a plain component
// shown inside a host's window made by the test.

#include "TestOverlay.h"
#include "../common/HostsXErrorHandler.h"
#include "../common/MessagePump.h"
#include "../common/XServerProbe.h"

#include "lookandfeel/SharedOverlayLook.h"
#include "overlays/DynamicHelpOverlay.h"
#include "overlays/OwnedWindows.h"
#include "overlays/UserDialogs.h"
#include "overlays/WindowOwner.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using quelmont::NVQDialog;
using quelmont::OwnedWindows;
using quelmont::WindowOwner;
using quelmont::testing::HostsXErrorHandler;
using quelmont::testing::TestOverlay;
using quelmont::testing::XServerProbe;
using quelmont::testing::pumpMessagesUntil;

namespace
{
    //==============================================================================
    /** A host's top-level window on a connection of the test's own. Framed, it lies in
        a frame as a reparenting window manager puts it, and when managed it carries
        WM_STATE, as such a manager marks the clients it manages. */
    class HostWindow
    {
    public:
        HostWindow (bool framed, bool managed)
        {
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            const auto root = DefaultRootWindow (display);

            if (framed)
            {
                frame = XCreateSimpleWindow (display, root, 0, 0, 600, 400, 0, 0, 0);
                XMapWindow (display, frame);
            }

            client = XCreateSimpleWindow (display, framed ? frame : root, 0, 0, 600, 400, 0, 0, 0);

            if (managed)
            {
                const long state[] = { 1, 0 };     // NormalState, no icon
                const auto wmState = XInternAtom (display, "WM_STATE", False);
                XChangeProperty (display, client, wmState, wmState, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (state), 2);
            }

            XMapWindow (display, client);
            XSync (display, False);
        }

        ~HostWindow()
        {
            if (display == nullptr)
                return;

            if (frame != 0 || client != 0)
                XDestroyWindow (display, frame != 0 ? frame : client);

            XCloseDisplay (display);
        }

        unsigned long getClient() const noexcept    { return client; }
        unsigned long getFrame() const noexcept     { return frame; }

        /** Maps or unmaps the window, as a host shows or hides it. */
        void setShown (bool shown)
        {
            if (shown)
                XMapWindow (display, client);
            else
                XUnmapWindow (display, client);

            XSync (display, False);
        }

        /** Destroys the window, and with it every window inside it, the editor's among
            them, as a host drops the window that held the editor. */
        void destroy()
        {
            XDestroyWindow (display, frame != 0 ? frame : client);
            XSync (display, False);
            frame = client = 0;
        }

        HostWindow (const HostWindow&) = delete;
        HostWindow& operator= (const HostWindow&) = delete;

    private:
        Display* display = nullptr;
        Window frame = 0, client = 0;
    };

    /** An editor as a host shows it: a component on the desktop inside the host's window. */
    struct ShownEditor : public juce::Component
    {
        explicit ShownEditor (HostWindow& host)
        {
            setBounds (0, 0, 400, 300);
            addToDesktop (0, reinterpret_cast<void*> (host.getClient()));
            setVisible (true);
            addAndMakeVisible (inside);
        }

        juce::Component inside;
    };

    //==============================================================================
    struct Placement
    {
        const char* name;
        bool framed, managed;
        bool ownerIsFrame;      // else the client
    };

    void PrintTo (const Placement& p, std::ostream* os)     { *os << p.name; }

    class OwnerOfAnEditor : public ::testing::TestWithParam<Placement> {};
}

TEST_P (OwnerOfAnEditor, IsTheHostsClientWindow)
{
    const auto& placement = GetParam();
    HostWindow host (placement.framed, placement.managed);
    ShownEditor editor (host);

    const auto expected = placement.ownerIsFrame ? host.getFrame() : host.getClient();
    EXPECT_EQ (WindowOwner::findFor (editor.inside), expected);
}

// Without a window manager the host's window is the root's child; a reparenting one
// puts a frame of its own in between, and the client it manages is the owner. A frame
// around a window nobody manages (no WM_STATE) is just the host's outer window.
INSTANTIATE_TEST_SUITE_P (WindowOwner, OwnerOfAnEditor,
                          ::testing::Values (Placement { "NoWindowManager", false, false, false },
                                             Placement { "ReparentingWindowManager", true, true, false },
                                             Placement { "HostsOwnOuterWindow", true, false, true }),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST (WindowOwner, WhatOpensFromAMarkedWindowBelongsToItsOwner)
{
    HostWindow host (false, false);
    const auto look = quelmont::SharedOverlayLook::acquire();
    auto overlay = std::make_unique<TestOverlay>();
    auto* content = overlay.get();
    const auto title = overlay->getTitle();
    NVQDialog dialog (title, overlay.release(), 1.0f);

    EXPECT_EQ (WindowOwner::findFor (*content), WindowOwner::windowOf (dialog));

    WindowOwner::set (dialog, host.getClient());
    EXPECT_EQ (WindowOwner::of (dialog), host.getClient());
    EXPECT_EQ (WindowOwner::findFor (*content), host.getClient());
}

//==============================================================================
namespace
{
    /** A help layer whose mouse rests on its one zone, in a focused window. */
    class PointedHelpLayer : public quelmont::DynamicHelpOverlay
    {
    public:
        PointedHelpLayer()      { addHelpZone ({ 10, 40, 100, 100 }, "threshold", 0, 0); }

    protected:
        Pointer readPointer() const override    { return { true, 0, 0, { 50, 80 }, false }; }
    };

    class EditorWindows : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE (host.getClient(), 0u);
            auto overlay = std::make_unique<TestOverlay>();
            const auto title = overlay->getTitle();
            dialog = std::make_unique<NVQDialog> (title, overlay.release(), 1.0f);
            owned = std::make_unique<OwnedWindows> (editor, tooltips);
            owned->update (dialog.get());
        }

        /** A message box put up over the dialog, as the settings page puts one up. */
        juce::Component* openMessageBox()
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Local data deleted",
                                                    "Local data has been deleted.", "OK", nullptr);
            return juce::Component::getCurrentlyModalComponent();
        }

        bool isMapped (juce::Component& window) const
        {
            for (const auto& w : XServerProbe().findOwnWindows())
                if (w.window == window.getWindowHandle())
                    return w.mapped;

            return false;
        }

        HostWindow host { false, false };
        ShownEditor editor { host };
        std::shared_ptr<quelmont::LookAndFeelOverlay> look = quelmont::SharedOverlayLook::acquire();
        juce::TooltipWindow tooltips { nullptr, 700 };
        std::unique_ptr<NVQDialog> dialog;
        std::unique_ptr<OwnedWindows> owned;
    };
}

TEST_F (EditorWindows, TheDialogHidesWhileTheHostsWindowIsHiddenAndComesBackModal)
{
    EXPECT_EQ (WindowOwner::of (*dialog), host.getClient());
    ASSERT_TRUE (dialog->isCurrentlyModal());

    host.setShown (false);
    owned->update (dialog.get());
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return ! dialog->isCurrentlyModal(); }));

    host.setShown (true);
    owned->update (dialog.get());
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (WindowOwner::of (*dialog), host.getClient());
}

TEST_F (EditorWindows, AMessageBoxOverTheDialogBelongsToTheHostsWindowAndGoesWithIt)
{
    juce::Component::SafePointer<juce::Component> box (openMessageBox());
    ASSERT_NE (box, nullptr);
    ASSERT_NE (box.getComponent(), dialog.get());

    owned->update (dialog.get());
    EXPECT_EQ (WindowOwner::of (*box), host.getClient());

    host.setShown (false);
    owned->update (dialog.get());
    EXPECT_TRUE (pumpMessagesUntil ([&box] { return box == nullptr; }));
}

TEST_F (EditorWindows, WithoutFramesTheWindowsLeaveTheScreenAndComeBackWithTheFirstFrame)
{
    // The frame thread acts alone while the message loop stands still: the X server
    // unmaps the dialog, which JUCE still counts as shown and modal.
    ASSERT_TRUE (isMapped (*dialog));
    host.setShown (false);
    owned->withdrawWhileHidden();

    EXPECT_FALSE (isMapped (*dialog));
    EXPECT_TRUE (dialog->isVisible());

    host.setShown (true);
    owned->update (dialog.get());
    EXPECT_TRUE (isMapped (*dialog));
    EXPECT_TRUE (dialog->isCurrentlyModal());
}

TEST_F (EditorWindows, WhileTheHostDestroysItsWindowFirstNoErrorReachesTheHostsErrorHandler)
{
    // The host drops its window before it tells the plug-in that the editor goes, so
    // frames still come, and the editor still paints, with its own window gone too.
    const HostsXErrorHandler handler;
    host.destroy();

    for (int frame = 0; frame < 3; ++frame)
    {
        owned->update (dialog.get());
        owned->withdrawWhileHidden();
        editor.repaint();
        juce::ignoreUnused (editor.isShowing());    // JUCE asks whether its window is minimised
        quelmont::testing::pumpPendingMessages();
    }

    // Then the editor goes, its window with it.
    editor.removeFromDesktop();
    quelmont::testing::pumpPendingMessages();

    EXPECT_EQ (handler.getErrors(), 0) << "the first: " << handler.describeFirst();
}

TEST_F (EditorWindows, MessageBoxesCloseWhenTheEditorGoes)
{
    juce::Component::SafePointer<juce::Component> box (openMessageBox());
    ASSERT_NE (box, nullptr);
    owned->update (dialog.get());
    owned.reset();

    EXPECT_TRUE (pumpMessagesUntil ([&box] { return box == nullptr; }));
}

TEST_F (EditorWindows, AMessageBoxForOneOfTheEditorsComponentsBelongsToTheHostsWindowAtOnce)
{
    quelmont::SystemDialogs().showMessage (juce::MessageBoxIconType::NoIcon, "Preset not saved", "It could not be saved.",
                                           "OK", &editor.inside);
    juce::Component::SafePointer<juce::Component> box (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (box, nullptr);

    EXPECT_EQ (WindowOwner::of (*box), host.getClient());

    box->exitModalState (0);
    EXPECT_TRUE (pumpMessagesUntil ([&box] { return box == nullptr; }));
}

TEST_F (EditorWindows, TheHelpBubbleAndTheTooltipBelongToTheHostsWindowAndHideWithIt)
{
    PointedHelpLayer layer;
    layer.setBounds (editor.getLocalBounds());
    editor.addAndMakeVisible (layer);
    auto& bubble = layer.getTip();
    ASSERT_TRUE (pumpMessagesUntil ([&bubble] { return bubble.isVisible(); }));
    EXPECT_EQ (WindowOwner::of (bubble), host.getClient());

    tooltips.displayTip ({ 20, 20 }, "Copy A to B");
    owned->update (dialog.get());
    EXPECT_EQ (WindowOwner::of (tooltips), host.getClient());

    host.setShown (false);
    owned->update (dialog.get());
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_FALSE (tooltips.isVisible());
}
