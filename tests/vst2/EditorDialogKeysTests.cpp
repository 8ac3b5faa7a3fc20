// The VST2's editor takes the keys in a host that shows it as Carla does: opened from
// the editor's menus with the mouse, a name dialog comes to hold the keyboard focus and
// what the user types lands in its name field, also when typed as it shows; a knob's
// value box takes what is typed while it is open, every time, whatever the user did
// before, also in a second editor while a box is open in the first. None of it reaches
// the host's window or another program's.

#include "Vst2EditorWindow.h"

#include "../common/EditorMouseSteps.h"
#include "../common/ForeignFocusedWindow.h"
#include "../common/VstHostNumbers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace quelmont::testing
{
namespace
{
    Vst2::VstIntPtr hostCallback (Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
    {
        return opcode == vstHost::audioMasterVersion ? RawVst2Plugin::hostVstVersion : 0;
    }

    /** The instance name the plug-in's saved state carries. */
    juce::String savedInstanceName (const RawVst2Plugin& plugin)
    {
        void* data = nullptr;
        const auto size = plugin.dispatch (vstHost::effGetChunk, 0, 0, &data);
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

    /** The editor open in a host's window made as Carla's, over another program's
        window that had the keys before. */
    class Vst2EditorKeys : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (other.hasFocus());
            host = Vst2EditorWindow::openPrepared (plugin);
            ASSERT_NE (host, nullptr);
        }

        void TearDown() override
        {
            host.reset();
        }

        /** Whether none of what was typed reached the host's window or the other one. */
        bool keysReachedOnlyThePlugIn()
        {
            return other.countKeyPresses() == 0 && host->countKeyPresses() == 0;
        }

        ForeignFocusedWindow other;     // at the screen's corner, below the host's window
        RawVst2Plugin plugin { hostCallback };
        std::unique_ptr<Vst2EditorWindow> host;
    };

    class Vst2DialogKeys : public Vst2EditorKeys,
                           public ::testing::WithParamInterface<Opening>
    {
    protected:
        /** Opens the dialog with the mouse; whether its window came to show. */
        bool openDialog()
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

            return host->idleUntil ([this, &opening] { return host->showsWindowTitled (opening.dialogTitle); });
        }

        /** Opens the dialog and waits until its window holds the keys and keeps them for
            a fifth of a second at least, as long as a user takes to start typing. */
        bool openDialogAndWaitForTheKeys()
        {
            const auto& opening = GetParam();
            int roundsHeld = 0;

            return openDialog() && host->idleUntil ([this, &opening, &roundsHeld]
            {
                roundsHeld = host->titleOfFocusedWindow() == opening.dialogTitle ? roundsHeld + 1 : 0;
                return roundsHeld >= 20;
            });
        }

        /** Types the name, and Return, which confirms it and closes the dialog; whether
            the name came to be the instance's or a stored preset's. The instance's name
            field starts with the name it has, the caret at its end. */
        bool typeName (const juce::String& nameBefore)
        {
            const auto& opening = GetParam();
            other.type ("Bass Bus\n");

            if (! host->idleUntil ([this, &opening] { return ! host->showsWindowTitled (opening.dialogTitle); }))
                return false;

            return opening.namesTheInstance ? savedInstanceName (plugin) == nameBefore + "Bass Bus"
                                            : storedPresetNames().contains ("Bass Bus");
        }
    };

    /** The threshold's value as the host shows it. */
    juce::String thresholdText (const RawVst2Plugin& plugin)
    {
        char text[64] = {};
        plugin.dispatch (vstHost::effGetParamDisplay, 0, 0, text);
        return juce::String (text).trim();
    }

    constexpr int bypassIndex = 16;                         // the product's parameters in host order
    const juce::Point<int> bypassButton (684, 266);         // the BYPASS switch at 100 %

    /** An instance with its editor open in a host's window made as Carla's, in a row of
        the screen, worked as a user does. */
    class Vst2ShownEditor : public EditorOnScreen
    {
    public:
        using Idle = std::function<bool (const std::function<bool()>&)>;

        /** Waiting runs `idle`, the idle of every host: the editors share the plug-in's
            message loop. */
        Vst2ShownEditor (int row, Idle idle)
            : position (0, row * 330), idleHosts (std::move (idle))
        {
            if (plugin.getEffect() == nullptr)
                return;

            plugin.prepare (44100.0f, 512);
            host = std::make_unique<Vst2EditorWindow> (plugin, position);
        }

        bool isOpen() const     { return host != nullptr && host->isOpen(); }

        bool isBypassed() const
        {
            return plugin.getEffect()->getParameter (plugin.getEffect(), bypassIndex) >= 0.5f;
        }

        /** Opens the threshold's box with a click and waits until it shows open. */
        bool openThresholdBox()
        {
            host->click (thresholdDigit, 1);
            return host->idleUntilChanged (thresholdBox);
        }

        /** Five values, each typed on the keyboard into the threshold's box that a click
            opened, and Return; whether the host heard each one. A window manager gives
            the host's window the focus as the user comes back to it with the first
            click, which Carla hands on in its own time: the editor hears of the keys
            coming back only after the box opened. */
        ::testing::AssertionResult typeFiveEntries (ForeignFocusedWindow& keyboard)
        {
            host->takeFocus();

            for (int entry = 1; entry <= 5; ++entry)
            {
                const auto value = juce::String (-20 - entry);

                if (! openThresholdBox())
                    return ::testing::AssertionFailure() << "entry " << entry << ": no box opened";

                keyboard.type ((value + "\n").toStdString());

                if (! runUntil ([&] { return thresholdText (plugin) == value + ".0"; }))
                    return ::testing::AssertionFailure() << "entry " << entry << ": " << thresholdText (plugin);
            }

            return ::testing::AssertionSuccess();
        }

        juce::Point<int> getEditorPosition() override                      { return position; }
        void clickOnScreen (juce::Point<int> at, int button) override       { host->clickOnScreen (at, button); }
        bool runUntil (const std::function<bool()>& condition) override     { return idleHosts (condition); }

        const juce::Point<int> position;
        RawVst2Plugin plugin { hostCallback };
        std::unique_ptr<Vst2EditorWindow> host;

    private:
        Idle idleHosts;
    };

    /** Two instances with their editors open in hosts' windows made as Carla's, over
        another program's window that had the keys before. */
    class Vst2ValueBoxKeys : public ::testing::TestWithParam<EditorActions>
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (other.hasFocus());
            first = show (0);
            ASSERT_TRUE (first->isOpen());
            ASSERT_TRUE (first->host->idleUntilStill());
            second = show (1);
            ASSERT_TRUE (second->isOpen());
            ASSERT_TRUE (second->host->idleUntilStill());
        }

        void TearDown() override
        {
            second.reset();
            first.reset();
        }

        std::unique_ptr<Vst2ShownEditor> show (int row)
        {
            return std::make_unique<Vst2ShownEditor> (row, [this] (const auto& condition) { return idleUntil (condition); });
        }

        /** Idle rounds of both hosts until the condition holds, at most five seconds. */
        bool idleUntil (const std::function<bool()>& condition)
        {
            return first->host->idleUntil ([&]
            {
                if (second != nullptr && second->host != nullptr)
                    second->host->idle();

                return condition();
            });
        }

        ForeignFocusedWindow other;     // at the screen's corner, below the hosts' windows
        std::unique_ptr<Vst2ShownEditor> first, second;
    };
}

TEST_P (Vst2DialogKeys, WhatIsTypedLandsInTheNameField)
{
    const auto nameBefore = savedInstanceName (plugin);

    ASSERT_TRUE (openDialogAndWaitForTheKeys()) << "the keys stay with \"" << host->titleOfFocusedWindow() << "\"";
    EXPECT_TRUE (typeName (nameBefore)) << savedInstanceName (plugin) << "; " << storedPresetNames().joinIntoString (", ");
    EXPECT_TRUE (keysReachedOnlyThePlugIn());
}

// Typed the moment the dialog shows: Carla hands the focus that came to its window as the
// menu went on to the editor only after the dialog took the keys, so what the user types
// first reaches the editor's window.
TEST_P (Vst2DialogKeys, WhatIsTypedAsTheDialogShowsLandsInTheNameField)
{
    const auto nameBefore = savedInstanceName (plugin);

    ASSERT_TRUE (openDialog());
    EXPECT_TRUE (typeName (nameBefore)) << savedInstanceName (plugin) << "; " << storedPresetNames().joinIntoString (", ");
    EXPECT_TRUE (keysReachedOnlyThePlugIn());
}

// The background's context menu ("Instance: ..." is its fifth row) and the preset box's
// state menu ("Save As New Global User Preset..." its second).
INSTANTIATE_TEST_SUITE_P (Vst2, Vst2DialogKeys,
                          ::testing::Values (Opening { "RenameInstance", { 600, 160 }, { 90, 116 }, "RENAME INSTANCE", true },
                                             Opening { "CreateUserPreset", { 200, 14 }, { 100, 44 }, "CREATE USER PRESET", false }),
                          [] (const auto& test) { return std::string (test.param.name); });

// A value box opened with a double-click takes what is typed next without a click into
// it, also after the host's window took the keys while it was open (Carla's takes them
// whenever a window manager gives it the focus, and hands them on in its own time); the
// host's window has them again once the box closes.
TEST_F (Vst2EditorKeys, ValueBoxTakesWhatIsTyped)
{
    host->click (thresholdDigit, 1, 2);
    ASSERT_TRUE (host->idleUntilChanged (thresholdBox));

    host->takeFocus();
    ASSERT_TRUE (host->idleUntil ([this] { return ! host->hasFocus(); }));

    other.type ("-10\n");
    EXPECT_TRUE (host->idleUntil ([this] { return thresholdText (plugin) == "-10.0"; })) << thresholdText (plugin);
    EXPECT_TRUE (host->idleUntil ([this] { return host->titleOfFocusedWindow() == "Host's plug-in window"; }));
    EXPECT_TRUE (keysReachedOnlyThePlugIn());
}

// Five values typed into the threshold's box in a row, each opened with a click and
// ended with Return, after one of the things a user does in the editor. Then, with a box
// left open there, the user goes to a second editor, of another instance in a window of
// its own: its clicks and entries take effect there. Nothing the first editor leaves
// behind takes the keys or the clicks of either.
TEST_P (Vst2ValueBoxKeys, TakeFiveEntriesInARowAfterwardsAndSoDoesASecondEditor)
{
    for (const auto& step : GetParam().steps)
        ASSERT_TRUE (first->perform (step));

    ASSERT_TRUE (first->host->idleUntilStill());
    EXPECT_TRUE (first->typeFiveEntries (other));

    ASSERT_TRUE (first->openThresholdBox());
    second->host->click (bypassButton, 1);
    EXPECT_TRUE (idleUntil ([this] { return second->isBypassed(); }));
    EXPECT_FALSE (first->isBypassed());

    EXPECT_TRUE (second->typeFiveEntries (other));
    EXPECT_EQ (other.countKeyPresses() + first->host->countKeyPresses() + second->host->countKeyPresses(), 0);
}

INSTANTIATE_TEST_SUITE_P (Vst2, Vst2ValueBoxKeys, ::testing::ValuesIn (actionsBeforeTyping()),
                          [] (const auto& test) { return std::string (test.param.name); });

} // namespace quelmont::testing
