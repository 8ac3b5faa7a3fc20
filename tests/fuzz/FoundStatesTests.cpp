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
    std::vector<juce::File> committedInputs (bool xmlTextOnly)
    {
        std::vector<juce::File> files;

        for (const auto* folder : { "corpus", "found" })
            for (const auto& entry : juce::RangedDirectoryIterator (juce::File (QUELMONT_FUZZ_INPUTS).getChildFile (folder),
                                                                    false, "*", juce::File::findFiles))
                if (! entry.getFile().getFileName().startsWithChar ('.')
                     && (! xmlTextOnly || juce::parseXML (entry.getFile().loadFileAsString()) != nullptr))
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
        const auto xml = juce::parseXML (GetParam().loadFileAsString());
        ASSERT_NE (xml, nullptr);

        CorvanelTemplateAudioProcessor processor;
        processor.getStateController().setState (*xml);
        EXPECT_EQ (exerciseRestoredState (processor), juce::String());
    }

    INSTANTIATE_TEST_SUITE_P (FuzzInputs, CommittedState, ::testing::ValuesIn (committedInputs (false)), testName);
    INSTANTIATE_TEST_SUITE_P (FuzzInputs, CommittedXml, ::testing::ValuesIn (committedInputs (true)), testName);
}
} // namespace quelmont::testing
