// The VST2's name dialogs take the keys in a host that shows the editor as Carla does:
// opened from the editor's menus with the mouse, a dialog comes to hold the keyboard
// focus, what the user types lands in its name field, and none of it reaches the host's
// window or another program's.

#include "Vst2EditorWindow.h"

#include "../common/ForeignFocusedWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace quelmont::testing
{
namespace
{
    Vst2::VstIntPtr hostCallback (Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
    {
        return opcode == Vst2::audioMasterVersion ? RawVst2Plugin::hostVstVersion : 0;
    }

    /** The instance name the plug-in's saved state carries. */
    juce::String savedInstanceName (const RawVst2Plugin& plugin)
    {
        void* data = nullptr;
        const auto size = plugin.dispatch (Vst2::effGetChunk, 0, 0, &data);
        const auto state = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
        const auto* values = state != nullptr ? state->getChildByName ("param") : nullptr;
        return values != nullptr ? values->getStringAttribute ("instance") : "(no state)";
    }

    /** The names of the presets that "NVQ Quelmont.conf" holds. */
    juce::StringArray storedPresetNames()
    {
        juce::StringArray names;
        const auto file = juce::File ("~/.config/Corvanel/NVQ Quelmont.conf");
        const auto root = juce::parseXML (file);

        if (auto* list = root != nullptr ? root->getChildByName ("presets") : nullptr)
            for (auto* preset : list->getChildWithTagNameIterator ("preset"))
                names.add (preset->getStringAttribute ("_Name_"));

        return names;
    }

    /** A dialog as the user opens it: a right click in the editor, then a click on a
        menu item, in the editor's and the menu's coordinates at 100 %. The item lies
        beside the dialog, which opens over the middle of the editor, so the mouse rests
        on the editor when the menu goes. The dialog either names the instance or
        stores a new user preset. */
    struct Opening
    {
        const char* name;
        juce::Point<int> rightClick, menuItem;
        const char* dialogTitle;
        bool namesTheInstance;
    };

    void PrintTo (const Opening& o, std::ostream* os)     { *os << o.name; }

    class Vst2DialogKeys : public ::testing::TestWithParam<Opening>
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (other.hasFocus());
            ASSERT_NE (plugin.getEffect(), nullptr);
            plugin.dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
            plugin.dispatch (Vst2::effSetBlockSize, 0, 512);
            plugin.dispatch (Vst2::effMainsChanged, 0, 1);

            host = std::make_unique<Vst2EditorWindow> (plugin, juce::Point<int> (0, 0));
            ASSERT_TRUE (host->isOpen());
            ASSERT_TRUE (host->idleUntilStill());
        }

        void TearDown() override
        {
            host.reset();
        }

        /** Opens the dialog with the mouse and waits until its window holds the keys and
            keeps them for a fifth of a second at least, as long as a user takes to start
            typing. */
        bool openDialogAndWaitForTheKeys()
        {
            const auto& opening = GetParam();
            host->click (opening.rightClick, 3);
            juce::Rectangle<int> menu;

            if (! host->idleUntil ([this, &menu] { menu = host->findPopup(); return ! menu.isEmpty(); }))
                return false;

            // A menu takes no click in its first quarter of a second, as a user's hand
            // never comes sooner.
            const auto shown = juce::Time::getMillisecondCounter();
            host->idleUntil ([shown] { return juce::Time::getMillisecondCounter() > shown + 300; });
            host->clickOnScreen (menu.getPosition() + opening.menuItem, 1);
            int roundsHeld = 0;

            return host->idleUntil ([this, &opening, &roundsHeld]
            {
                roundsHeld = host->titleOfFocusedWindow() == opening.dialogTitle ? roundsHeld + 1 : 0;
                return roundsHeld >= 20;
            });
        }

        ForeignFocusedWindow other;     // at the screen's corner, below the host's window
        RawVst2Plugin plugin { hostCallback };
        std::unique_ptr<Vst2EditorWindow> host;
    };
}

TEST_P (Vst2DialogKeys, WhatIsTypedLandsInTheNameField)
{
    const auto& opening = GetParam();
    const auto nameBefore = savedInstanceName (plugin);

    ASSERT_TRUE (openDialogAndWaitForTheKeys()) << "the keys stay with \"" << host->titleOfFocusedWindow() << "\"";

    // The name, and Return, which confirms it and closes the dialog. The instance's name
    // field starts with the name it has, the caret at its end.
    other.type ("Bass Bus\n");
    EXPECT_TRUE (host->idleUntil ([this, &opening] { return host->titleOfFocusedWindow() != opening.dialogTitle; }));

    if (opening.namesTheInstance)
        EXPECT_EQ (savedInstanceName (plugin), nameBefore + "Bass Bus");
    else
        EXPECT_TRUE (storedPresetNames().contains ("Bass Bus")) << storedPresetNames().joinIntoString (", ");

    EXPECT_EQ (other.countKeyPresses(), 0);
    EXPECT_EQ (host->countKeyPresses(), 0);
}

// The background's context menu ("Instance: ..." is its fifth row) and the preset box's
// state menu ("Save As New Global User Preset..." its second).
INSTANTIATE_TEST_SUITE_P (Vst2, Vst2DialogKeys,
                          ::testing::Values (Opening { "RenameInstance", { 600, 160 }, { 90, 116 }, "RENAME INSTANCE", true },
                                             Opening { "CreateUserPreset", { 200, 14 }, { 100, 44 }, "CREATE USER PRESET", false }),
                          [] (const auto& test) { return std::string (test.param.name); });

} // namespace quelmont::testing
