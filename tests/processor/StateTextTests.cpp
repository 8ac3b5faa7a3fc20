/*
 * Tests how a processor's state becomes a single line of XML text and is read back. It also tests
 * how readStateText finds this product's element inside any pasted text, and how
 * getStateInformation and setStateInformation write and read the binary state block. Each test
 * builds a Processor from ProcessorFixture and sets a parameter through its state controller. It
 * then checks the resulting text or block for the expected element, tag or attributes. The
 * parameterised paste cases pair an input text with the tag the reader must yield, or with null
 * where nothing may be read.
 */
#include "ProcessorFixture.h"
#include "processor/StateText.h"

#include <string>

// The state text a user copies and pastes, and the saved state's text from outside.

namespace quelmont::testing
{
namespace
{
    class StateTextTest : public ProcessorFixture {};

    // Hands readStateText the raw bytes and their count, as a pasted buffer arrives, rather than a
    // terminated string.
    std::unique_ptr<juce::XmlElement> read (const std::string& text)
    {
        return readStateText (text.data(), text.size());
    }

    TEST_F (StateTextTest, StateTextIsOneLineThatPastesBack)
    {
        Processor p;
        auto& controller = p.getStateController();
        // Sets a known value so the attribute read back can be compared with the controller's own
        // text for it.
        controller.setParameterNormalised (params::thresholdIndex, 0.25f);

        const auto text = makeStateText (controller);
        EXPECT_TRUE (text.startsWith ("<NVQQuelmont "));
        EXPECT_TRUE (text.endsWith ("/>"));
        // Neither a carriage return nor a line feed may appear, so the text stays on one line when
        // pasted elsewhere.
        EXPECT_FALSE (text.containsAnyOf ("\r\n"));

        // Prose before and after the element shows the reader finds the element inside other text.
        const auto pasted = read ("Here it is: " + text.toStdString() + " -- thanks");
        ASSERT_NE (pasted, nullptr);
        // Compares with the value text the param manager itself formats, so the test holds
        // whatever number format that text uses.
        EXPECT_EQ (pasted->getStringAttribute ("thresholdParam"),
                   controller.getParamManager().getAt (params::thresholdIndex).getValueText());
    }

    // tag is the root tag readStateText must return, or null when the text must give no element at
    // all.
    struct PasteCase { const char* text; const char* tag; };

    class PastedStateText : public StateTextTest,
                            public ::testing::WithParamInterface<PasteCase> {};

    TEST_P (PastedStateText, IsReadOnlyAsThisProductsState)
    {
        const auto root = read (GetParam().text);

        // A null tag marks texts that must be rejected entirely.
        if (GetParam().tag == nullptr)
        {
            EXPECT_EQ (root, nullptr) << GetParam().text;
            return;
        }

        ASSERT_NE (root, nullptr) << GetParam().text;
        EXPECT_EQ (root->getTagName(), GetParam().tag);
    }

    // Rows cover several cases. A plain element is read as is. A Corvanel element inside mail text
    // is read back as NVQQuelmont. The VE tag is kept unchanged, and junk after a complete element
    // is ignored. Other tags, a tag that only begins with the product name, no element and an
    // unclosed element all give null. So do the last three rows with escaped bytes or a character
    // reference.
    INSTANTIATE_TEST_SUITE_P (Texts, PastedStateText, ::testing::Values (
        PasteCase { "<NVQQuelmont ratioParam=\"4.0\"/>", "NVQQuelmont" },
        PasteCase { "mail text <Corvanel ratioParam=\"4.0\"/> more", "NVQQuelmont" },
        PasteCase { "<NVQQuelmontVE ratioParam=\"4.0\"/>", "NVQQuelmontVE" },
        PasteCase { "<NVQQuelmont ratioParam=\"4.0\"/><NVQQuelmont", "NVQQuelmont" },
        PasteCase { "<Other ratioParam=\"4.0\"/>", nullptr },
        PasteCase { "<NVQQuelmontX ratioParam=\"4.0\"/>", nullptr },
        PasteCase { "nothing here", nullptr },
        PasteCase { "<NVQQuelmont ratioParam=\"4.0\"", nullptr },
        PasteCase { "<NVQQuelmont a=\"\xe0\x9b\x8d\"/>", nullptr },
        PasteCase { "\xe0\x9b\x8d <NVQQuelmont ratioParam=\"4.0\"/>", nullptr },
        PasteCase { "<NVQQuelmont a=\"&#xD800;\"/>", nullptr }));

    TEST_F (StateTextTest, MakersTextRenamesOnlyTheElementNotAttributeValues)
    {
        // The element name is the maker's name, which the reader renames; the same word inside an
        // attribute value must stay untouched.
        const auto root = read ("<Corvanel presetName=\"Corvanel Vocal\"/>");

        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), "NVQQuelmont");
        EXPECT_EQ (root->getStringAttribute ("presetName"), "Corvanel Vocal");
    }

    //==============================================================================
    TEST_F (StateTextTest, StateBlockIsJuceBinaryForm)
    {
        // Compared with JUCE's own writer, which takes trees without text nodes safely.
        Processor p;
        p.getStateController().setParameterNormalised (params::ratioIndex, 0.7f);

        // saved holds the processor's own block, and juce the block JUCE writes for the same tree.
        juce::MemoryBlock saved, juce;
        p.getStateInformation (saved);

        const auto root = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (root, nullptr);
        juce::AudioProcessor::copyXmlToBinary (*root, juce);
        // Byte-for-byte equality shows the processor writes exactly what JUCE's binary writer
        // would for this tree.
        EXPECT_EQ (saved, juce);
    }

    TEST_F (StateTextTest, RestoredParamElementKeepsOnlyItsAttributes)
    {
        // Text before an element with many attributes is what made JUCE's single-line
        // writer read a null pointer when the state was saved again.
        const std::string text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NVQQuelmont thresholdParam=\"-20.0\">"
                                "<param extra=\"kept\">x<logical thresholdParam=\"-19.9999988079071\" "
                                "peakCrestParam=\"4.0\" softKneeParam=\"6.0\" ratioParam=\"2.0\"/></param></NVQQuelmont>");
        // Builds a state block by hand in the layout JUCE's binary XML reads: four marker bytes,
        // the text length, the text and a closing zero byte.
        juce::MemoryOutputStream block;
        block.write ("VC2!", 4);
        block.writeInt ((int) text.size());
        block.write (text.data(), text.size());
        block.writeByte (0);

        Processor p;
        // Restores from the hand-built block, then saves again so the re-saved param element can
        // be inspected.
        p.setStateInformation (block.getData(), (int) block.getDataSize());

        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        const auto root = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (root, nullptr);

        const auto* param = root->getChildByName ("param");
        ASSERT_NE (param, nullptr);
        // The text node and the logical child element inside param are both gone after saving
        // again.
        EXPECT_EQ (param->getNumChildElements(), 0);
        // Unknown attributes of param survive, and the instance attribute is written with this
        // processor's instance name.
        EXPECT_EQ (param->getStringAttribute ("extra"), "kept");
        EXPECT_EQ (param->getStringAttribute ("instance"), p.getInstanceName());
    }
}
} // namespace quelmont::testing
