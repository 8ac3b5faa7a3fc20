/*
 * Tests the preset bank of the parameter manager and the controller, using the shared state
 * fixture. It covers the built-in factory table, preset numbering and stepping, storing, deleting
 * and reverting user presets in the settings file, reading preset XML, and what failed or racing
 * writes leave behind. Most tests drive the fixture's controller and then check either the
 * manager's working bank and values, or the XML parsed afresh from the settings file. Some build a
 * second controller to see what another instance loads. Failure tests first break the file or hold
 * the folder lock, then compare a text snapshot of the state taken before and after.
 */
#include "StateTestFixture.h"

#include "params/ParameterTypes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace quelmont::params;

// Adds helpers that read presets back from the settings file, so a test can check what reached the
// disk rather than what is in memory.
class Presets : public quelmont::testing::StateFixture
{
protected:
    // Parses the file again on each call. Returns null if the file does not parse or has no
    // presets child. The element is copied because the parsed root is freed when this function
    // returns.
    std::unique_ptr<juce::XmlElement> presetsInFile() const
    {
        auto root = juce::parseXML (settingsFile());
        if (root == nullptr)
            return {};
        auto* presets = root->getChildByName ("presets");
        return presets != nullptr ? std::make_unique<juce::XmlElement> (*presets) : nullptr;
    }

    // Linear search on the _No_ attribute that returns the first match or null. The pointer
    // belongs to the element passed in, so it lives only as long as that element.
    juce::XmlElement* presetNumbered (juce::XmlElement& presets, int number) const
    {
        for (auto* p : presets.getChildIterator())
            if (p->getIntAttribute ("_No_") == number)
                return p;
        return nullptr;
    }
};

//==============================================================================
// The factory presets as the product's table gives them, read with each parameter's
// own parser (display texts differ from the stored ones in decimals and case).
namespace
{
    // One row per parameter in index order: column 0 holds the parameter ID and columns 1 to 10
    // hold the texts for factory slots 0 to 9. The loops index rows up to productParameterCount,
    // so that count must not exceed the 21 rows here.
    const char* factoryTable[21][11] = {
        { "thresholdParam", "0.0", "-25.0", "-25.0", "-25.0", "-20.0", "-25.0", "-25.0", "-20.0", "-25.0", "-25.0" },
        { "peakCrestParam", "3.0", "4.0", "6.0", "4.0", "0.0", "1.0", "Peak", "-2.0", "4.0", "RMS" },
        { "softKneeParam", "1.0", "2.5", "4.0", "6.0", "1.5", "3.0", "1.0", "1.0", "2.0", "6.0" },
        { "ratioParam", "2.0", "2.0", "2.0", "2.0", "2.0", "4.0", "4.0", "7.0", "2.5", "2.0" },
        { "attackParam", "6.0", "7.0", "7.0", "7.0", "7.0", "1.0", "0.50", "0.02", "1.0", "0.02" },
        { "releasePeakParam", "80", "60", "60", "60", "70", "40", "50", "30", "20", "20" },
        { "releaseRMSParam", "220", "200", "400", "400", "165", "200", "200", "2.0", "180", "250" },
        { "makeUpParam", "0.0", "0.0", "0.0", "0.0", "1.5", "0.0", "0.0", "0.0", "0.0", "0.0" },
        { "dryMixParam", "off", "off", "off", "off", "off", "off", "off", "off", "off", "off" },
        { "dryWetParam", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0" },
        { "dryMixModeParam", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix", "Dry Mix" },
        { "outGainParam", "0.0", "2.0", "2.0", "2.0", "2.0", "4.0", "6.0", "6.0", "3.0", "4.0" },
        { "keyHPFrequencyParam", "100", "200", "100", "200", "80", "80", "25", "50", "250", "200" },
        { "keyHPSlopeParam", "3dB/oct", "3dB/oct", "6dB/oct", "3dB/oct", "6dB/Oct", "6dB/oct", "12dB/oct", "12dB/oct", "3dB/oct", "6dB/oct" },
        { "keyStereoDiffParam", "80", "40", "0", "0", "60", "100", "0", "0", "100", "80" },
        { "deltaParam", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off" },
        { "bypassParam", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off" },
        { "qualityParam", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise", "Precise" },
        { "modeParam", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo", "Stereo" },
        { "grDispScaleParam", "0", "0", "0", "0", "1", "0", "0", "0", "0", "0" },
        { "grDispModeParam", "Gain Reduction", "Gain Reduction", "Gain Reduction", "Gain Reduction", "Gain Reduction",
          "Gain Reduction", "Gain Reduction", "Gain Reduction", "Gain Reduction", "Gain Reduction" },
    };

    // Slot names in slot order, compared exactly with the names in the factory bank.
    const char* factoryNames[10] = { "Default", "Mastering - Tight", "Mastering - Smooth", "Mastering - Warm",
                                     "Mastering - Punchy (PWF)", "Drum Bus - Deep Control", "Drum Bus - Smasher",
                                     "Drum Bus - Ger:Bra 2014", "Vocal Bus - Tight", "Vocal Bus - Warm" };
}

// Checks each of the 10 factory slots cell by cell against the table, then checks that the 10
// empty user slots carry generated names: slot 10 gives "USER001" and slot 19 gives "USER010".
TEST_F (Presets, FactoryBankHoldsTheProductTable)
{
    auto& pm = manager();

    for (int slot = 0; slot < 10; ++slot)
    {
        EXPECT_EQ (pm.factoryBank[(size_t) slot].name, factoryNames[slot]);

        for (int i = 0; i < productParameterCount; ++i)
        {
            // A fatal check: if the row order drifted from the index order, every later value
            // would be compared with the wrong parameter.
            ASSERT_EQ (parameter (i).getID(), factoryTable[i][0]);
            double expected = 0.0;
            // If the parser rejects a cell, the streamed text names that cell.
            ASSERT_TRUE (parameter (i).getValueForText (factoryTable[i][slot + 1], expected)) << factoryTable[i][slot + 1];
            EXPECT_DOUBLE_EQ (pm.factoryBank[(size_t) slot].values[(size_t) i], expected) << slot << " " << factoryTable[i][0];
        }
    }

    for (int slot = 10; slot < 20; ++slot)
        EXPECT_EQ (pm.getPresetName (slot), "USER" + juce::String (slot - 9).paddedLeft ('0', 3));
}

// A fresh controller starts on the preset named Default, and each parameter's default and current
// value equal column 1 of the table.
TEST_F (Presets, DefaultRowBecomesEveryDefault)
{
    EXPECT_EQ (controller->getCurrentPresetName(), "Default");

    for (int i = 0; i < productParameterCount; ++i)
    {
        double expected = 0.0;
        ASSERT_TRUE (parameter (i).getValueForText (factoryTable[i][1], expected));
        EXPECT_DOUBLE_EQ (parameter (i).getDefaultValue(), expected) << factoryTable[i][0];
        EXPECT_DOUBLE_EQ (parameter (i).getValue(), expected) << factoryTable[i][0];
    }

    // Plain numbers that do not go through the parser, so a parser that misread both the table and
    // the defaults could not hide an error here.
    EXPECT_EQ (parameter (attackIndex).getValue(), 6.0);
    EXPECT_EQ (parameter (keyHPFrequencyIndex).getValue(), 100.0);
}

// Column 8 of the table gives 2.0 for releaseRMSParam. The test expects the selection to land on
// 20, not to count as an edit, and to leave the bank's stored 2.0 untouched.
TEST_F (Presets, FactorySlotWithAValueOutsideItsRangeIsNotModifiedWhenSelected)
{
    // Slot 7 stores 2.0 ms for a release whose minimum is 20 ms.
    controller->selectPreset (7);
    EXPECT_EQ (parameter (releaseRMSIndex).getValue(), 20.0);
    EXPECT_FALSE (controller->isPresetModified());
    EXPECT_EQ (manager().factoryBank[7].values[releaseRMSIndex], 2.0);   // the stored data stays as it is

    // A second selection checks that an ordinary slot loads in full, using slot 5's values from
    // column 6.
    controller->selectPreset (5);
    EXPECT_EQ (parameter (ratioIndex).getValue(), 4.0);
    EXPECT_EQ (parameter (keyHPSlopeIndex).getIntValue(), 2);
    EXPECT_EQ (parameter (keyStereoDiffIndex).getValue(), 100.0);
}

// The quality value set before the selection survives it, while its default follows the selected
// preset and becomes 1.0.
TEST_F (Presets, SelectionKeepsTheQualityButTakesItsDefault)
{
    controller->setParameterNormalised (qualityIndex, 0.0f);
    controller->selectPreset (3);
    EXPECT_EQ (parameter (qualityIndex).getIntValue(), 0);
    EXPECT_EQ (parameter (qualityIndex).getDefaultValue(), 1.0);
}

// In a fresh fixture slots 10 to 19 are empty, so stepping forward from 9 fails and stays put.
// Stepping back still moves to 8.
TEST_F (Presets, StepsSkipEmptyUserSlots)
{
    controller->selectPreset (9);
    EXPECT_FALSE (controller->selectNextPreset());
    EXPECT_EQ (manager().currentPreset, 9);
    EXPECT_TRUE (controller->selectPreviousPreset());
    EXPECT_EQ (manager().currentPreset, 8);
}

// Factory slots 0 to 9 are numbered 1 to 10 and user slots 10 to 19 are numbered 1000 to 1009, so
// slot 19 maps to 1009. Numbers outside these ranges map back to -1, checked at 0 and at the
// lowest int.
TEST_F (Presets, NumbersAndEmptyNames)
{
    auto& pm = manager();
    const std::pair<int, int> numbers[] { { 0, 1 }, { 9, 10 }, { 10, 1000 }, { 19, 1009 } };
    for (auto [slot, number] : numbers)
    {
        EXPECT_EQ (pm.presetNumber (slot), number);
        EXPECT_EQ (pm.presetIndexFromNumber (number), slot);
    }
    EXPECT_EQ (pm.presetIndexFromNumber (0), -1);
    EXPECT_EQ (pm.presetIndexFromNumber (std::numeric_limits<int>::min()), -1);

    // Renaming a preset to an empty string makes it read back as "N/A".
    controller->selectPreset (2);
    controller->renamePreset (2, "");
    EXPECT_EQ (controller->getPresetName (2), "N/A");
}

//==============================================================================
TEST_F (Presets, UserPresetsAreStoredDeletedAndRestoredAcrossInstances)
{
    controller->setParameterNormalised (thresholdIndex, 0.25f);
    // A snapshot taken after the edit, compared later with the file and with what a second
    // instance loads.
    const auto stored = values();

    // Slot 10 is the first free user slot in a fresh fixture; once it is stored, the next free one
    // is 11.
    const auto slot = controller->findFreeUserSlotLocked();
    ASSERT_EQ (slot, 10);
    controller->storeUserPreset (slot, "Mine");
    EXPECT_EQ (controller->findFreeUserSlotLocked(), 11);

    auto presets = presetsInFile();
    ASSERT_NE (presets, nullptr);
    // User slot 10 is written under number 1000. Its name goes in _Name_, and the exact value goes
    // in the logical child.
    auto* element = presetNumbered (*presets, 1000);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("_Name_"), "Mine");
    ASSERT_NE (element->getChildByName ("logical"), nullptr);
    EXPECT_EQ (element->getChildByName ("logical")->getDoubleAttribute ("thresholdParam"), stored[thresholdIndex]);

    // A second instance finds it, and deletes it.
    auto second = makeController();
    // The second controller reads the same settings file from scratch.
    auto& pm2 = second->getParamManager();
    EXPECT_EQ (pm2.getPresetName (10), "Mine");
    EXPECT_TRUE (pm2.workingBank[10].inUse);
    EXPECT_EQ (pm2.workingBank[10].values, stored);

    // Slot 8 is selected first, so the preset before 10 in order is 8, and deleting moves the
    // selection there.
    second->selectPreset (8);
    second->selectPreset (10);
    EXPECT_EQ (pm2.getAt (thresholdIndex).getValue(), stored[thresholdIndex]);
    second->deleteCurrentUserPreset();
    EXPECT_EQ (pm2.currentPreset, 8);   // the preset before it
    EXPECT_EQ (pm2.getPresetName (10), "USER001");
    EXPECT_FALSE (pm2.workingBank[10].inUse);

    presets = presetsInFile();
    // Deleting marks the element with _Deleted_="1" instead of removing it. A new instance then
    // shows the generated name for the slot.
    EXPECT_EQ (presetNumbered (*presets, 1000)->getStringAttribute ("_Deleted_"), "1");
    EXPECT_EQ (makeController()->getParamManager().getPresetName (10), "USER001");

    // Storing into the slot again revives the element.
    EXPECT_EQ (controller->findFreeUserSlotLocked(), 10);
    controller->storeUserPreset (10, "Again");
    presets = presetsInFile();
    EXPECT_EQ (presetNumbered (*presets, 1000)->getStringAttribute ("_Deleted_"), "0");
    EXPECT_EQ (makeController()->getParamManager().getPresetName (10), "Again");
}

// After one good store, the file is replaced by truncated XML. Every later command must return
// false, leave memory as it was and leave the file's text byte for byte the same.
TEST_F (Presets, ChangesThatCannotReachTheFileSaySoAndADeleteChangesNothing)
{
    ASSERT_TRUE (controller->storeUserPreset (10, "Mine"));

    // The file became unreadable behind this instance's back: it is never replaced.
    const juce::String broken ("<Corvanel><presets><preset _No_=\"1000\"");
    ASSERT_TRUE (settingsFile().replaceWithText (broken));

    // The failed delete keeps slot 10 selected, named and in use.
    EXPECT_FALSE (controller->deleteCurrentUserPreset());
    auto& pm = manager();
    EXPECT_EQ (pm.currentPreset, 10);
    EXPECT_EQ (pm.getPresetName (10), "Mine");
    EXPECT_TRUE (pm.workingBank[10].inUse);

    EXPECT_FALSE (controller->storeUserPreset (11, "Other"));
    EXPECT_FALSE (controller->overwriteCurrentPreset());
    EXPECT_FALSE (controller->storeAsDefault());
    EXPECT_EQ (settingsFile().loadFileAsString(), broken);
}

//==============================================================================
// A preset command whose write does not reach the file leaves nothing of itself in
// memory: no preset the file lacks, no undo step, the same values.
namespace
{
    // One parameterised case. The name labels it both in printed output and in the generated test
    // name.
    struct FailingCommand
    {
        const char* name;
        std::function<juce::Result (StateController&)> run;
    };

    // Found by googletest through argument-dependent lookup, so failure messages show the command
    // name instead of raw bytes.
    void PrintTo (const FailingCommand& c, std::ostream* os)   { *os << c.name; }

    /** What the bank, the selection, the values and the history show. */
    juce::String describe (StateController& c)
    {
        auto& pm = c.getParamManager();
        juce::String text;

        for (int slot = 0; slot < pm.getNumPresets(); ++slot)
            text << c.getPresetName (slot) << (pm.workingBank[(size_t) slot].inUse ? "+" : "-") << ",";

        text << " current " << pm.currentPreset << ", values";

        for (int i = 0; i < pm.size(); ++i)
            text << " " << pm.getAt (i).getValue();

        text << ", undo " << c.getHistory().size() << " \"" << c.getUndoText() << "\" redo \"" << c.getRedoText() << "\""
             << ", modified " << (int) c.isPresetModified();
        return text;
    }
}

// Runs each command in the list against the same prepared state.
class FailedPresetWrites : public Presets,
                           public ::testing::WithParamInterface<FailingCommand>
{
protected:
    // Builds a state in which every command has something to act on: a stored default, a user
    // preset stored in slot 10 (the failure test earlier shows a store selects that slot), and an
    // unsaved threshold edit. It then advances the fixture clock by 5000.
    void SetUp() override
    {
        Presets::SetUp();
        controller->setParameterNormalised (ratioIndex, 0.9f);
        ASSERT_TRUE (controller->storeAsDefault());
        controller->setParameterNormalised (ratioIndex, 0.3f);
        ASSERT_TRUE (controller->storeUserPreset (10, "Mine"));
        controller->setParameterNormalised (thresholdIndex, 0.2f);   // an edit not saved
        now += 5000;
    }
};

TEST_P (FailedPresetWrites, LeaveBankSelectionValuesAndHistoryAsTheyWere)
{
    // The readable file is kept so it can be put back for the second half of the test.
    const auto stored = settingsFile().loadFileAsString();
    const auto before = describe (*controller);
    const juce::String broken ("<Corvanel><presets><preset _No_=\"1000\"");
    ASSERT_TRUE (settingsFile().replaceWithText (broken));

    // The command must fail with the unreadable-file message and change neither the snapshot nor
    // the broken file.
    const auto result = GetParam().run (*controller);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("cannot be read, so it is not overwritten")) << result.getErrorMessage();
    EXPECT_EQ (describe (*controller), before);
    EXPECT_EQ (settingsFile().loadFileAsString(), broken);

    // Once the file can be read again, the same command goes through.
    ASSERT_TRUE (settingsFile().replaceWithText (stored));
    EXPECT_TRUE (GetParam().run (*controller).wasOk());
    EXPECT_NE (settingsFile().loadFileAsString(), stored);
}

// Six commands. The final lambda names each instance after its command's name field.
INSTANTIATE_TEST_SUITE_P (Commands, FailedPresetWrites, ::testing::Values (
    FailingCommand { "storeUserPreset", [] (StateController& c) { return c.storeUserPreset (11, "New"); } },
    FailingCommand { "overwriteWithNewName", [] (StateController& c) { return c.overwriteCurrentPreset ("Renamed"); } },
    FailingCommand { "overwrite", [] (StateController& c) { return c.overwriteCurrentPreset(); } },
    FailingCommand { "deleteCurrentUserPreset", [] (StateController& c) { return c.deleteCurrentUserPreset(); } },
    FailingCommand { "revertDefaultPreset", [] (StateController& c) { return c.revertDefaultPreset(); } },
    FailingCommand { "storeAsDefault", [] (StateController& c) { return c.storeAsDefault(); } }),
    [] (const auto& c) { return std::string (c.param.name); });

// An exclusive flock on a second opening of the lock file conflicts even within one process,
// because such locks belong to each open file description. The store fails with a message naming
// the folder, and it succeeds once the descriptor is closed.
TEST_F (Presets, StoreWhileAnotherProgramHoldsTheFolderLockNamesIt)
{
    ASSERT_TRUE (controller->storeUserPreset (10, "Mine"));
    const auto stored = settingsFile().loadFileAsString();
    const auto before = describe (*controller);

    // Another opening of the lock file is another holder, as another process would be.
    const auto descriptor = ::open (makerFile (".lock").getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (descriptor, 0);
    ASSERT_EQ (::flock (descriptor, LOCK_EX), 0);

    // The store runs while the lock is still held; the descriptor is closed only afterwards.
    const auto result = controller->storeUserPreset (11, "New");
    ::close (descriptor);

    EXPECT_TRUE (result.getErrorMessage().startsWith ("Another program is using the settings folder "
                                                      + makerFolder().getFullPathName())) << result.getErrorMessage();
    EXPECT_EQ (describe (*controller), before);
    EXPECT_EQ (settingsFile().loadFileAsString(), stored);
    EXPECT_TRUE (controller->storeUserPreset (11, "New"));
}

// Storing as default fills slot 0, which a new controller then loads and marks in use. Reverting
// restores the factory ratio of 2.0, both here and in any instance created afterwards.
TEST_F (Presets, StoredDefaultPresetIsLoadedAndReverted)
{
    controller->setParameterNormalised (ratioIndex, 0.9f);
    controller->storeAsDefault();
    const auto stored = values();

    auto second = makeController();
    EXPECT_EQ (second->getParamManager().getAt (ratioIndex).getValue(), stored[ratioIndex]);
    EXPECT_TRUE (second->getParamManager().workingBank[0].inUse);

    second->revertDefaultPreset();
    EXPECT_EQ (second->getParamManager().getAt (ratioIndex).getValue(), 2.0);
    EXPECT_EQ (makeController()->getParamManager().getAt (ratioIndex).getValue(), 2.0);
}

TEST_F (Presets, ElementLackingAParameterKeepsItsPreviousValue)
{
    // The part after the bar in the first ID is read as an alternate attribute name, as the
    // oldGain cases below show.
    ParamManager pm (2, 1, 0);
    pm.set (0, std::make_unique<Parameter> ("gainParam|oldGain", "Gain", "dB", -10.0, 10.0, 0.0, 1, "", 0));
    pm.set (1, std::make_unique<Parameter> ("mixParam", "Mix", "%", 0.0, 100.0, 50.0, 0, "", 0));

    PresetRecord record (2);
    record.values = { 3.0, 40.0 };

    // A parameter missing from the element keeps the value the record already had. Without
    // _Partial_ the record still counts it as present.
    pm.readPresetXml (record, *juce::parseXML ("<preset mixParam=\"70\"/>"));
    EXPECT_EQ (record.values, (std::vector<double> { 3.0, 70.0 }));
    EXPECT_TRUE (record.present[0]);   // not partial: still present

    pm.readPresetXml (record, *juce::parseXML ("<preset oldGain=\"-4.5\"/>"));
    EXPECT_EQ (record.values, (std::vector<double> { -4.5, 70.0 }));

    // With _Partial_, values come from the logical child, and only the parameters named there are
    // marked present.
    pm.readPresetXml (record, *juce::parseXML ("<preset _Partial_=\"1\"><logical oldGain=\"2.5\"/></preset>"));
    EXPECT_EQ (record.values, (std::vector<double> { 2.5, 70.0 }));
    EXPECT_TRUE (record.present[0]);
    EXPECT_FALSE (record.present[1]);
}

// The text holds a value rounded to display precision; the logical child the exact
// one. The number holds only while the text is still what it displays as.
TEST_F (Presets, ExactNumberHoldsWhileTheTextIsTheOneWrittenWithIt)
{
    // One decimal place, so -20.615 is written as the text -20.6.
    ParamManager pm (1, 1, 0);
    pm.set (0, std::make_unique<Parameter> ("gainParam|oldGain", "Gain", "dB", -60.0, 0.0, 0.0, 1, "off", 0));

    // The exact logical number is used only when the text is exactly what that number displays as,
    // or when the text cannot be parsed. A text edited by hand, "-20.60", a logical value of nan,
    // or a logical child under the other name of the pair all leave the text's value.
    const std::pair<const char*, double> cases[] {
        { "<preset gainParam=\"-20.6\"><logical gainParam=\"-20.615\"/></preset>",   -20.615 },
        { "<preset gainParam=\"-7.5\"><logical gainParam=\"-20.615\"/></preset>",    -7.5 },     // edited by hand
        { "<preset gainParam=\"-20.60\"><logical gainParam=\"-20.615\"/></preset>",  -20.6 },    // not the text written
        { "<preset gainParam=\"-20.6\"/>",                                             -20.6 },    // an older element
        { "<preset gainParam=\"loud\"><logical gainParam=\"-20.615\"/></preset>",    -20.615 },  // text unreadable
        { "<preset gainParam=\"-20.6\"><logical gainParam=\"nan\"/></preset>",       -20.6 },
        { "<preset oldGain=\"-20.6\"><logical oldGain=\"-20.615\"/></preset>",       -20.615 },
        { "<preset oldGain=\"-7.5\"><logical oldGain=\"-20.615\"/></preset>",        -7.5 },
        { "<preset gainParam=\"-20.6\"><logical oldGain=\"-20.615\"/></preset>",     -20.6 },
    };

    for (const auto& [text, expected] : cases)
    {
        // A new record for each case, so no value carries over from the previous case.
        PresetRecord record (1);
        pm.readPresetXml (record, *juce::parseXML (text));
        EXPECT_EQ (record.values[0], expected) << text;
    }
}

TEST_F (Presets, PartialImportChangesOnlyTheNamedParameters)
{
    // A partial import changes only ratio to 4.0, leaves every other value equal to the snapshot,
    // and records one undo step of kind presetValues.
    const auto before = values();
    controller->importPresetXml (*juce::parseXML ("<x _Partial_=\"1\" ratioParam=\"4.0\"/>"));

    auto expected = before;
    expected[ratioIndex] = 4.0;
    EXPECT_EQ (values(), expected);
    EXPECT_EQ (controller->getHistory().stepBeforeCursor().kind, UndoItem::presetValues);
}

// Pasted values are no preset of their own: resets still go back to the current one's.
TEST_F (Presets, ImportKeepsTheCurrentPresetsDefaults)
{
    // Selecting slot 3 fills its saved values. The non-zero threshold check guards against
    // comparing against an empty array.
    controller->selectPreset (3);
    controller->importPresetXml (*juce::parseXML ("<x ratioParam=\"4.0\"/>"));

    const auto& saved = manager().workingBank[3].savedValues;
    ASSERT_NE (saved[thresholdIndex], 0.0);

    // After the import, every default still equals slot 3's saved values, not the pasted ones.
    for (int i = 0; i < productParameterCount; ++i)
        EXPECT_EQ (parameter (i).getDefaultValue(), saved[(size_t) i]) << i;
}

//==============================================================================
// A preset save and a settings write racing in the same second: the settings write
// must reload before writing, so the preset is never overwritten by a stale document.
TEST_F (Presets, PresetSaveAndSettingsWriteNeverLoseThePreset)
{
    // Two controllers share one file. In each of 40 rounds, a preset store and a settings write
    // start together, and afterwards both the preset and the setting must be in the file.
    auto other = makeController();

    for (int round = 0; round < 40; ++round)
    {
        // Cycles through slots 10 to 19; round 13 uses slot 13, which is written as number 1003.
        const auto slot = 10 + round % 10;
        const auto name = "Round " + juce::String (round);
        std::atomic<int> ready { 0 };

        // Each thread counts itself in and spins until both have started, so the two writes
        // overlap as closely as the threads allow.
        std::thread saver ([&]
        {
            ++ready;
            while (ready < 2) {}
            controller->storeUserPreset (slot, name);
        });

        std::thread writer ([&]
        {
            ++ready;
            while (ready < 2) {}
            other->writeSetting ("ui_scale", "scale", round % 2 == 0 ? "1.25" : "1.5");
        });

        saver.join();
        writer.join();

        // The file is read only after both threads have joined, so it holds the final result of
        // the race.
        const auto root = juce::parseXML (settingsFile());
        ASSERT_NE (root, nullptr);
        auto* presets = root->getChildByName ("presets");
        ASSERT_NE (presets, nullptr) << round;
        auto* element = presetNumbered (*presets, 1000 + slot - 10);
        ASSERT_NE (element, nullptr) << round;
        EXPECT_EQ (element->getStringAttribute ("_Name_"), name) << round;
        // The setting alternates each round, so a stale value from the previous round would not
        // match.
        EXPECT_EQ (root->getChildByName ("ui_scale")->getStringAttribute ("scale"), round % 2 == 0 ? "1.25" : "1.5");
    }
}
