#include "HostedPlugin.h"
#include "XScreen.h"

#include "../common/XServerProbe.h"

#include <optional>

namespace quelmont::host
{
namespace
{

//==============================================================================
// The VST3 editor's own windows in a host that shows the editor in a window of its
// own, as JUCE's hosting does: the menus, the settings window and the dialogs that the
// editor opens belong to the host's window (they are transient for it), leave the
// screen while the host hides its window, and none stays once the host's window and
// the editor are gone. The host's message loop runs all along.

/** A window opened with the mouse: a click in the editor (with the left or the right
    button), and for a dialog opened from a menu a click on the menu's item, in the
    editor's and the menu's coordinates at 100 %. A dialog window comes back when the
    host shows its window again; a menu stays dismissed. */
struct Opening
{
    const char* name;
    juce::Point<int> click;
    bool rightButton;
    std::optional<juce::Point<int>> menuItem;
    bool isDialog;
};

void PrintTo (const Opening& o, std::ostream* os)     { *os << o.name; }

class HostedEditorWindows : public HostTest,
                            public ::testing::WithParamInterface<Opening>
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin, 44100.0, 512);

        editor = openEditorWindow (*plugin);
        ASSERT_NE (editor, nullptr);
        hostWindow = editor->getWindowHandle();
        ASSERT_TRUE (waitUntilStill (editor->getScreenBounds()));
    }

    void TearDown() override
    {
        editor.reset();
        plugin.reset();
        HostTest::TearDown();
    }

    /** The plug-in's windows on the screen now: those of the process but the host's. */
    std::vector<testing::XServerProbe::OwnWindow> shownWindows() const
    {
        auto windows = testing::XServerProbe().findOwnWindows();
        windows.erase (std::remove_if (windows.begin(), windows.end(),
                                       [this] (const auto& w) { return ! w.mapped || w.window == hostWindow; }),
                       windows.end());
        return windows;
    }

    /** Whether the window opened is on the screen: a menu places itself, a dialog
        window is one a window manager would place. */
    bool opened() const
    {
        const auto windows = shownWindows();
        return std::any_of (windows.begin(), windows.end(),
                            [] (const auto& w) { return w.unmanaged != GetParam().isDialog; });
    }

    /** Opens the window with the mouse, and lets the editor run a few frames with it
        on the screen: it stays there for twenty rounds of the host's loop. */
    bool open()
    {
        const auto& opening = GetParam();

        const auto at = editor->getScreenPosition() + opening.click;

        if (! (opening.rightButton ? rightClickAt (at) : clickAt (at)))
            return false;

        if (opening.menuItem.has_value())
        {
            juce::Rectangle<int> menu;

            const auto menuShows = pumpUntil ([this, &menu]
            {
                for (const auto& w : shownWindows())
                    if (w.unmanaged)
                        menu = w.bounds;

                return ! menu.isEmpty();
            });

            // A menu takes no click in its first quarter of a second.
            const auto shown = juce::Time::getMillisecondCounter();
            pumpUntil ([shown] { return juce::Time::getMillisecondCounter() > shown + 300; });

            if (! menuShows || ! clickAt (menu.getPosition() + *opening.menuItem))
                return false;
        }

        int roundsShown = 0;

        return pumpUntil ([this, &roundsShown]
        {
            roundsShown = opened() ? roundsShown + 1 : 0;
            return roundsShown >= 20;
        });
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    void* hostWindow = nullptr;
};

TEST_P (HostedEditorWindows, BelongToTheHostsWindowAndLeaveTheScreenWhileItIsHidden)
{
    ASSERT_TRUE (open());

    for (const auto& window : shownWindows())
        EXPECT_EQ (window.transientFor, hostWindow) << "window " << window.window;

    editor->setVisible (false);
    EXPECT_TRUE (pumpUntil ([this] { return shownWindows().empty(); })) << shownWindows().size() << " shown";

    editor->setVisible (true);

    if (GetParam().isDialog)
    {
        // The dialog window is back over the host's window.
        EXPECT_TRUE (pumpUntil ([this] { return opened(); }));

        for (const auto& window : shownWindows())
            EXPECT_EQ (window.transientFor, hostWindow) << "window " << window.window;
    }
    else
    {
        ASSERT_TRUE (waitUntilStill (editor->getScreenBounds()));
        EXPECT_TRUE (shownWindows().empty()) << shownWindows().size() << " shown";
    }
}

TEST_P (HostedEditorWindows, NoneStaysWhenTheHostDestroysItsHiddenWindow)
{
    ASSERT_TRUE (open());

    editor->setVisible (false);
    editor.reset();
    EXPECT_TRUE (pumpUntil ([this] { return shownWindows().empty(); })) << shownWindows().size() << " shown";
}

// The preset box's list and the background's context menu; the toolbar's settings
// button; the rename dialog, from the context menu's fifth row ("Instance: ...").
INSTANTIATE_TEST_SUITE_P (Vst3, HostedEditorWindows,
                          ::testing::Values (Opening { "PresetList", { 200, 14 }, false, std::nullopt, false },
                                             Opening { "ContextMenu", { 600, 160 }, true, std::nullopt, false },
                                             Opening { "SettingsWindow", { 693, 14 }, false, std::nullopt, true },
                                             Opening { "RenameDialog", { 600, 160 }, true, juce::Point<int> (90, 116), true }),
                          [] (const auto& test) { return std::string (test.param.name); });

} // namespace
} // namespace quelmont::host
