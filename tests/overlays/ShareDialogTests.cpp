/*
 * These tests check how SharePresetOverlay turns a state text and a typed name into a share code.
 * The code puts a _preset_name attribute right after the element name, and the code field follows
 * the name field through its change messages. Other tests check the name field's input filter, the
 * mailto link that the mail button hands to UrlLauncher, and the layout at each scale. Typing goes
 * through the message loop, so every notified change is followed by a pump before anything is
 * checked.
 */
#include "overlays/SharePresetOverlay.h"
#include "overlays/UrlLauncher.h"

#include "../common/MessagePump.h"

#include <gtest/gtest.h>

// The share dialog: the code it builds from the state text and the typed name, the
// mail link it opens, and its layout.

namespace q = quelmont;
using quelmont::testing::pumpPendingMessages;

namespace
{
    class ShareDialog : public ::testing::Test
    {
    protected:
        const juce::ScopedJuceInitialiser_GUI juce;
        // A fresh dialog is built for each test, with the title it is given.
        q::SharePresetOverlay dialog { "SHARE PRESET" };
    };

    /** Types the name as a user does: the field changes and tells the dialog. */
    void typeName (q::SharePresetOverlay& d, const juce::String& name)
    {
        // Passing true makes the field send its change notification, which reaches the dialog only
        // once pending messages are pumped.
        d.nameField.setText (name, true);
        pumpPendingMessages();
    }

    // A state text with a space after the element name, so a name can be put in.
    const juce::String state ("<NVQQuelmont thresholdParam=\"-20.0 dB\" ratioParam=\"4.0:1\"/>");
}

//==============================================================================
struct CodeCase { const char* stateText; const char* name; const char* code; };

// Lets gtest print each case as its state text plus the quoted name.
void PrintTo (const CodeCase& c, std::ostream* os)    { *os << c.stateText << " + \"" << c.name << "\""; }

class ShareCode : public ShareDialog, public ::testing::WithParamInterface<CodeCase> {};

TEST_P (ShareCode, NameStandsRightAfterTheElementName)
{
    dialog.setStateText (GetParam().stateText);
    // False sends no notification, so only buildShareCode's direct result is checked here.
    dialog.nameField.setText (GetParam().name, false);
    EXPECT_EQ (dialog.buildShareCode(), GetParam().code);
}

// For example, "Bass" turns "<NVQQuelmont a=..." into "<NVQQuelmont" + " _preset_name=\"Bass\"" +
// " a=...". The attribute goes in at the first space; with no space, it is put in front of the
// whole text.
INSTANTIATE_TEST_SUITE_P (Texts, ShareCode, ::testing::Values (
    CodeCase { "<NVQQuelmont a=\"1\" b=\"x y\"/>", "", "<NVQQuelmont a=\"1\" b=\"x y\"/>" },
    CodeCase { "<NVQQuelmont a=\"1\" b=\"x y\"/>", "Bass", "<NVQQuelmont _preset_name=\"Bass\" a=\"1\" b=\"x y\"/>" },
    CodeCase { "<NVQQuelmont a=\"1\" b=\"x y\"/>", "Bass 2", "<NVQQuelmont _preset_name=\"Bass 2\" a=\"1\" b=\"x y\"/>" },
    // a name already carried is replaced, or taken out by an empty field
    CodeCase { "<NVQQuelmont _preset_name=\"Old\" a=\"1\"/>", "New", "<NVQQuelmont _preset_name=\"New\" a=\"1\"/>" },
    CodeCase { "<NVQQuelmont _preset_name=\"Old\" a=\"1\"/>", "", "<NVQQuelmont a=\"1\"/>" },
    // without a space there is no element name to put the name after
    CodeCase { "<NVQQuelmont/>", "", "<NVQQuelmont/>" },
    CodeCase { "<NVQQuelmont/>", "X", " _preset_name=\"X\"<NVQQuelmont/>" }));

//==============================================================================
TEST_F (ShareDialog, TypingRenamingAndEmptyingTheNameRebuildTheCodeShown)
{
    dialog.setStateText (state);
    EXPECT_EQ (dialog.codeField.getText(), state);

    // Typing, renaming and emptying the field in turn; the empty name brings back the plain state
    // text.
    const struct { const char* name; juce::String code; } steps[] = {
        { "Bass", "<NVQQuelmont _preset_name=\"Bass\" thresholdParam=\"-20.0 dB\" ratioParam=\"4.0:1\"/>" },
        { "Bass 2", "<NVQQuelmont _preset_name=\"Bass 2\" thresholdParam=\"-20.0 dB\" ratioParam=\"4.0:1\"/>" },
        { "", state },
    };

    for (const auto& step : steps)
    {
        typeName (dialog, step.name);
        EXPECT_EQ (dialog.codeField.getText(), step.code) << step.name;
        // getStateText returns the code as shown, name included, not the text first given.
        EXPECT_EQ (dialog.getStateText(), step.code) << step.name;
    }

    // a new state text starts without a name
    typeName (dialog, "Bass");
    dialog.setStateText (state);
    // setStateText clears the typed name, so the code shown is the bare state again.
    EXPECT_TRUE (dialog.nameField.isEmpty());
    EXPECT_EQ (dialog.codeField.getText(), state);
}

TEST_F (ShareDialog, NameFieldTakesOnlyWhatAPresetNameMayHold)
{
    EXPECT_EQ (dialog.nameField.getTextToShowWhenEmpty(), "Preset Name (optional)");

    dialog.setStateText (state);
    // Inserting at the caret goes through the field's filter. The underscore, quotes and dot are
    // dropped, and the rest is cut to 32 characters, ending at "more c".
    dialog.nameField.insertTextAtCaret ("Bass_\"Lead\".wav and then some more characters");
    EXPECT_EQ (dialog.nameField.getText(), "BassLeadwav and then some more c");
}

TEST_F (ShareDialog, MailButtonOpensTheMailLinkWithTheCodeAndStaysOpen)
{
    juce::Array<juce::URL> opened;
    // While this opener is in scope, URLs are collected instead of launched; returning true
    // reports success.
    const q::UrlLauncher::ScopedOpener opener ([&] (const juce::URL& url) { opened.add (url); return true; });

    struct Recorder : public juce::ActionListener, public juce::ChangeListener
    {
        void actionListenerCallback (const juce::String&) override        { ++events; }
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { ++events; }
        int events = 0;
    } recorder;

    dialog.addActionListener (&recorder);
    dialog.addChangeListener (&recorder);
    dialog.setStateText (state);
    typeName (dialog, "Bass");
    // The click is sent straight to the dialog, and the pump afterwards delivers any action or
    // change message it may have queued, so the recorder would count it.
    dialog.buttonClicked (&dialog.mailButton);
    pumpPendingMessages();

    ASSERT_EQ (opened.size(), 1);
    const auto& url = opened.getReference (0);
    EXPECT_TRUE (url.toString (false).startsWith ("mailto:"));
    EXPECT_EQ (url.getParameterNames(), (juce::StringArray { "subject", "body" }));
    EXPECT_EQ (url.getParameterValues()[0], "NVQ Quelmont Preset");
    EXPECT_EQ (url.getParameterValues()[1],
               "This e-mail contains a NVQ Quelmont Preset. To load it, just copy and paste the code below into a "
               "NVQ Quelmont instance.\n\n-------- copy code below this line --------\n\n"
               "<NVQQuelmont _preset_name=\"Bass\" thresholdParam=\"-20.0 dB\" ratioParam=\"4.0:1\"/>"
               "\n\n-------- copy code above this line --------\n\n\n");

    // the query is escaped: nothing of the code breaks the link apart
    const juce::URL reread (url.toString (true));
    // Re-reading the escaped link gives back the same subject and body, so quotes, spaces and line
    // breaks in the code survive.
    EXPECT_EQ (reread.getParameterValues(), url.getParameterValues());
    // Neither an action message nor a change message was sent, so nothing asks the owner to close
    // the dialog.
    EXPECT_EQ (recorder.events, 0);
}

TEST_F (ShareDialog, LaidOutAtEachScale)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> size, name, code, copy, mail;
    };

    // S(n) = (int) (scale × (n + 0.5)); widths from the overlay's width
    const Case cases[] = {
        { 1.0f, { 0, 0, 440, 370 }, { 15, 75, 410, 20 }, { 12, 104, 416, 215 }, { 15, 329, 197, 26 }, { 227, 329, 197, 26 } },
        { 1.5f, { 0, 0, 660, 555 }, { 23, 113, 615, 30 }, { 18, 156, 624, 323 }, { 23, 493, 296, 39 }, { 342, 493, 296, 39 } },
    };

    // Worked through S(n) = (int) (scale × (n + 0.5)): at 1.5, the name field's left edge is (int)
    // (1.5 × 15.5) = 23 and its top is (int) (1.5 × 75.5) = 113.
    for (const auto& c : cases)
    {
        dialog.setTopLeftPosition (1, 46);
        // A different scale is set first, so each case's setScale really changes the scale and
        // lays the dialog out again. The expected bounds are local, so the top-left position does
        // not enter them.
        dialog.setScale (1.25f);
        dialog.setScale (c.scale);
        EXPECT_EQ (dialog.getLocalBounds(), c.size) << c.scale;
        EXPECT_EQ (dialog.nameField.getBounds(), c.name) << c.scale;
        EXPECT_EQ (dialog.codeField.getBounds(), c.code) << c.scale;
        EXPECT_EQ (dialog.copyButton.getBounds(), c.copy) << c.scale;
        EXPECT_EQ (dialog.mailButton.getBounds(), c.mail) << c.scale;
        EXPECT_TRUE (dialog.codeField.isMultiLine());
        EXPECT_TRUE (dialog.codeField.isReadOnly());
    }
}
