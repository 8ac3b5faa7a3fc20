/*
 * Tests the editor's state text: copying it out and applying a pasted one. The fixture stores the
 * threshold at -15, takes the text, then moves the threshold elsewhere. expectApplied checks three
 * things: an input brings -15 back, the host hears exactly one change for that parameter, and one
 * undo returns to the moved value. expectIgnored checks that the value, the undo text and the
 * host's counts all stay as they were. The inputs cover prose around the element, the edition and
 * generic element names, wrong names, cut text and empty text.
 */
#include "EditorTestSupport.h"

using namespace quelmont::testing;
namespace qp = quelmont::params;

namespace
{
    /** A state text taken with the threshold at one value, then the threshold moved
        elsewhere; an applied text brings the stored value back as one undo step. */
    class StateText : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            openEditor();
            // valueToNormalised turns -15 into the normalised value setParameterFromEditor takes.
            processor->setParameterFromEditor (qp::thresholdIndex, manager().getAt (qp::thresholdIndex).valueToNormalised (-15.0));
            text = editor->createStateText();
            stored = -15.0;     // the text holds the value as "-15.0"
            // 0.8 is normalised. moved is read back in plain units so it can be compared with
            // stored.
            processor->setParameterFromEditor (qp::thresholdIndex, 0.8f);
            moved = state().getValue (qp::thresholdIndex);
            // With equal values the apply checks below could not tell anything happened.
            ASSERT_NE (stored, moved);
        }

        void expectApplied (const juce::String& input)
        {
            HostRecorder host (*processor);
            editor->importStateText (input);
            EXPECT_DOUBLE_EQ (state().getValue (qp::thresholdIndex), stored) << input;
            // One change per apply, even though the text may carry every parameter.
            EXPECT_EQ (host.changes[qp::thresholdIndex], 1);

            // The apply must be a single undo step that returns to the moved value.
            ASSERT_TRUE (state().undo());
            EXPECT_DOUBLE_EQ (state().getValue (qp::thresholdIndex), moved);
        }

        void expectIgnored (const juce::String& input)
        {
            HostRecorder host (*processor);
            const auto undoText = state().getUndoText();
            editor->importStateText (input);
            EXPECT_DOUBLE_EQ (state().getValue (qp::thresholdIndex), moved) << input;
            // An unchanged undo text means no undo step was added.
            EXPECT_EQ (state().getUndoText(), undoText);
            EXPECT_EQ (host.totalChanges(), 0);
        }

        double stored = 0.0, moved = 0.0;
        juce::String text;
    };
}

//==============================================================================
TEST_F (StateText, IsOneElementOnOneLineWithTheValueTexts)
{
    EXPECT_TRUE (text.startsWith ("<NVQQuelmont "));
    EXPECT_TRUE (text.endsWith ("/>"));
    // The text must fit on one line, with no CR or LF.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.contains ("<?xml"));

    const auto element = juce::parseXML (text);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getNumChildElements(), 0);
    EXPECT_EQ (element->getStringAttribute ("thresholdParam"), "-15.0");
}

TEST_F (StateText, CopyAndPasteGoThroughTheSystemClipboard)
{
    editor->copyStateToClipboard();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), editor->createStateText());

    processor->setParameterFromEditor (qp::thresholdIndex, 0.1f);
    editor->pasteStateFromClipboard();
    // Within 0.05 because the pasted value went through the one-decimal text.
    EXPECT_NEAR (state().getValue (qp::thresholdIndex), moved, 0.05);   // through its one-decimal text
}

TEST_F (StateText, FoundInsideProseAndCutAfterItsEnd)
{
    // The element is found after CRLF prose, and the <b attr="1"/> that follows it is not parsed.
    expectApplied ("Hello,\r\nhere is my setting:\r\n\r\n" + text + "\r\nbye <b attr=\"1\"/> more");
}

TEST_F (StateText, PaidEditionStateIsAccepted)
{
    expectApplied (text.replace ("<NVQQuelmont", "<NVQQuelmontVE"));
}

TEST_F (StateText, MakersGenericElementIsTakenAsThisProducts)
{
    expectApplied ("see " + text.replace ("<NVQQuelmont", "<Corvanel"));
}

TEST_F (StateText, OtherTextChangesNothing)
{
    // In order: wrong case, another product, an unterminated CorvanelX element, a cut attribute,
    // plain text and the empty string.
    for (const auto& input : { text.replace ("<NVQQuelmont", "<nvqquelmont"),
                               text.replace ("<NVQQuelmont", "<OtherProduct"),
                               text.replace ("<NVQQuelmont", "<CorvanelX").replace ("/>", ""),
                               juce::String ("<NVQQuelmont thresholdParam=\"-20"),
                               juce::String ("no state here"),
                               juce::String() })
        expectIgnored (input);
}
