/*
 * Runs the settings writers — user presets, product settings, default stops and global settings —
 * in child processes that all start at the same moment. It then checks that every item each
 * process wrote is in the files, that items written before survive, and that no stray files
 * remain. Each Part pairs a write, run in the child and reported through its exit status, with a
 * check the parent runs afterwards against the files. Further tests cover a first start where the
 * home folders are missing, a lock holder frozen with SIGSTOP, and threads in one process saving
 * the same global file.
 */
#include "ChildProcesses.h"
#include "TemporaryHome.h"

#include "params/GlobalParamList.h"
#include "params/MakerFolderLock.h"
#include "params/ProductParameters.h"
#include "params/StateController.h"

#include <thread>

using namespace quelmont::params;
using quelmont::testing::ChildProcesses;

// Plug-ins in processes of their own (sandboxing hosts, two hosts at once) share the
// maker folder: what each of them writes must survive the others' writes.
namespace
{
    const juce::String productFile ("NVQ Quelmont.conf");

    // The exit status of a child: how its writes went.
    enum Outcome { allWritten = 0, noneWritten = 1, someWritten = 2 };

    // An empty vector counts as allWritten, because n == size is tested first; {true, false} gives
    // someWritten, and {false} gives noneWritten.
    int outcomeOf (const std::vector<bool>& written)
    {
        const auto n = std::count (written.begin(), written.end(), true);
        return n == (long) written.size() ? allWritten : (n == 0 ? noneWritten : someWritten);
    }

    // Read with JUCE's parser. An absent file gives nullptr, which findChild accepts.
    std::unique_ptr<juce::XmlElement> readFile (const juce::String& name)
    {
        const juce::File file (getMakerFolderPath (name));
        return file.existsAsFile() ? juce::parseXML (file) : nullptr;
    }

    // The tag is compared without regard to case, and the first match is returned. A null parent
    // or no match gives nullptr.
    juce::XmlElement* findChild (const juce::XmlElement* e, const juce::String& tag)
    {
        if (e != nullptr)
            for (auto* child : e->getChildIterator())
                if (child->getTagName().equalsIgnoreCase (tag))
                    return child;

        return nullptr;
    }

    /** One process's share of the work: its writes, run in the child, and a check, run
        by the test afterwards, that lists whatever of its items the files lack. */
    struct Part
    {
        std::function<std::vector<bool>()> write;
        std::function<juce::StringArray()> missing;
    };

    /** Several parts one after the other in one process. */
    Part inOneProcess (std::vector<Part> parts)
    {
        // Parts are captured by value so the lambdas outlive the argument. Writes are concatenated
        // in part order, so outcomeOf judges all of them together.
        return { [parts]
                 {
                     std::vector<bool> written;
                     for (auto& p : parts)
                         for (auto w : p.write())
                             written.push_back (w);
                     return written;
                 },
                 [parts]
                 {
                     juce::StringArray missing;
                     for (auto& p : parts)
                         missing.addArray (p.missing());
                     return missing;
                 } };
    }

    /** User presets stored into the slots from first on, each with its own threshold. */
    Part userPresets (int first, int count)
    {
        return { [first, count]
                 {
                     StateController controller (createParamManager(), productFile);
                     std::vector<bool> written;

                     for (int slot = first; slot < first + count; ++slot)
                     {
                         // The threshold is set to -slot before each store so every preset can be
                         // told apart: slot 12 stores -12.
                         controller.getParamManager().getAt (thresholdIndex).setValue (-slot, true);
                         written.push_back (controller.storeUserPreset (slot, "Preset " + juce::String (slot)));
                     }

                     return written;
                 },
                 [first, count]
                 {
                     const auto root = readFile (productFile);
                     juce::StringArray missing;

                     for (int slot = first; slot < first + count; ++slot)
                     {
                         // User slot k is stored with the number 1000 + k; the user slots start at 10.
                         const juce::XmlElement* found = nullptr;

                         if (auto* presets = findChild (root.get(), "presets"))
                             for (auto* p : presets->getChildIterator())
                                 if (p->getIntAttribute ("_No_") == 990 + slot && ! p->getBoolAttribute ("_Deleted_"))
                                     found = p;

                         const auto* logical = findChild (found, "logical");

                         // Reported as missing if the preset is absent, its name differs, or its
                         // logical threshold is not -slot.
                         if (found == nullptr || found->getStringAttribute ("_Name_") != "Preset " + juce::String (slot)
                              || logical == nullptr || logical->getDoubleAttribute ("thresholdParam") != -slot)
                             missing.add ("preset in slot " + juce::String (slot));
                     }

                     return missing;
                 } };
    }

    /** The user preset of the files written before (slot 19) deleted. */
    Part deleteSeededUserPreset()
    {
        return { []
                 {
                     StateController controller (createParamManager(), productFile);
                     // The preset is selected first because deleteCurrentUserPreset acts on the
                     // selected one; 19 is the slot of the seeded entry numbered 1009.
                     controller.selectPreset (19);
                     return std::vector<bool> { controller.deleteCurrentUserPreset() };
                 },
                 []
                 {
                     const auto root = readFile (productFile);
                     bool deleted = false;

                     if (auto* presets = findChild (root.get(), "presets"))
                         for (auto* p : presets->getChildIterator())
                             deleted = deleted || (p->getIntAttribute ("_No_") == 1009 && p->getBoolAttribute ("_Deleted_"));

                     return deleted ? juce::StringArray() : juce::StringArray ("deletion of slot 19");
                 } };
    }

    struct Setting { const char* section; const char* key; const char* value; };

    /** Product settings written one by one, as the editor and settings page do. */
    Part productSettings (std::vector<Setting> settings)
    {
        return { [settings]
                 {
                     ProductSettings file (productFile);
                     std::vector<bool> written;

                     // One writeSetting call per setting, each reported on its own, as the editor
                     // writes them.
                     for (auto& s : settings)
                         written.push_back (file.writeSetting (s.section, s.key, s.value));

                     return written;
                 },
                 [settings]
                 {
                     const auto root = readFile (productFile);
                     juce::StringArray missing;

                     for (auto& s : settings)
                     {
                         auto* section = findChild (root.get(), s.section);

                         if (section == nullptr || section->getStringAttribute (s.key, "<none>") != s.value)
                             missing.add (juce::String (s.section) + "/" + s.key);
                     }

                     return missing;
                 } };
    }

    /** The value stops a processor stores at construction. */
    Part defaultStops()
    {
        return { []
                 {
                     ParamList list (productParameterCount);
                     buildProductParameters (list);
                     ProductSettings file (productFile);

                     // Each parameter gets its default specification, then a single store writes
                     // all of them. The check looks only for the threshold and ratio attributes.
                     for (int i = 0; i < list.size(); ++i)
                         file.applySnapSetting (list.getAt (i), getDefaultStopSpecification (i));

                     return std::vector<bool> { file.storeDefaultSnapSettings (list) };
                 },
                 []
                 {
                     const auto root = readFile (productFile);
                     auto* snap = findChild (root.get(), "snap");
                     return snap != nullptr && snap->hasAttribute ("thresholdParam") && snap->hasAttribute ("ratioParam")
                                ? juce::StringArray() : juce::StringArray ("snap");
                 } };
    }

    struct GlobalChange { int index; double value; const char* text; };

    /** A plug-in's list of machine-wide settings: loaded, changed on the settings page, saved. */
    Part globalSettings (std::vector<GlobalChange> changes)
    {
        return { [changes]
                 {
                     GlobalParamList list;
                     list.setFileName ("global.conf");

                     for (auto& c : changes)
                         list.getAt (c.index).setValue (c.value, true);

                     // One save per part, after all of its changes are made.
                     return std::vector<bool> { list.save() };
                 },
                 [changes]
                 {
                     const auto root = readFile ("global.conf");
                     juce::StringArray missing;
                     const GlobalParamList names;

                     // A fresh list's elements all have to be in the file, not only the ones this
                     // part changed.
                     for (int i = 0; i < names.size(); ++i)
                         if (findChild (root.get(), names.getAt (i).getID()) == nullptr)
                             missing.add (names.getAt (i).getID() + " element");

                     for (auto& c : changes)
                     {
                         auto* e = findChild (root.get(), names.getAt (c.index).getID());

                         // Compared as text: sliderMode set to 1.0 has to read "linear", and
                         // useOpenGL set to 1.0 has to read "yes".
                         if (e == nullptr || e->getAllSubText() != c.text)
                             missing.add (names.getAt (c.index).getID());
                     }

                     return missing;
                 } };
    }

    //==============================================================================
    // What a machine that ran the plug-ins before holds, and what of it must stay.
    void seedFiles()
    {
        const juce::File folder (getMakerFolderPath ({}));
        folder.createDirectory();
        // The seeded product file holds a rendering setting, preset 1 and preset 1009, which is
        // user slot 19.
        folder.getChildFile (productFile).replaceWithText (
            "<Corvanel><rendering always_highest_quality=\"yes\"/>"
            "<presets><preset _No_=\"1\" _Name_=\"Stored default\" thresholdParam=\"-7.0\"/>"
            "<preset _No_=\"1009\" _Name_=\"Seeded user\" thresholdParam=\"-9.0\"/></presets></Corvanel>");
        folder.getChildFile ("global.conf").replaceWithText (
            "<Corvanel><otherPluginTheme>dark</otherPluginTheme><mouseSensitivity>150</mouseSensitivity></Corvanel>");
    }

    juce::StringArray seededItemsMissing()
    {
        const auto product = readFile (productFile);
        const auto global = readFile ("global.conf");
        juce::StringArray missing;

        auto* rendering = findChild (product.get(), "rendering");
        // Only seeded items no part overwrites are checked. Preset 1009 and mouseSensitivity are
        // left out because some parts delete or change them.
        if (rendering == nullptr || rendering->getStringAttribute ("always_highest_quality") != "yes")
            missing.add ("seeded rendering setting");

        bool defaultPreset = false;
        if (auto* presets = findChild (product.get(), "presets"))
            for (auto* p : presets->getChildIterator())
                defaultPreset = defaultPreset || (p->getIntAttribute ("_No_") == 1 && p->getStringAttribute ("_Name_") == "Stored default");
        if (! defaultPreset)
            missing.add ("seeded default preset");

        auto* other = findChild (global.get(), "otherPluginTheme");
        if (other == nullptr || other->getAllSubText() != "dark")
            missing.add ("other plug-in's element");

        return missing;
    }

    /** The processes that did not write all of theirs, and the parts' items the files lack. */
    juce::StringArray whatFailed (const std::vector<int>& outcomes, const std::vector<Part>& parts)
    {
        juce::StringArray missing;

        // Any process whose exit status is not allWritten is named with the status it returned.
        for (size_t i = 0; i < outcomes.size(); ++i)
            if (outcomes[i] != allWritten)
                missing.add ("process " + juce::String ((int) i) + " reported " + juce::String (outcomes[i]));

        for (auto& part : parts)
            missing.addArray (part.missing());

        return missing;
    }

    /** Only the two settings files and the lock file: no temporary file is left behind. */
    juce::StringArray strayFiles()
    {
        juce::StringArray stray;

        // Symlinks are not followed. Any name other than the two settings files and the lock file
        // counts as stray, such as a temporary file left behind by a write.
        for (auto& f : juce::File (getMakerFolderPath ({})).findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                                           juce::File::FollowSymlinks::no))
            if (! juce::StringArray { productFile, "global.conf", MakerFolderLock::fileName }.contains (f.getFileName()))
                stray.add (f.getFileName());

        return stray;
    }
}

//==============================================================================
struct Scenario
{
    const char* name;
    std::function<std::vector<Part>()> parts;
};

// gtest prints a scenario by its name rather than as raw bytes.
void PrintTo (const Scenario& s, std::ostream* os)   { *os << s.name; }

class SettingsAcrossProcesses : public quelmont::testing::TemporaryHome,
                                public ::testing::WithParamInterface<Scenario>
{
protected:
    /** Runs the parts in processes of their own, released at the same moment, and gives
        what is missing afterwards. Even rounds start on a machine without the maker
        folder, odd ones on files written before. */
    juce::StringArray runRound (int round, const std::vector<Part>& parts)
    {
        // Every round starts without the maker folder, so no round inherits files from the one
        // before.
        juce::File (getMakerFolderPath ({})).deleteRecursively();

        if (round % 2 != 0)
            seedFiles();

        ChildProcesses children;
        // EXPECT, not ASSERT, so a broken setup is reported while the round still runs to the end.
        EXPECT_TRUE (children.isValid());

        for (auto& part : parts)
            children.start ([&part]
                            {
                                releaseSettingsDocument();   // a process of its own
                                return outcomeOf (part.write());
                            });

        // The children wait until released, so their writes overlap as closely as they can.
        children.releaseAll();
        auto missing = whatFailed (children.waitForAll(), parts);

        if (round % 2 != 0)
            missing.addArray (seededItemsMissing());

        missing.addArray (strayFiles());
        return missing;
    }

    // 24 rounds: 12 start from nothing and 12 from seeded files.
    static constexpr int rounds = 24;
};

TEST_P (SettingsAcrossProcesses, EveryItemEachProcessWroteIsThereAfterwards)
{
    const auto parts = GetParam().parts();
    int failedRounds = 0;

    for (int round = 0; round < rounds; ++round)
    {
        const auto missing = runRound (round, parts);

        // Every failing round is reported on its own, and the count below fails the test once any
        // round did.
        if (! missing.isEmpty())
        {
            ++failedRounds;
            ADD_FAILURE() << "round " << round << ": " << missing.joinIntoString (", ");
        }
    }

    EXPECT_EQ (failedRounds, 0);
}

// Within each scenario the slot ranges never overlap (10–14 against 15–19, for example), so every
// stored preset has to remain.
INSTANTIATE_TEST_SUITE_P (Scenarios, SettingsAcrossProcesses, ::testing::Values (
    Scenario { "TwoProcessesStorePresets", [] { return std::vector<Part> { userPresets (10, 5), userPresets (15, 5) }; } },
    Scenario { "ThreeProcessesStorePresets",
               [] { return std::vector<Part> { userPresets (10, 4), userPresets (14, 3), userPresets (17, 3) }; } },
    Scenario { "PresetsStoredWhileSettingsAreWritten",
               []
               {
                   return std::vector<Part> {
                       userPresets (10, 5),
                       inOneProcess ({ defaultStops(),
                                       productSettings ({ { "ui_scale", "scale", "1.25" }, { "refreshRate", "fps", "60" },
                                                          { "sliderIncrement", "mode", "1" },
                                                          { "last_update_check", "version", "1.7.0" },
                                                          { "current_version", "version", "1.6.4" } }) }) };
               } },
    Scenario { "GlobalConfSavedByTheProductAndAnotherPlugIn",
               []
               {
                   return std::vector<Part> {
                       globalSettings ({ { GlobalParamList::mouseSensitivity, 42.0, "42" }, { GlobalParamList::useOpenGL, 1.0, "yes" } }),
                       globalSettings ({ { GlobalParamList::sliderMode, 1.0, "linear" },
                                         { GlobalParamList::checkForUpdate, 1.0, "yes" },
                                         { GlobalParamList::showUpdateNotifications, 1.0, "yes" } }) };
               } },
    Scenario { "ThreeProcessesStartAndWriteEverything",
               []
               {
                   // What a processor writes at construction, then one change of each kind.
                   const auto startUp = [] (Setting own, GlobalChange global, int slot)
                   {
                       // Follows a processor's start: a global save with no change, the on_load
                       // setting, the default stops, then one product setting, one global change
                       // and one preset.
                       return inOneProcess ({ globalSettings ({}),
                                              productSettings ({ { "on_load", "AAX_useLegacyPluginID", "0" } }),
                                              defaultStops(), productSettings ({ own }), globalSettings ({ global }),
                                              userPresets (slot, 1) });
                   };

                   return std::vector<Part> {
                       startUp ({ "ui_scale", "scale", "1.5" }, { GlobalParamList::mouseSensitivity, 42.0, "42" }, 10),
                       startUp ({ "refreshRate", "fps", "30" }, { GlobalParamList::sliderMode, 1.0, "linear" }, 11),
                       startUp ({ "current_version", "version", "1.6.4" }, { GlobalParamList::checkForUpdate, 1.0, "yes" }, 12) };
               } }),
    [] (const ::testing::TestParamInfo<Scenario>& s) { return std::string (s.param.name); });

//==============================================================================
// The first start on a machine: every process creates the maker folder, and the missing
// folders above it, at the moment it stores its first preset.
class FirstStartAcrossProcesses : public quelmont::testing::TemporaryHome {};

TEST_F (FirstStartAcrossProcesses, EveryProcessCreatesTheFoldersAndStoresItsPreset)
{
    // Only ".config" missing, the processes' creations overlap for microseconds, less
    // than their starts lie apart on a busy machine. So here HOME itself is missing too,
    // a hundred folders deep, and every process builds its plug-in before the start.
    constexpr int processes = 8, rounds = 12;
    // firstMissing is the top folder that is missing; the new HOME lies 100 folders below it.
    const auto firstMissing = home.getChildFile ("a");
    const auto deepHome = firstMissing.getChildFile (juce::String::repeatedString ("a/", 100) + "home");
    int failedRounds = 0;
    std::vector<Part> parts;

    for (int slot = 10; slot < 10 + processes; ++slot)
        parts.push_back (userPresets (slot, 1));

    ::setenv ("HOME", deepHome.getFullPathName().toRawUTF8(), 1);

    for (int round = 0; round < rounds; ++round)
    {
        // Deleted each round, so every process has to create the whole chain of folders again.
        ASSERT_TRUE (firstMissing.deleteRecursively());
        std::unique_ptr<StateController> controller;   // each child's own
        ChildProcesses children;
        ASSERT_TRUE (children.isValid());

        // The second lambda builds the controller before the release; after the release the first
        // only stores, so the folder creations overlap as closely as they can.
        for (int slot = 10; slot < 10 + processes; ++slot)
            children.start ([&controller, slot]
                            {
                                return outcomeOf ({ (bool) controller->storeUserPreset (slot, "Preset " + juce::String (slot)) });
                            },
                            [&controller, slot]
                            {
                                releaseSettingsDocument();
                                controller = std::make_unique<StateController> (createParamManager(), productFile);
                                controller->getParamManager().getAt (thresholdIndex).setValue (-slot, true);
                            });

        children.releaseAll();
        auto missing = whatFailed (children.waitForAll(), parts);

        if (! missing.isEmpty())
        {
            ++failedRounds;
            ADD_FAILURE() << "round " << round << ": " << missing.joinIntoString (", ");
        }
    }

    EXPECT_EQ (failedRounds, 0);
}

//==============================================================================
class StoppedLockHolder : public quelmont::testing::TemporaryHome
{
protected:
    // A holder still present when the test ends, for instance after an assertion returned early,
    // is killed and reaped. A normal run sets holder to -1 after reaping it, so this is skipped.
    void TearDown() override
    {
        if (holder > 0)
        {
            ::kill (holder, SIGKILL);
            ::kill (holder, SIGCONT);
            ::waitpid (holder, nullptr, 0);
        }

        // Only pipe ends that were opened are closed; -1 marks one that never was.
        for (auto fd : { held[0], held[1], release[0], release[1] })
            if (fd >= 0)
                ::close (fd);

        TemporaryHome::TearDown();
    }

    /** A process that takes the maker-folder lock and keeps it until told to go. */
    void startHolder()
    {
        // held carries the child's one-byte report; release carries the parent's go byte.
        ASSERT_EQ (::pipe (held), 0);
        ASSERT_EQ (::pipe (release), 0);
        holder = ::fork();
        ASSERT_GE (holder, 0);

        if (holder == 0)
        {
            // Drops the settings document the child inherited, as every child in this file does.
            releaseSettingsDocument();
            const MakerFolderLock lock;
            // The parent accepts only 'y', so everything after startHolder runs with the lock
            // taken.
            const char report = lock.isLocked() ? 'y' : 'n';
            char c;

            // The child exits 2 if either pipe call fails, and 0 once the go byte arrives.
            if (::write (held[1], &report, 1) != 1 || ::read (release[0], &c, 1) != 1)
                ::_exit (2);

            ::_exit (0);
        }

        char report = 0;
        // Blocks until the child has tried for the lock.
        ASSERT_EQ (::read (held[0], &report, 1), 1);
        ASSERT_EQ (report, 'y');
    }

    // whileTheyRun runs in the parent after the release and before the wait, so it acts while the
    // children are still waiting for the lock.
    std::vector<int> runAll (const std::vector<Part>& parts, std::function<void()> whileTheyRun = {})
    {
        ChildProcesses children;

        for (auto& part : parts)
            children.start ([&part]
                            {
                                releaseSettingsDocument();
                                return outcomeOf (part.write());
                            });

        children.releaseAll();

        if (whileTheyRun)
            whileTheyRun();

        return children.waitForAll();
    }

    pid_t holder = -1;
    int held[2] { -1, -1 }, release[2] { -1, -1 };
};

TEST_F (StoppedLockHolder, OthersFailWithinTheWaitWritingNothingAndSucceedOnceItContinues)
{
    seedFiles();
    const auto productBefore = juce::File (getMakerFolderPath (productFile)).loadFileAsString();
    const auto globalBefore = juce::File (getMakerFolderPath ("global.conf")).loadFileAsString();

    startHolder();
    // The holder is frozen while it holds the lock; WUNTRACED confirms the stop before any child
    // starts.
    ASSERT_EQ (::kill (holder, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ (::waitpid (holder, &status, WUNTRACED), holder);
    ASSERT_TRUE (WIFSTOPPED (status));

    const std::vector<Part> parts { userPresets (10, 1), deleteSeededUserPreset(),
                                    productSettings ({ { "ui_scale", "scale", "1.5" } }),
                                    globalSettings ({ { GlobalParamList::mouseSensitivity, 42.0, "42" } }) };

    // Each gives up after its bounded wait and says so; nothing reaches the files.
    EXPECT_EQ (runAll (parts), std::vector<int> (parts.size(), noneWritten));
    // The files have to be byte for byte as before, with no temporary file left.
    EXPECT_EQ (juce::File (getMakerFolderPath (productFile)).loadFileAsString(), productBefore);
    EXPECT_EQ (juce::File (getMakerFolderPath ("global.conf")).loadFileAsString(), globalBefore);
    EXPECT_EQ (strayFiles(), juce::StringArray());

    // The same writes, waiting when the holder goes on and lets go.
    const auto outcomes = runAll (parts, [this]
    {
        // 200 ms lets the children start waiting. The go byte sits in the pipe until SIGCONT lets
        // the holder read it and exit.
        juce::Thread::sleep (200);
        const char go = 'g';
        EXPECT_EQ (::write (release[1], &go, 1), 1);
        EXPECT_EQ (::kill (holder, SIGCONT), 0);
    });

    // This time every part has to report allWritten and find all its items in the files.
    EXPECT_EQ (outcomes, std::vector<int> (parts.size(), allWritten));

    for (auto& part : parts)
        EXPECT_EQ (part.missing(), juce::StringArray());

    // The seeded items have to survive these writes too.
    EXPECT_EQ (seededItemsMissing(), juce::StringArray());
    ASSERT_EQ (::waitpid (holder, &status, 0), holder);
    // Exit status 0 shows the holder received the go byte.
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    holder = -1;
}

//==============================================================================
class LockAcrossThreads : public quelmont::testing::TemporaryHome {};

TEST_F (LockAcrossThreads, ThreadsSavingTheirOwnListsKeepEachOthersSettings)
{
    // The lock belongs to each opening of the lock file, so it parts threads as well.
    struct Change { int index; const char* lastText; };
    // The last texts follow from the loop below: sensitivity ends at 101 + 19 = 120, and each
    // switch at 19 % 2 = 1, which reads "linear" or "yes".
    const Change changes[] { { GlobalParamList::mouseSensitivity, "120" }, { GlobalParamList::sliderMode, "linear" },
                             { GlobalParamList::checkForUpdate, "yes" }, { GlobalParamList::useOpenGL, "yes" } };
    constexpr int saves = 20;
    // Atomic because every thread increments it.
    std::atomic<int> failed { 0 };
    std::vector<std::thread> threads;

    for (auto c : changes)
        threads.emplace_back ([c, &failed]
        {
            // Each thread has its own list, with only its own changes, and saves it on its own.
            GlobalParamList list;
            list.setFileName ("global.conf");

            // Ends on 120 for the sensitivity and on 1 for the switches.
            for (int i = 0; i < saves; ++i)
            {
                list.getAt (c.index).setValue (c.index == GlobalParamList::mouseSensitivity ? 101 + i : i % 2, true);

                if (! list.save())
                    ++failed;
            }
        });

    for (auto& t : threads)
        t.join();

    EXPECT_EQ (failed.load(), 0);
    const auto root = readFile ("global.conf");
    const GlobalParamList names;

    // Each thread's final value has to survive the other threads' saves.
    for (auto c : changes)
    {
        auto* e = findChild (root.get(), names.getAt (c.index).getID());
        ASSERT_NE (e, nullptr) << c.index;
        EXPECT_EQ (e->getAllSubText(), juce::String (c.lastText)) << c.index;
    }
}
