#include "StateInvariants.h"
#include "../params/TemporaryHome.h"

// Every committed input of the state fuzzer, replayed: the seed states and what the
// fuzzer found. Each must restore to a state that keeps its values in range through
// undo, redo and saving.

namespace quelmont::testing
{
namespace
{
    /** Every committed input, or only those that read as XML text. */
    std::unique_ptr<juce::XmlElement> readXmlText (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return parseXmlText (bytes.getData(), bytes.getSize());
    }

    std::vector<juce::File> committedInputs (bool xmlTextOnly)
    {
        std::vector<juce::File> files;

        for (const auto* folder : { "corpus", "found" })
            for (const auto& entry : juce::RangedDirectoryIterator (juce::File (QUELMONT_FUZZ_INPUTS).getChildFile (folder),
                                                                    false, "*", juce::File::findFiles))
                if (! entry.getFile().getFileName().startsWithChar ('.')
                     && (! xmlTextOnly || readXmlText (entry.getFile()) != nullptr))
                    files.push_back (entry.getFile());

        std::sort (files.begin(), files.end());
        return files;
    }

    std::string testName (const ::testing::TestParamInfo<juce::File>& info)
    {
        auto name = info.param.getParentDirectory().getFileName() + "_" + info.param.getFileName();
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
    }

    class CommittedState : public TemporaryHome,
                           public ::testing::WithParamInterface<juce::File> {};
    class CommittedXml : public CommittedState {};

    TEST_P (CommittedState, RestoresAsHostState)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (GetParam().loadFileAsData (bytes));

        CorvanelTemplateAudioProcessor processor;
        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (exerciseRestoredState (processor), juce::String());
    }

    TEST_P (CommittedXml, RestoresAsControllerState)
    {
        const auto xml = readXmlText (GetParam());
        ASSERT_NE (xml, nullptr);

        CorvanelTemplateAudioProcessor processor;
        processor.getStateController().setState (*xml);
        EXPECT_EQ (exerciseRestoredState (processor), juce::String());
    }

    // Texts the state never holds are not read: broken or overlong UTF-8 (JUCE's
    // strings step past their end over it), processing instructions past the
    // declaration, document types and entity declarations.
    struct TextCase { const char* text; bool readable; };

    class StateText : public ::testing::TestWithParam<TextCase> {};

    TEST_P (StateText, IsReadOnlyWhenWellFormed)
    {
        const std::string text (GetParam().text);
        EXPECT_EQ (CorvanelAudioProcessor::parseStateText (text.data(), (int) text.size()) != nullptr, GetParam().readable) << text;
    }

    INSTANTIATE_TEST_SUITE_P (Hostile, StateText, ::testing::Values (
        TextCase { "<?xml version=\"1.0\"?> <NVQQuelmont a=\"1\"><info/></NVQQuelmont>", true },
        TextCase { "<NVQQuelmont name=\"\xc3\xa9\"/>", true },
        TextCase { "<t>\xe0", false },
        TextCase { "<t a=\"\xda\"/>", false },
        TextCase { "<t>\xff</t>", false },
        TextCase { "<t>\x80</t>", false },
        TextCase { "<?xml version=\"1.0\"?><t><?pi x?>'</t>", false },
        TextCase { "<t a=\"1\"><?xml version=\"1.0\"?>\r\ntext</t>", false },
        TextCase { "<NVQQuelmont name=\"\xe0\x9b\x8d\"/>", false },
        TextCase { "<!DOCTYPE NVQQuelmont SYSTEM \"/dev/zero\"><NVQQuelmont/>", false },
        TextCase { "<!DOCTYPE t [<!ENTITY a \"x&a;\">]><t b=\"&a;\"/>", false }));

    INSTANTIATE_TEST_SUITE_P (FuzzInputs, CommittedState, ::testing::ValuesIn (committedInputs (false)), testName);
    INSTANTIATE_TEST_SUITE_P (FuzzInputs, CommittedXml, ::testing::ValuesIn (committedInputs (true)), testName);
}
} // namespace quelmont::testing
