// The name and share dialogs take the keys when they open: what the user types next
// lands in the dialog's name field, also when another program's window (the host's)
// held the keyboard focus, and none of it reaches that window.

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
