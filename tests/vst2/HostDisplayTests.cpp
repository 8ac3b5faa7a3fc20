// A VST2 host shows the plug-in's programs in a box and a list of its own (Carla does),
// and reads them again when the plug-in sends audioMasterUpdateDisplay: a program the
// user chooses in the editor, and a user preset created, renamed or deleted there,
// reach the host's box and list that way. The host knows the interface only by the
// numbers hosts use, and hears no opcode it does not know.

#include "Vst2EditorWindow.h"

#include "../common/ForeignFocusedWindow.h"
#include "../common/VstHostNumbers.h"

#include <gtest/gtest.h>

#include <atomic>

namespace quelmont::testing
{
namespace
{
    // What the host read when it last heard audioMasterUpdateDisplay, as Carla does: the
    // current program's name. The host calls the plug-in on this thread only.
    std::atomic<int> displayUpdates { 0 };
    juce::String nameReadOnUpdate;
    std::atomic<int> unknownOpcode { -1 };

    Vst2::VstIntPtr hostCallback (Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
    {
        if (! vstHost::isHostOpcode (opcode))
            unknownOpcode = opcode;

        if (opcode == vstHost::audioMasterUpdateDisplay && effect != nullptr)
        {
            char name[64] = {};
            effect->dispatcher (effect, vstHost::effGetProgramName, 0, 0, name, 0.0f);
            nameReadOnUpdate = name;
            ++displayUpdates;
        }

        return opcode == vstHost::audioMasterVersion ? RawVst2Plugin::hostVstVersion : 0;
    }

    // In the editor at 100 %: the preset box's arrow down to the next program, and the
    // box itself, whose state menu has "Save As New Global User Preset..." as its
    // second row, "Overwrite/Rename Selected User Preset..." as its third and "Delete
    // Selected User Preset" as its fourth. The deletion's dialog has "Yes, Delete" at its
    // bottom right corner.
    const juce::Point<int> nextProgramArrow (293, 20), presetBox (200, 14);
    const juce::Point<int> createItem (100, 44), renameItem (100, 66), deleteItem (100, 88);
    const juce::Point<int> yesDeleteFromBottomRight (-50, -20);

    class Vst2HostDisplay : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            host = Vst2EditorWindow::openPrepared (plugin);
            ASSERT_NE (host, nullptr);
        }

        void TearDown() override
        {
            host.reset();
            EXPECT_EQ (unknownOpcode, -1) << "the plug-in called the host with an opcode no host knows";
        }

        /** What the host reads again when it hears of a change: the current program and
            its name. */
        juce::String currentProgramName() const
        {
            char name[64] = {};
            plugin.dispatch (vstHost::effGetProgramName, 0, 0, name);
            return name;
        }

        juce::String programName (int index) const
        {
            char name[64] = {};
            plugin.dispatch (vstHost::effGetProgramNameIndexed, index, 0, name);
            return name;
        }

        int currentProgram() const      { return (int) plugin.dispatch (vstHost::effGetProgram); }

        /** Whether the host hears audioMasterUpdateDisplay after what the user does, and
            then reads that program as the current one. */
        bool hostHearsOfProgram (const std::function<void()>& userAction, const juce::String& expectedName)
        {
            const auto before = displayUpdates.load();
            userAction();

            return host->idleUntil ([&] { return displayUpdates > before && nameReadOnUpdate == expectedName; })
                && currentProgramName() == expectedName && programName (currentProgram()) == expectedName;
        }

        /** The preset box's state menu opened and one of its items chosen. */
        void chooseInStateMenu (juce::Point<int> menuItem)
        {
            host->click (presetBox, 3);
            juce::Rectangle<int> menu;
            ASSERT_TRUE (host->idleUntil ([this, &menu] { menu = host->findPopup(); return ! menu.isEmpty(); }));

            waitForTheHand();
            host->clickOnScreen (menu.getPosition() + menuItem, 1);
        }

        /** A name dialog opened from the preset box's state menu, the text typed into its
            field (which holds the current name, the caret at its end) and confirmed. */
        void nameInDialog (juce::Point<int> menuItem, const char* title, const juce::String& typed)
        {
            chooseInStateMenu (menuItem);
            ASSERT_TRUE (host->idleUntil ([this, title] { return host->titleOfFocusedWindow() == title; })) << host->titleOfFocusedWindow();
            other.type ((typed + "\n").toStdString());
            ASSERT_TRUE (host->idleUntil ([this, title] { return ! host->showsWindowTitled (title); }));

            // The editor's menus follow the preset at its next frame.
            ASSERT_TRUE (host->idleUntilStill());
        }

        /** The current user preset deleted from the state menu and the deletion confirmed. */
        void deleteInDialog()
        {
            chooseInStateMenu (deleteItem);
            juce::Rectangle<int> dialog;
            ASSERT_TRUE (host->idleUntil ([this, &dialog] { dialog = host->findWindowTitled ("DELETE USER PRESET");
                                                             return ! dialog.isEmpty(); }));
            waitForTheHand();
            host->clickOnScreen (dialog.getBottomRight() + yesDeleteFromBottomRight, 1);
            ASSERT_TRUE (host->idleUntil ([this] { return ! host->showsWindowTitled ("DELETE USER PRESET"); }));
            ASSERT_TRUE (host->idleUntilStill());
        }

        /** A window takes no click in its first quarter of a second. */
        void waitForTheHand()
        {
            const auto shown = juce::Time::getMillisecondCounter();
            host->idleUntil ([shown] { return juce::Time::getMillisecondCounter() > shown + 300; });
        }

        ForeignFocusedWindow other;     // the keys are typed through it, as a user's
        RawVst2Plugin plugin { hostCallback };
        std::unique_ptr<Vst2EditorWindow> host;
    };
}

TEST_F (Vst2HostDisplay, HearsOfProgramsAndNamesChangedInTheEditor)
{
    ASSERT_EQ (currentProgram(), 0);
    const auto next = programName (1);

    EXPECT_TRUE (hostHearsOfProgram ([this] { host->click (nextProgramArrow, 1); }, next)) << nameReadOnUpdate;

    EXPECT_TRUE (hostHearsOfProgram ([this] { nameInDialog (createItem, "CREATE USER PRESET", "Bass Bus"); },
                                     "Bass Bus")) << nameReadOnUpdate;

    EXPECT_TRUE (hostHearsOfProgram ([this] { nameInDialog (renameItem, "OVERWRITE USER PRESET", " 2"); },
                                     "Bass Bus 2")) << nameReadOnUpdate;

    // The plug-in falls back to another program, which the host reads.
    const auto updatesBefore = displayUpdates.load();
    deleteInDialog();
    EXPECT_TRUE (host->idleUntil ([&] { return displayUpdates > updatesBefore && nameReadOnUpdate == currentProgramName(); }))
        << nameReadOnUpdate;
    EXPECT_NE (currentProgramName(), "Bass Bus 2");
}

} // namespace quelmont::testing
