/*
 * Starts three child processes that keep saving a product settings file and global.conf in the
 * maker folder while the parent imports two marked zip packages, alternately, twenty times through
 * LocalDataStore::importFrom. The starting folder and each package carry one mark in both settings
 * files and in a file name, so markOf can tell from a folder alone whether it is wholly one set or
 * a mix. After each round the maker folder must hold the newly imported mark and previousData must
 * hold the one before. When the result is replaceFailed, the earlier mark must still be in place.
 * A stop file ends the writers, whose exit codes tell whether any of their saves failed.
 */
#include "LocalDataTestSupport.h"
#include "../params/ChildProcesses.h"
#include "../params/TemporaryHome.h"

#include "overlays/LocalDataStore.h"
#include "params/GlobalParamList.h"
#include "params/SettingsFile.h"

using quelmont::LocalDataStore;
using quelmont::testing::ChildProcesses;
using quelmont::testing::RawZipWriter;
using quelmont::testing::writeFile;
using Result = LocalDataStore::ImportResult;
namespace qp = quelmont::params;

// Plug-ins in other processes keep writing their settings while the user imports
// package after package: each import gives the old folder or the new one, never a mix.
namespace
{
    // The packages, markOf and the writers all use this one name, so the writers rewrite the same
    // product file that each package replaces.
    const juce::String productFile ("NVQ Quelmont.conf");

    /** A package whose files all carry its mark: in both settings files and as a file of its own. */
    std::vector<RawZipWriter::Entry> markedPackage (const std::string& mark)
    {
        // Each mark appears in three forms: as element text in global.conf, as an attribute in the
        // product file, and in the name of a third file.
        return { { "global.conf", "<Corvanel><package>" + mark + "</package></Corvanel>" },
                 { productFile.toStdString(), "<Corvanel><package mark=\"" + mark + "\"/></Corvanel>" },
                 { "from " + mark + ".txt", mark } };
    }

    juce::String markOf (const juce::File& folder)
    {
        const auto product = juce::parseXML (folder.getChildFile (productFile));
        const auto global = juce::parseXML (folder.getChildFile ("global.conf"));
        auto* section = product != nullptr ? product->getChildByName ("package") : nullptr;
        auto* element = global != nullptr ? global->getChildByName ("package") : nullptr;
        const auto productMark = section != nullptr ? section->getStringAttribute ("mark") : juce::String ("<none>");
        const auto globalMark = element != nullptr ? element->getAllSubText() : juce::String ("<none>");
        const auto ownFiles = folder.findChildFiles (juce::File::findFiles, false, "from *.txt");

        if (productMark != globalMark || ownFiles.size() != 1 || ownFiles[0].getFileName() != "from " + productMark + ".txt")
            return "mixed: " + productMark + "/" + globalMark + "/" + juce::String (ownFiles.size()) + " own files";

        return productMark;
    }

    class LocalDataAcrossProcesses : public quelmont::testing::TemporaryHome {};
}

TEST_F (LocalDataAcrossProcesses, EachImportGivesTheOldFolderOrTheNewOneWhileOthersWrite)
{
    // The store works in the maker folder's parent, where the imported and previous folders are
    // placed side by side.
    const auto appData = makerFolder().getParentDirectory();
    const LocalDataStore store (appData);
    juce::File packages[2];

    for (int i = 0; i < 2; ++i)
    {
        packages[i] = home.getChildFile ("package " + juce::String (i) + ".zip");
        const auto bytes = RawZipWriter::write (markedPackage (std::to_string (i)));
        ASSERT_TRUE (packages[i].replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // The folder starts out marked "start", so round 0's previousData must read "start".
    for (const auto& e : markedPackage ("start"))
        writeFile (makerFolder().getChildFile (e.name), e.data);

    const auto stop = home.getChildFile ("stop");
    ChildProcesses writers;
    ASSERT_TRUE (writers.isValid());

    for (int w = 0; w < 3; ++w)
    {
        writers.start ([w, stop]
        {
            qp::releaseSettingsDocument();   // a process of its own
            qp::ProductSettings settings (productFile);
            qp::GlobalParamList global;
            global.setFileName ("global.conf");
            int failed = 0;

            // The loop ends when the stop file appears or after a million passes. The 1 ms sleep
            // spreads the writes over the whole run of imports.
            for (int i = 0; i < 1000000 && ! stop.exists(); ++i)
            {
                failed += settings.writeSetting ("writer" + juce::String (w), "count", juce::String (i)) ? 0 : 1;
                // The value 1 + (i + w) % 200 stays within 1 to 200 and changes on every pass, so
                // each save carries a new value.
                global.getAt (qp::GlobalParamList::mouseSensitivity).setValue (1 + (i + w) % 200, true);
                failed += global.save() ? 0 : 1;
                juce::Thread::sleep (1);
            }

            // The exit code is 0 only when every writeSetting and every save succeeded, so the
            // check for three zeros also shows that the imports never made a writer's save fail.
            return failed == 0 ? 0 : 1;
        });
    }

    writers.releaseAll();
    juce::String before ("start");

    // The package alternates 0, 1, 0, …, so every successful import changes the mark, and a folder
    // that was not swapped shows the wrong mark.
    for (int round = 0; round < 20; ++round)
    {
        const auto outcome = store.importFrom (packages[round % 2]);
        const juce::String imported (std::to_string (round % 2));

        // before advances only on done, so a failed round, and the round after it, are checked
        // against the last mark that actually went in.
        if (outcome.result == Result::done)
        {
            EXPECT_EQ (markOf (makerFolder()), imported) << "round " << round;
            EXPECT_EQ (markOf (outcome.previousData), before) << "round " << round;
            before = imported;
        }
        else
        {
            // The only other outcome allowed is replaceFailed, and then the maker folder must be
            // untouched.
            EXPECT_EQ (outcome.result, Result::replaceFailed) << "round " << round;
            EXPECT_EQ (markOf (makerFolder()), before) << "round " << round;
        }
    }

    // The stop file is created only after all twenty rounds, so the writers overlap every import.
    // waitForAll then collects their exit codes.
    ASSERT_TRUE (stop.create().wasOk());
    EXPECT_EQ (writers.waitForAll(), std::vector<int> (3, 0));

    // Saves the writers made after the last import must still leave a folder that reads as a
    // single set.
    EXPECT_EQ (markOf (makerFolder()), before);
}
