/*
 * Drives the three name dialogs (create preset, overwrite preset, rename instance) through one
 * fixture that builds a processor with two stored user presets, plus a second processor that holds
 * another instance name. Each test opens a dialog the way the editor does and usually clears its
 * field. It then feeds the field keys or text set by code and pumps the message loop so the
 * asynchronous updates land. Finally it checks the field text, whether the main button is enabled,
 * the action and close messages a Recorder collects, or the children's bounds at each scale.
 */
#include "overlays/NameDialogs.h"

#include "processor/CorvanelTemplateAudioProcessor.h"

#include "../common/FreshHome.h"
#include "../common/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

// The three name dialogs: which names their main button takes, what Return does,
// the field's filter for text set by code, and where the children lie.

namespace q = quelmont;
using quelmont::testing::pumpPendingMessages;

namespace
{
    // Collects action and change messages as plain strings in arrival order, so a whole sequence
    // can be compared with one expected StringArray; any change broadcast is recorded as "close".
    struct Recorder : public juce::ActionListener, public juce::ChangeListener
    {
        void actionListenerCallback (const juce::String& m) override     { events.add ("action " + m); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { events.add ("close"); }
        juce::StringArray events;
    };

    /** Each key as the keyboard delivers it, then its notifications. A text set just
        before reaches the field's value asynchronously, so that goes first. */
    void type (juce::TextEditor& field, const juce::String& keys)
    {
        pumpPendingMessages();

        // Each character is sent as a KeyPress with key code 0 and no modifiers, carrying the
        // character as its text.
        for (auto c : keys)
            field.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));

        // The second pump delivers the field's change notifications, so the main button's enabled
        // state is current when the caller checks it.
        pumpPendingMessages();
    }

    void pressReturn (juce::TextEditor& field)
    {
        // Return goes to the field, not to a button; the pump then lets any action and close
        // messages it queued reach listeners before the caller looks.
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpPendingMessages();
    }

    // add, overwrite and instance select the create-preset, overwrite-preset and rename-instance
    // dialogs that open() builds.
    enum class Kind { add, overwrite, instance };

    // Gives each kind its word for failure messages; anything other than add or overwrite reads as
    // rename.
    const char* kindName (Kind k)
    {
        return k == Kind::add ? "create" : k == Kind::overwrite ? "overwrite" : "rename";
    }

    // processor is the one under test; other exists so that its instance name counts as held by
    // another live instance.
    class NameDialogs : public q::testing::FreshHome
    {
    protected:
        void SetUp() override
        {
            // The base set-up runs before either processor is built, so both start from its state.
            FreshHome::SetUp();
            processor = std::make_unique<q::CorvanelTemplateAudioProcessor>();
            other = std::make_unique<q::CorvanelTemplateAudioProcessor>();
            // This makes "Lead Vocal" a name the rename dialog refuses for processor, as the
            // NameRule cases expect.
            other->setInstanceName ("Lead Vocal", false);

            // the current preset is the user preset "Mine"; "Theirs" is stored beside it
            auto& state = processor->getStateController();
            // Order matters: the overwrite dialog is filled from getCurrentPresetName, which the
            // cases expect to be "Mine", the name stored second.
            state.storeUserPreset (state.findFreeUserSlotLocked(), "Theirs");
            state.storeUserPreset (state.findFreeUserSlotLocked(), "Mine");
        }

        void TearDown() override
        {
            // Teardown runs in reverse of set-up: the processors go before the base tear-down.
            other.reset();
            processor.reset();
            FreshHome::TearDown();
        }

        /** The dialog as the editor opens it. */
        std::unique_ptr<q::NameDialog> open (Kind kind)
        {
            auto* state = &processor->getStateController();

            if (kind == Kind::add)
                return std::make_unique<q::AddUserPresetOverlay> ("CREATE USER PRESET", state);

            if (kind == Kind::overwrite)
            {
                // The overwrite dialog is given the current preset name here; that name is what
                // the rule then treats as the dialog's own.
                auto dialog = std::make_unique<q::OverwriteUserPresetOverlay> ("OVERWRITE USER PRESET", state);
                dialog->setPresetName (state->getCurrentPresetName());
                return dialog;
            }

            auto dialog = std::make_unique<q::EditInstanceNameOverlay> ("RENAME INSTANCE", processor.get());
            // One pump after construction, so the rename field holds the instance name before the
            // caller reads it.
            pumpPendingMessages();
            return dialog;
        }

        // Declared before the processors, so the GUI initialiser is destroyed after them.
        const juce::ScopedJuceInitialiser_GUI juce;
        std::unique_ptr<q::CorvanelTemplateAudioProcessor> processor, other;
    };
}

//==============================================================================
TEST_F (NameDialogs, OpenWithTheirTextsNameAndButtonState)
{
    // A name of nullptr means the field should hold the processor's instance name, read when the
    // check runs.
    struct Case { Kind kind; const char* explanation; const char* label; const char* button; const char* name; bool enabled; };

    const Case cases[] = {
        // an empty field names nothing, so the create button waits for a name
        { Kind::add, "You are about to create a new global user preset. The preset will persist across and sessions.",
          "New preset name:", "Create preset", "", false },
        { Kind::overwrite, "You are about to overwrite the user preset.", "New preset name:", "Overwrite preset", "Mine", true },
        // the instance's own name is taken by itself
        { Kind::instance, "Rename this specific plugin instance.", "Instance name:", "Rename Instance", nullptr, false },
    };

    for (const auto& c : cases)
    {
        // Each case opens a new dialog, so no earlier case's text carries over.
        const auto dialog = open (c.kind);
        EXPECT_EQ (dialog->getExplanation(), c.explanation);
        EXPECT_EQ (dialog->getFieldLabel(), c.label);
        EXPECT_EQ (dialog->mainButton.getButtonText(), c.button);
        EXPECT_EQ (dialog->cancelButton.getButtonText(), "Cancel");
        EXPECT_EQ (dialog->nameEditor.getText(), c.name != nullptr ? juce::String (c.name) : processor->getInstanceName());
        EXPECT_EQ (dialog->mainButton.isEnabled(), c.enabled) << kindName (c.kind);
    }
}

//==============================================================================
struct RuleCase { Kind kind; const char* typed; bool enabled; };

// Lets gtest print a failing parameter as its kind and typed text.
void PrintTo (const RuleCase& c, std::ostream* os)     { *os << kindName (c.kind) << " \"" << c.typed << "\""; }

class NameRule : public NameDialogs, public ::testing::WithParamInterface<RuleCase> {};

TEST_P (NameRule, MainButtonTakesOnlyAcceptableNames)
{
    const auto dialog = open (GetParam().kind);
    // Clearing the field with notification lets the overwrite and rename dialogs, which open with
    // a name, start empty, so the rule is judged on the typed text alone.
    dialog->nameEditor.setText ({}, true);
    type (dialog->nameEditor, GetParam().typed);

    // The typed text must come through unchanged, so a failure here points to the field filter
    // rather than to the name rule.
    EXPECT_EQ (dialog->nameEditor.getText(), GetParam().typed);
    EXPECT_EQ (dialog->mainButton.isEnabled(), GetParam().enabled);
}

// What the cases show: names are trimmed before checking and blank or empty names are refused by
// all three dialogs. Create refuses any preset name of the bank, ignoring case. Overwrite accepts
// its own name only with the same case ("Mine" yes, "mine" no) and refuses every other existing
// name. Rename refuses a name held by another live instance.
INSTANTIATE_TEST_SUITE_P (Names, NameRule, ::testing::Values (
    RuleCase { Kind::add, "", false },
    RuleCase { Kind::add, "   ", false },
    RuleCase { Kind::add, "Late Night", true },
    RuleCase { Kind::add, "  Late Night ", true },
    RuleCase { Kind::add, "default", false },          // any preset of the bank, in any case
    RuleCase { Kind::add, " Theirs ", false },
    RuleCase { Kind::add, "mine", false },
    RuleCase { Kind::overwrite, "Mine", true },        // keeping its own name
    RuleCase { Kind::overwrite, " Mine ", true },
    RuleCase { Kind::overwrite, "mine", false },       // its own name only as written
    RuleCase { Kind::overwrite, "Theirs", false },
    RuleCase { Kind::overwrite, "Default", false },
    RuleCase { Kind::overwrite, "Renamed", true },
    RuleCase { Kind::overwrite, "  ", false },
    RuleCase { Kind::overwrite, "", false },
    RuleCase { Kind::instance, "Bus 3", true },
    RuleCase { Kind::instance, " Bus 3", true },
    RuleCase { Kind::instance, "Lead Vocal", false },  // another live instance's
    RuleCase { Kind::instance, "   ", false },
    RuleCase { Kind::instance, "", false }));

//==============================================================================
TEST_F (NameDialogs, SetByCodeTheFieldKeepsWhatItAcceptsAndTheRuleFollows)
{
    struct Case { const char* given; const char* shown; bool enabled; };

    // Traced filter: underscore and dot drop out ("Bass_2.wav" becomes "Bass2wav"), while spaces,
    // parentheses, plus, comma and minus stay. Characters outside the set are removed and the rest
    // is cut to 32. The rule then judges what remains, so "Theirs!" becomes "Theirs" and is
    // refused.
    const Case cases[] = {
        { "Bass_2.wav", "Bass2wav", true },
        { "Drums (room) +3dB, -2", "Drums (room) +3dB, -2", true },
        { "D\xc3\xa9j\xc3\xa0 vu", "Dj vu", true },
        { "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345", true },
        { "default", "default", false },
        { "_.;", "", false },
        { "Theirs!", "Theirs", false },
    };

    auto* state = &processor->getStateController();

    for (const auto& c : cases)
    {
        // Read as UTF-8, so each multi-byte sequence reaches the filter as a single character.
        const auto given = juce::String::fromUTF8 (c.given);

        q::AddUserPresetOverlay create ("CREATE USER PRESET", state);
        create.setNameText (given);
        EXPECT_EQ (create.nameEditor.getText(), c.shown) << c.given;
        EXPECT_EQ (create.mainButton.isEnabled(), c.enabled) << c.given;

        // "Mine" is the current preset, and no given name is it
        q::OverwriteUserPresetOverlay overwrite ("OVERWRITE USER PRESET", state);
        // setPresetName passes through the same filter as setNameText, and the button state
        // follows from the filtered text.
        overwrite.setPresetName (given);
        EXPECT_EQ (overwrite.nameEditor.getText(), c.shown) << c.given;
        EXPECT_EQ (overwrite.mainButton.isEnabled(), c.enabled) << c.given;
    }
}

TEST_F (NameDialogs, TypedOrPastedCharactersOutsideTheSetAndPastTheThirtySecondAreDropped)
{
    for (const auto kind : { Kind::add, Kind::overwrite, Kind::instance })
    {
        const auto dialog = open (kind);
        dialog->nameEditor.setText ({}, true);
        // Underscore and dot are dropped key by key, so "a_b.c" leaves "abc".
        type (dialog->nameEditor, "a_b.c");
        EXPECT_EQ (dialog->nameEditor.getText(), "abc") << kindName (kind);

        // The field already holds 3 characters, so only 29 of the 33 typed fit: 26 letters and
        // "012345" make 32 in all.
        type (dialog->nameEditor, "defghijklmnopqrstuvwxyz0123456789");
        EXPECT_EQ (dialog->nameEditor.getText(), "abcdefghijklmnopqrstuvwxyz012345") << kindName (kind);

        // what a paste inserts at the caret
        dialog->nameEditor.setText ({}, true);
        // insertTextAtCaret goes through the same filter as typing. Underscore, dot and quotes
        // drop out, and the result is cut at 32 characters, ending mid-word at "mo".
        dialog->nameEditor.insertTextAtCaret ("Kick_In.wav, \"room\" (2) and a lot more");
        EXPECT_EQ (dialog->nameEditor.getText(), "KickInwav, room (2) and a lot mo") << kindName (kind);
    }
}

//==============================================================================
TEST_F (NameDialogs, ReturnActsOnlyWhereTheMainButtonWould)
{
    struct Case { Kind kind; const char* typed; juce::StringArray events; const char* presetName; };

    // Return gives the same action-then-close pair as the main button when the preset name is
    // acceptable, and nothing otherwise. The create dialog keeps the trimmed name in presetName,
    // while a refused overwrite leaves it at "Mine".
    const Case cases[] = {
        { Kind::add, "  Late Night  ", { "action addUserPresetOverlay_add", "close" }, "Late Night" },
        { Kind::add, "   ", {}, "" },
        { Kind::add, "Theirs", {}, "" },
        { Kind::overwrite, " Renamed", { "action overwriteUserPresetOverlay_add", "close" }, "Renamed" },
        { Kind::overwrite, "Mine", { "action overwriteUserPresetOverlay_add", "close" }, "Mine" },
        { Kind::overwrite, "Theirs", {}, "Mine" },
        { Kind::overwrite, "", {}, "Mine" },
        { Kind::instance, "   ", {}, nullptr },
        // a name in use still goes on: the processor keeps its name or derives a free one
        { Kind::instance, "Lead Vocal", { "action editInstanceNamerOverlay_rename", "close" }, nullptr },
        { Kind::instance, " Bus 3 ", { "action editInstanceNamerOverlay_rename", "close" }, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto dialog = open (c.kind);
        dialog->nameEditor.setText ({}, true);
        type (dialog->nameEditor, c.typed);

        // Listeners attach only after typing, so the recorder sees only what Return causes.
        Recorder r;
        dialog->addActionListener (&r);
        dialog->addChangeListener (&r);
        pressReturn (dialog->nameEditor);

        EXPECT_EQ (r.events, c.events) << kindName (c.kind) << " \"" << c.typed << "\"";

        // presetName is checked only where this cast succeeds; the rename cases give nullptr
        // because they are not meant to reach it.
        if (auto* preset = dynamic_cast<q::AddUserPresetOverlay*> (dialog.get()))
        {
            EXPECT_EQ (preset->presetName, c.presetName) << kindName (c.kind) << " \"" << c.typed << "\"";
        }
    }

    // After all cases, the last rename, " Bus 3 ", leaves the trimmed name, and the attempt to
    // take "Lead Vocal" left the other instance's name unchanged.
    EXPECT_EQ (processor->getInstanceName(), "Bus 3");
    EXPECT_EQ (other->getInstanceName(), "Lead Vocal");
}

TEST_F (NameDialogs, MainButtonReportsThenClosesCancelOnlyCloses)
{
    struct Case { Kind kind; const char* typed; const char* action; };

    const Case cases[] = {
        { Kind::add, "New One ", "action addUserPresetOverlay_add" },
        { Kind::overwrite, "Renamed", "action overwriteUserPresetOverlay_add" },
        { Kind::instance, "Bus 7", "action editInstanceNamerOverlay_rename" },
    };

    for (const auto& c : cases)
    {
        // Cancel runs before confirm for each kind, so the cancel pass sees the name as it was
        // before any rename here.
        for (const bool confirm : { false, true })
        {
            // Read before opening, so the cancel pass can prove the name stayed as it was.
            const auto before = processor->getInstanceName();
            const auto dialog = open (c.kind);
            dialog->nameEditor.setText ({}, true);
            type (dialog->nameEditor, c.typed);

            Recorder r;
            dialog->addActionListener (&r);
            dialog->addChangeListener (&r);
            // buttonClicked is called directly, so the dialog's own handler is exercised without
            // the button's click machinery.
            dialog->buttonClicked (confirm ? &dialog->mainButton : &dialog->cancelButton);
            pumpPendingMessages();

            const auto expected = confirm ? juce::StringArray { c.action, "close" } : juce::StringArray { "close" };
            EXPECT_EQ (r.events, expected) << kindName (c.kind);

            // Only the rename dialog's effect is checked on the processor: confirm sets "Bus 7",
            // cancel keeps the earlier name.
            if (c.kind == Kind::instance)
            {
                EXPECT_EQ (processor->getInstanceName(), confirm ? juce::String ("Bus 7") : before);
            }
        }
    }
}

//==============================================================================
TEST_F (NameDialogs, LaidOutAtEachScaleInTheirOwnCoordinates)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> size, field, main, cancel;
    };

    // S(n) = (int) (scale × (n + 0.5)); field x = width − S(232) − S(14), buttons S(38) above the bottom
    const Case cases[] = {
        { 1.0f,  { 0, 0, 360, 140 }, { 114, 66, 230, 20 }, { 226, 102, 120, 26 }, { 144, 102, 80, 26 } },
        { 1.25f, { 0, 0, 450, 175 }, { 142, 83, 288, 25 }, { 282, 128, 150, 33 }, { 179, 128, 100, 33 } },
        { 1.5f,  { 0, 0, 540, 210 }, { 171, 99, 345, 30 }, { 339, 152, 180, 39 }, { 216, 152, 120, 39 } },
    };

    // Worked at 1.25: S(232) = (int) (1.25 × 232.5) = 290 and S(14) = 18, so the field starts at
    // 450 − 290 − 18 = 142. S(38) = 47 puts the buttons at 175 − 47 = 128, and S(230) = 288 gives
    // the field's width.
    for (const auto kind : { Kind::add, Kind::overwrite, Kind::instance })
    {
        for (const auto& c : cases)
        {
            const auto dialog = open (kind);
            // inside a dialog window the panel sits below the title bar
            dialog->setTopLeftPosition (1, 46);
            // Going to 1.25 first and then to the case's scale checks that a second change lays
            // out from scratch, including going back to 1.0. The bounds are local, so the (1, 46)
            // position must not appear in them.
            dialog->setScale (1.25f);
            dialog->setScale (c.scale);

            EXPECT_EQ (dialog->getLocalBounds(), c.size) << kindName (kind) << " " << c.scale;
            EXPECT_EQ (dialog->nameEditor.getBounds(), c.field) << kindName (kind) << " " << c.scale;
            EXPECT_EQ (dialog->mainButton.getBounds(), c.main) << kindName (kind) << " " << c.scale;
            EXPECT_EQ (dialog->cancelButton.getBounds(), c.cancel) << kindName (kind) << " " << c.scale;
        }
    }
}

TEST_F (NameDialogs, NameAlreadyInTheFieldGrowsWithTheScale)
{
    // the editor fills the field at 1.0; its window then gives the dialog the UI scale
    for (const auto kind : { Kind::add, Kind::overwrite, Kind::instance })
    {
        const auto dialog = open (kind);

        // The create dialog opens empty, so it is given a name to measure; the other two open with
        // one.
        if (auto* create = dynamic_cast<q::AddUserPresetOverlay*> (dialog.get()); kind == Kind::add)
            create->setNameText ("Late Night");

        const auto atOne = dialog->nameEditor.getTextHeight();
        dialog->setScale (1.5f);
        // a 14 px font becomes 21 px
        EXPECT_GE (dialog->nameEditor.getTextHeight(), atOne + 6) << kindName (kind);
        // The grown text must still fit inside the field's own height.
        EXPECT_LE (dialog->nameEditor.getTextHeight(), dialog->nameEditor.getHeight()) << kindName (kind);
    }
}
