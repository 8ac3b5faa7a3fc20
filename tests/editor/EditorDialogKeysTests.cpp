// The name and share dialogs take the keys when they open: what the user types next
// lands in the dialog's name field, also when another program's window (the host's)
// held the keyboard focus, and none of it reaches that window. A knob's value box holds
// the keys while it is open in the same way, and gives them back as it closes.

#include "EditorTestSupport.h"

#include "overlays/SharePresetOverlay.h"

#include "../common/ForeignFocusedWindow.h"

using namespace quelmont::testing;
namespace q = quelmont;

namespace
{
    struct Opening
    {
        int menuResult;
        const char* dialog;
    };

    void PrintTo (const Opening& o, std::ostream* os)     { *os << o.dialog; }

    class DialogKeys : public EditorFixture,
                       public ::testing::WithParamInterface<Opening>
    {
    protected:
        static juce::TextEditor* nameFieldOf (q::WindowOverlay* overlay)
        {
            if (auto* nameDialog = dynamic_cast<q::NameDialog*> (overlay))
                return &nameDialog->nameEditor;

            if (auto* share = dynamic_cast<q::SharePresetOverlay*> (overlay))
                return &share->nameField;

            return nullptr;
        }
    };
}

TEST_P (DialogKeys, WhatIsTypedAfterOpeningLandsInTheNameField)
{
    ForeignFocusedWindow host;
    ASSERT_TRUE (host.hasFocus());

    auto& ed = openEditor();
    q::CorvanelEditor::onPresetMenuResult (GetParam().menuResult, &ed);
    auto* field = nameFieldOf (ed.getDialogOverlay());
    ASSERT_NE (field, nullptr);

    const auto before = field->getText();
    host.type ("bus 7");

    const auto expected = before + "bus 7";
    pumpMessagesUntil ([&] { return field->getText() == expected; });
    EXPECT_EQ (field->getText(), expected);
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_EQ (host.countKeyPresses(), 0);
}

INSTANTIATE_TEST_SUITE_P (NameFields, DialogKeys, ::testing::Values (Opening { 2, "CreateUserPreset" },
                                                                     Opening { 3, "OverwriteUserPreset" },
                                                                     Opening { 99, "RenameInstance" },
                                                                     Opening { 7, "SharePreset" }),
                          [] (const auto& test) { return std::string (test.param.dialog); });

//==============================================================================
namespace
{
    struct Meanwhile
    {
        bool hostTakesTheKeys;
        const char* name;
    };

    void PrintTo (const Meanwhile& m, std::ostream* os)   { *os << m.name; }

    class ValueBoxKeys : public EditorFixture,
                         public ::testing::WithParamInterface<Meanwhile>
    {
    protected:
        static juce::Label* valueBoxOf (juce::Slider& knob)
        {
            for (auto* child : knob.getChildren())
                if (auto* box = dynamic_cast<juce::Label*> (child))
                    return box;

            return nullptr;
        }

        ForeignFocusedWindow host { 400, 300 };     // outlives the editor inside it
    };
}

// The editor lies in the host's window, which has the keys when the box opens; the host
// may take them to its window again while the box is open, as some do for their own
// shortcuts. What the user types lands in the box all the same, and once Return closes
// it the host's window has the keys again.
TEST_P (ValueBoxKeys, WhatIsTypedSetsTheValueAndTheKeysGoBackToTheHost)
{
    auto& ed = openEditor();
    ed.setBounds (0, 0, 400, 300);
    ed.addToDesktop (0, host.getNativeHandle());
    ed.setVisible (true);
    ASSERT_TRUE (host.hasFocus());

    auto* box = valueBoxOf (ed.knob);
    ASSERT_NE (box, nullptr);
    box->showEditor();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! host.hasFocus(); }));

    if (GetParam().hostTakesTheKeys)
    {
        host.takeFocus();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! host.hasFocus(); }));
    }

    host.type ("-10\n");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! box->isBeingEdited(); }));
    EXPECT_NEAR (manager().getAt (q::params::thresholdIndex).getValue(), -10.0, 1.0e-3);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return host.hasFocus(); }));
    EXPECT_EQ (host.countKeyPresses(), 0);
}

INSTANTIATE_TEST_SUITE_P (Host, ValueBoxKeys, ::testing::Values (Meanwhile { false, "KeepsAway" },
                                                                 Meanwhile { true, "TakesTheKeysMeanwhile" }),
                          [] (const auto& test) { return std::string (test.param.name); });
