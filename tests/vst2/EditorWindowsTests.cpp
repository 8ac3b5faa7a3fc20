// The VST2 editor's own windows in a host that shows the editor as Carla does: the
// menus, the settings window and the dialogs that the editor opens belong to the host's
// window (they are transient for it), leave the screen while the host hides its window
// (Carla then sends the editor no idle calls, so its message loop stands still), and
// none stays on the screen once the host closed the editor and destroyed its window.

#include "Vst2EditorWindow.h"

#include "../common/VstHostNumbers.h"
#include "../common/XServerProbe.h"

#include <gtest/gtest.h>

#include <optional>

namespace quelmont::testing
{
namespace
{
    Vst2::VstIntPtr hostCallback (Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
    {
        return opcode == vstHost::audioMasterVersion ? RawVst2Plugin::hostVstVersion : 0;
    }

    /** A window opened with the mouse: a click in the editor, and for a dialog opened
        from a menu a click on the menu's item, in the editor's and the menu's
        coordinates at 100 %. A dialog window comes back when the host shows its window
        again; a menu stays dismissed. */
    struct Opening
    {
        const char* name;
        juce::Point<int> click;
        int button;
        std::optional<juce::Point<int>> menuItem;
        bool isDialog;
    };

    void PrintTo (const Opening& o, std::ostream* os)     { *os << o.name; }

    /** The plug-in's windows that are on the screen now. */
    std::vector<XServerProbe::OwnWindow> shownWindows()
    {
        auto windows = XServerProbe().findOwnWindows();
        windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const auto& w) { return ! w.mapped; }),
                       windows.end());
        return windows;
    }

    /** Whether the window opened is on the screen: a menu places itself, a dialog window
        is one a window manager would place. */
    bool opened (const Opening& opening)
    {
        const auto windows = shownWindows();
        return std::any_of (windows.begin(), windows.end(), [&] (const auto& w) { return w.unmanaged != opening.isDialog; });
    }

    class Vst2EditorWindows : public ::testing::TestWithParam<Opening>
    {
    protected:
        void SetUp() override
        {
            host = Vst2EditorWindow::openPrepared (plugin);
            ASSERT_NE (host, nullptr);
        }

        void TearDown() override
        {
            if (host == nullptr)
                return;

            host->close();

            // Closed while a dialog window was modal, JUCE's wrapper deletes the editor
            // only at a later idle call. Deleted first, the plug-in would race JUCE's own
            // message thread, which starts as the editor goes.
            const auto isDialogLeft = []
            {
                const auto windows = XServerProbe().findOwnWindows();
                return std::any_of (windows.begin(), windows.end(), [] (const auto& w) { return ! w.unmanaged; });
            };

            for (int round = 0; round < 500 && isDialogLeft(); ++round)
            {
                plugin.dispatch (vstHost::effEditIdle);
                juce::Thread::sleep (10);
            }

            host.reset();
        }

        /** Opens the window with the mouse, and lets the editor run a few frames with it
            on the screen: it stays there for twenty rounds of the host's idle. */
        bool open()
        {
            const auto& opening = GetParam();
            host->click (opening.click, opening.button);

            if (opening.menuItem.has_value())
            {
                juce::Rectangle<int> menu;

                if (! host->idleUntil ([this, &menu] { menu = host->findPopup(); return ! menu.isEmpty(); }))
                    return false;

                // A menu takes no click in its first quarter of a second.
                const auto shown = juce::Time::getMillisecondCounter();
                host->idleUntil ([shown] { return juce::Time::getMillisecondCounter() > shown + 300; });
                host->clickOnScreen (menu.getPosition() + *opening.menuItem, 1);
            }

            int roundsShown = 0;

            return host->idleUntil ([&opening, &roundsShown]
            {
                roundsShown = opened (opening) ? roundsShown + 1 : 0;
                return roundsShown >= 20;
            });
        }

        IgnoredXErrors errors;          // outlives the plug-in, which may delete its editor last
        RawVst2Plugin plugin { hostCallback };
        std::unique_ptr<Vst2EditorWindow> host;
    };
}

TEST_P (Vst2EditorWindows, BelongToTheHostsWindowAndLeaveTheScreenWhileItIsHidden)
{
    ASSERT_TRUE (open());

    for (const auto& window : shownWindows())
        EXPECT_EQ (window.transientFor, host->getNativeHandle()) << "window " << window.window;

    host->hide();
    EXPECT_TRUE (host->idleUntil ([] { return shownWindows().empty(); })) << shownWindows().size() << " shown";

    host->show();

    if (GetParam().isDialog)
    {
        // The dialog window is back over the host's window.
        EXPECT_TRUE (host->idleUntil ([] { return opened (GetParam()); }));

        for (const auto& window : shownWindows())
            EXPECT_EQ (window.transientFor, host->getNativeHandle()) << "window " << window.window;
    }
    else
    {
        ASSERT_TRUE (host->idleUntilStill());
        EXPECT_TRUE (shownWindows().empty()) << shownWindows().size() << " shown";
    }
}

TEST_P (Vst2EditorWindows, NoneStaysWhenTheHostClosesTheHiddenEditor)
{
    ASSERT_TRUE (open());

    host->hide();
    host->close();
    EXPECT_TRUE (host->idleUntil ([] { return shownWindows().empty(); })) << shownWindows().size() << " shown";
}

TEST_P (Vst2EditorWindows, NoneStaysWhenTheHostClosesTheEditorItShows)
{
    ASSERT_TRUE (open());

    host->close();
    EXPECT_TRUE (host->idleUntil ([] { return shownWindows().empty(); })) << shownWindows().size() << " shown";
}

// The preset box's list and its state menu, the quality button's menu and the
// background's context menu; the toolbar's settings button; the rename dialog, from the
// context menu's fifth row ("Instance: ...").
INSTANTIATE_TEST_SUITE_P (Vst2, Vst2EditorWindows,
                          ::testing::Values (Opening { "PresetList", { 200, 14 }, 1, std::nullopt, false },
                                             Opening { "PresetStateMenu", { 200, 14 }, 3, std::nullopt, false },
                                             Opening { "QualityMenu", { 477, 14 }, 1, std::nullopt, false },
                                             Opening { "ContextMenu", { 600, 160 }, 3, std::nullopt, false },
                                             Opening { "SettingsWindow", { 693, 14 }, 1, std::nullopt, true },
                                             Opening { "RenameDialog", { 600, 160 }, 3, juce::Point<int> (90, 116), true }),
                          [] (const auto& test) { return std::string (test.param.name); });

} // namespace quelmont::testing
