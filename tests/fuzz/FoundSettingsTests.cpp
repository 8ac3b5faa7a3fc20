#include "SettingsInvariants.h"
#include "../params/TemporaryHome.h"

#include <gtest/gtest.h>

// Every committed input of the settings fuzzer, replayed: the files the product
// writes and what the fuzzer found, each given as both settings files. Start-up
// reading, a stored preset and written settings must keep every value and value stop
// in range, leave an unreadable product file as it was and a readable one readable.

namespace quelmont::testing
{
namespace
{
    std::vector<juce::File> committedSettingsInputs()
    {
        std::vector<juce::File> files;

        for (const auto* folder : { "settings-corpus", "settings-found" })
            for (const auto& entry : juce::RangedDirectoryIterator (juce::File (QUELMONT_FUZZ_INPUTS).getChildFile (folder),
                                                                    false, "*", juce::File::findFiles))
                if (! entry.getFile().getFileName().startsWithChar ('.'))
                    files.push_back (entry.getFile());

        std::sort (files.begin(), files.end());
        return files;
    }

    std::string testName (const ::testing::TestParamInfo<juce::File>& info)
    {
        auto name = info.param.getParentDirectory().getFileName() + "_" + info.param.getFileName();
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
    }

    class CommittedSettings : public TemporaryHome,
                              public ::testing::WithParamInterface<juce::File> {};

    TEST_P (CommittedSettings, ReadAndWrittenAsBothSettingsFiles)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (GetParam().loadFileAsData (bytes));
        SettingsReaders readers;
        EXPECT_EQ (exerciseSettingsFiles (readers, bytes.getData(), bytes.getSize()), juce::String());
    }

    INSTANTIATE_TEST_SUITE_P (FuzzInputs, CommittedSettings, ::testing::ValuesIn (committedSettingsInputs()), testName);
}
} // namespace quelmont::testing
