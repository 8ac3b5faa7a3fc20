/*
 * Drives LocalDataManager's import, export, delete and view commands through RecordingDialogs,
 * which records every file chooser, question and message so a test can answer them with choose and
 * answer. The fixture fills the maker folder inside a temporary home. Tests that inject
 * FolderMoves through LocalDataStore can make the folder swap block, throw or fail, which lets
 * them look at the manager while a job runs on its own thread and then pump messages until the
 * activity returns to none. The checks cover message titles and text, folder snapshots before and
 * after, the "Corvanel.old" folders that keep earlier data, and a manager destroyed in the middle
 * of a job or before its answers arrive. A last group checks WriteAccessCheck's order of probes
 * and its single retry, using scripted file operations.
 */
#include "LocalDataTestSupport.h"
#include "../common/JoiningThread.h"
#include "../common/MessagePump.h"
#include "../params/TemporaryHome.h"

#include "overlays/FolderOpener.h"
#include "overlays/LocalDataManager.h"
#include "overlays/WriteAccessCheck.h"
#include "params/MakerFolderLock.h"

#include <atomic>
#include <set>

using quelmont::FolderOpener;
using quelmont::LocalDataManager;
using quelmont::LocalDataStore;
using quelmont::WriteAccessCheck;
using Activity = quelmont::LocalDataManager::Activity;
using quelmont::testing::FolderSnapshot;
using quelmont::testing::RecordingDialogs;
using quelmont::testing::failingMoves;
using quelmont::testing::fillMakerFolder;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::snapshotOf;
using quelmont::testing::writeFile;

namespace
{
    class LocalDataCommands : public quelmont::testing::TemporaryHome
    {
    protected:
        // The base SetUp runs first, because makerFolder lives inside the temporary home it
        // creates.
        void SetUp() override
        {
            TemporaryHome::SetUp();
            fillMakerFolder (makerFolder());
            manager = std::make_unique<LocalDataManager> (dialogs, nullptr);
        }

        // The manager is destroyed before the base TearDown, so any job it still runs ends before
        // the temporary home goes away.
        void TearDown() override
        {
            manager.reset();
            TemporaryHome::TearDown();
        }

        /** Lets the running import or export end and its outcome be shown; the limit only
            keeps a broken run from hanging. */
        void finishJob()
        {
            // This returns once the activity is back to none. The 60-second limit only turns a
            // stuck job into a failed assertion.
            ASSERT_TRUE (pumpMessagesUntil ([this] { return manager->getActivity() == Activity::none; }, 60000));
        }

        /** A new manager whose imports swap the folders with these moves. */
        void swapWith (LocalDataStore::FolderMoves moves)
        {
            // The store is built over the maker folder's parent with the given moves. The manager
            // is replaced, so onActivityChange must be set after calling this, as the tests do.
            manager = std::make_unique<LocalDataManager> (dialogs, nullptr,
                                                          LocalDataStore (makerFolder().getParentDirectory(), {}, std::move (moves)));
        }

        /** While a job runs, no command asks the user anything. */
        void expectNothingElseStarts()
        {
            // All three commands are tried in the middle of a job, and none of them may open a
            // chooser or ask a question.
            manager->importZip();
            manager->exportZip();
            manager->deleteLocalData();
            EXPECT_TRUE (dialogs.choosers.empty());
            EXPECT_TRUE (dialogs.questions.empty());
        }

        /** The maker folder exported through the dialogs, as a package to import. */
        juce::File exportPackage()
        {
            // finishJob waits for the export to end, so the package is complete when it is
            // returned.
            const auto package = home.getChildFile ("backup.zip");
            manager->exportZip();
            dialogs.choose (package);
            finishJob();
            return package;
        }

        const juce::ScopedJuceInitialiser_GUI juce;
        RecordingDialogs dialogs;
        std::unique_ptr<LocalDataManager> manager;
        std::vector<juce::StringArray> opened;
        // While the fixture lives, folder opening goes to this lambda. It records each command
        // list and reports success, so viewFolder starts no real program.
        FolderOpener::ScopedOpener opener { [this] (const juce::StringArray& c) { opened.push_back (c); return true; } };
    };
}

//==============================================================================
TEST_F (LocalDataCommands, ExportDeleteImportThroughTheDialogsRestoresTheFolder)
{
    // The package is exported and the folder deleted, then the package is imported back, and the
    // final snapshot must match this one exactly.
    const auto before = snapshotOf (makerFolder());
    const auto package = home.getChildFile ("backup.zip");

    manager->exportZip();
    ASSERT_EQ (dialogs.choosers.size(), 1u);
    EXPECT_EQ (dialogs.choosers[0].title, "File to be exported");
    EXPECT_EQ (dialogs.choosers[0].patterns, "*.zip");
    EXPECT_TRUE (dialogs.choosers[0].forSaving);
    dialogs.choose (package);
    finishJob();
    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data export complete");
    EXPECT_EQ (dialogs.messages.back().text, "The local data package has been exported.");

    manager->deleteLocalData();
    // Deletion asks twice, and the folder is cleared only after the second yes.
    dialogs.answer (true);
    dialogs.answer (true);
    // Only an empty ".lock" file remains after deletion.
    EXPECT_EQ (snapshotOf (makerFolder()), (quelmont::testing::FolderSnapshot { { ".lock", {} } }));
    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data deleted");

    manager->importZip();
    ASSERT_EQ (dialogs.choosers.size(), 1u);
    EXPECT_EQ (dialogs.choosers[0].title, "Select local data package to be imported");
    EXPECT_FALSE (dialogs.choosers[0].forSaving);
    dialogs.choose (package);
    finishJob();
    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data import complete");
    EXPECT_EQ (dialogs.messages.back().text, "The local data package has been imported.");

    EXPECT_EQ (snapshotOf (makerFolder()), before);
}

TEST_F (LocalDataCommands, ImportCompleteNamesTheFolderThatKeepsThePreviousData)
{
    const auto before = snapshotOf (makerFolder());
    const auto package = exportPackage();

    manager->importZip();
    dialogs.choose (package);
    finishJob();

    // The import moves the replaced data into the sibling folder "Corvanel.old". The message gives
    // its name and, after a newline, its full path.
    const auto previous = makerFolder().getSiblingFile ("Corvanel.old");
    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data import complete");
    EXPECT_EQ (dialogs.messages.back().text, "The local data package has been imported. The previous local data is kept in "
                                             "the folder \"Corvanel.old\":\n" + previous.getFullPathName());
    EXPECT_EQ (snapshotOf (previous), before);
}

TEST_F (LocalDataCommands, ImportRunsOnAThreadOfItsOwnAndNothingElseStartsMeanwhile)
{
    const auto package = exportPackage();

    // The swap waits until the test has looked at the manager while the import runs.
    juce::WaitableEvent swapping, mayGoOn;
    // This flag starts true and turns false only if the exchange runs off the message thread.
    std::atomic<bool> onMessageThread { true };
    auto moves = LocalDataStore::FolderMoves::system();
    const auto exchange = moves.exchange;
    // The wrapper records the thread, signals that the swap has begun, blocks for up to a minute,
    // and then calls the real exchange, so the import still finishes normally.
    moves.exchange = [&swapping, &mayGoOn, &onMessageThread, exchange] (const juce::File& a, const juce::File& b)
    {
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        swapping.signal();
        mayGoOn.wait (60000);
        return exchange (a, b);
    };

    int stateChanges = 0;
    swapWith (moves);
    manager->onActivityChange = [&stateChanges] { ++stateChanges; };
    const auto messagesBefore = dialogs.messages.size();

    manager->importZip();
    dialogs.choose (package);
    // Once the swap has begun, the import is in the middle of its work. Exactly one activity
    // change has happened and no message has been shown yet.
    ASSERT_TRUE (swapping.wait (60000));

    EXPECT_FALSE (onMessageThread.load());
    EXPECT_EQ (manager->getActivity(), Activity::importing);
    EXPECT_EQ (stateChanges, 1);

    expectNothingElseStarts();
    EXPECT_EQ (dialogs.messages.size(), messagesBefore);

    // Releasing the swap lets the import end. That brings the second activity change and exactly
    // one new message.
    mayGoOn.signal();
    finishJob();

    EXPECT_EQ (stateChanges, 2);
    EXPECT_EQ (dialogs.messages.size(), messagesBefore + 1);
    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data import complete");
    // The moves lambda holds references to this test's local events and flag, so the manager that
    // owns it is destroyed here, while they still exist.
    manager.reset();
}

TEST_F (LocalDataCommands, ExportRunsOnAThreadOfItsOwnAndClosingStopsItAtOnce)
{
    // Another program holds the lock, so the export waits for it on its own thread, here
    // for longer than the test runs. The other program lets go once the close has
    // returned, or after a minute of waiting for that.
    juce::WaitableEvent holding, closed;
    std::atomic<bool> locked { false }, heldUntilClosed { false };
    quelmont::testing::JoiningThread other ([&]
    {
        const quelmont::params::MakerFolderLock lock (makerFolder());
        locked = lock.isLocked();
        holding.signal();
        // The flag is true only if closed is signalled within the minute.
        heldUntilClosed = closed.wait (60000);
    },
    [&closed] { closed.signal(); });

    ASSERT_TRUE (holding.wait (60000));
    ASSERT_TRUE (locked.load());

    // This ten-minute lock wait is passed as the store's last argument, so the export stays
    // blocked on the held lock for the whole test.
    constexpr int longerThanTheTest = 10 * 60 * 1000;
    manager = std::make_unique<LocalDataManager> (dialogs, nullptr,
                                                  LocalDataStore (makerFolder().getParentDirectory(), {},
                                                                  LocalDataStore::FolderMoves::system(), longerThanTheTest));
    int activityChanges = 0;
    manager->onActivityChange = [&activityChanges] { ++activityChanges; };
    const auto package = home.getChildFile ("backup.zip");

    manager->exportZip();
    dialogs.choose (package);

    // choose returns while the export still waits for the lock, so the manager reports exporting
    // and exactly one activity change.
    EXPECT_EQ (manager->getActivity(), Activity::exporting);
    EXPECT_EQ (activityChanges, 1);

    expectNothingElseStarts();

    // Closed while the lock is held: back without waiting for it, nothing written or shown.
    manager.reset();
    // closed is signalled only after reset has returned. heldUntilClosed being true therefore
    // shows that reset came back while the other thread still held the lock.
    closed.signal();
    other.join();
    // Pumping lets any message queued by the ending job arrive before the checks that nothing was
    // written or shown.
    quelmont::testing::pumpPendingMessages();

    EXPECT_TRUE (heldUntilClosed.load());
    EXPECT_FALSE (package.exists());
    EXPECT_TRUE (dialogs.messages.empty());
}

TEST_F (LocalDataCommands, ExceptionOnTheImportThreadIsToldAndEndsTheImport)
{
    const auto package = exportPackage();
    const auto before = snapshotOf (makerFolder());

    auto moves = LocalDataStore::FolderMoves::system();
    // The thrown bad_alloc must come back as an "out of memory" message that says the data is
    // unchanged.
    moves.exchange = [] (const juce::File&, const juce::File&) -> juce::Result { throw std::bad_alloc(); };
    swapWith (moves);
    int activityChanges = 0;
    manager->onActivityChange = [&activityChanges] { ++activityChanges; };

    manager->importZip();
    dialogs.choose (package);
    finishJob();

    EXPECT_EQ (activityChanges, 2);
    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data import failed");
    EXPECT_EQ (dialogs.messages.back().text, "The import could not go on (out of memory). The local data is unchanged.");
    EXPECT_EQ (snapshotOf (makerFolder()), before);
    // The parent holds only the maker folder, so no extracted or "Corvanel.old" folder is left
    // behind.
    EXPECT_EQ (makerFolder().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // The commands are there again.
    manager->importZip();
    EXPECT_EQ (dialogs.choosers.size(), 1u);
}

TEST_F (LocalDataCommands, ClosingDuringAnImportLeavesTheOldFolderOrTheNewOneAndShowsNothing)
{
    // Enough files that closing may come in the middle of the extraction.
    for (int i = 0; i < 1500; ++i)
        writeFile (makerFolder().getChildFile ("many/" + juce::String (i) + ".txt"), juce::String (i));

    const auto package = exportPackage();
    const auto exported = snapshotOf (makerFolder());
    const auto messagesBefore = dialogs.messages.size();

    // The sleeps grow as 0, 10, 40, 90, 160 and 250 ms, so the manager is destroyed at a different
    // stage of the import in each round.
    for (int round = 0; round < 6; ++round)
    {
        // Changing global.conf makes the pre-import state differ from the package, so the snapshot
        // shows which of the two states was left.
        writeFile (makerFolder().getChildFile ("global.conf"), "changed");
        const auto changed = snapshotOf (makerFolder());

        manager = std::make_unique<LocalDataManager> (dialogs, nullptr);
        manager->importZip();
        dialogs.choose (package);
        juce::Thread::sleep (round * round * 10);
        manager.reset();
        quelmont::testing::pumpPendingMessages();

        const auto now = snapshotOf (makerFolder());
        EXPECT_TRUE (now == exported || now == changed) << "round " << round;

        // A completed import leaves exactly the one "Corvanel.old" folder. Otherwise no
        // "Corvanel.*" folder may remain.
        const auto leftovers = makerFolder().getParentDirectory().findChildFiles (juce::File::findDirectories, false, "Corvanel.*");
        EXPECT_EQ (leftovers.size(), now == exported ? 1 : 0) << "round " << round;   // "Corvanel.old" only
        EXPECT_EQ (dialogs.messages.size(), messagesBefore);
        // Removing "Corvanel.old" lets each round start without a previous copy.
        makerFolder().getSiblingFile ("Corvanel.old").deleteRecursively();
    }
}

TEST_F (LocalDataCommands, SwapThatFailsSaysWhyAndThatNothingChanged)
{
    const auto package = exportPackage();
    const auto before = snapshotOf (makerFolder());

    auto moves = LocalDataStore::FolderMoves::system();
    // The reason given by the failing exchange appears in parentheses in the message.
    moves.exchange = [] (const juce::File&, const juce::File&) { return juce::Result::fail ("no room for two"); };
    swapWith (moves);

    manager->importZip();
    dialogs.choose (package);
    finishJob();

    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data import failed");
    EXPECT_EQ (dialogs.messages.back().text, "The local data could not be replaced (no room for two). The previous local data is unchanged.");
    EXPECT_EQ (snapshotOf (makerFolder()), before);
}

//==============================================================================
// A failed step of the swap sends the user to what it could not put back, and the next
// export and import leave it there.
struct SwapFailure
{
    // Used both as the generated test name and by PrintTo.
    const char* name;
    std::set<int> failingCalls;   // as LocalDataStore's tests count them
    const char* title;
    const char* text;             // {previous} and {older}: the folder each was kept in
};

// GoogleTest prints the parameter by its name instead of dumping its bytes.
void PrintTo (const SwapFailure& c, std::ostream* os)     { *os << c.name; }

class FailedSwapCommands : public LocalDataCommands, public ::testing::WithParamInterface<SwapFailure> {};

TEST_P (FailedSwapCommands, NameWhatTheSwapKeptApartWhichTheNextExportAndImportLeave)
{
    const auto package = exportPackage();
    const auto maker = snapshotOf (makerFolder());
    // An existing "Corvanel.old" holding older.txt must itself be moved aside during the swap.
    // That is the folder the "{older}" placeholder refers to.
    const FolderSnapshot older { { "older.txt", "older" } };
    writeFile (makerFolder().getSiblingFile ("Corvanel.old").getChildFile ("older.txt"), "older");

    int calls = 0;
    // failingMoves counts the move calls in calls and fails those whose numbers are in the set.
    swapWith (failingMoves (calls, GetParam().failingCalls));
    manager->importZip();
    dialogs.choose (package);
    finishJob();

    juce::String text (GetParam().text);
    std::vector<std::pair<juce::File, FolderSnapshot>> apart;

    // Each "Corvanel.old.*" folder fills "{older}" if it holds older.txt and "{previous}"
    // otherwise. Its expected contents are recorded so the checks after the next export and import
    // can compare them.
    for (const auto& folder : makerFolder().getParentDirectory().findChildFiles (juce::File::findDirectories, false, "Corvanel.old.*"))
    {
        const auto isOlderCopy = folder.getChildFile ("older.txt").exists();
        text = text.replace (isOlderCopy ? "{older}" : "{previous}", "the folder \"" + folder.getFileName() + "\":\n" + folder.getFullPathName());
        apart.push_back ({ folder, isOlderCopy ? older : maker });
    }

    EXPECT_EQ (dialogs.lastMessageTitle(), GetParam().title);
    EXPECT_EQ (dialogs.messages.back().text, text);
    // At least one folder must have been set apart, or the checks below would prove nothing.
    ASSERT_FALSE (apart.empty());

    // A fresh manager with the default moves must export and import normally and leave the
    // set-apart folders as they are.
    manager = std::make_unique<LocalDataManager> (dialogs, nullptr);
    const auto next = exportPackage();
    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data export complete");
    manager->importZip();
    dialogs.choose (next);
    finishJob();
    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data import complete");

    for (const auto& [folder, files] : apart)
        EXPECT_EQ (snapshotOf (folder), files) << folder.getFileName();
}

INSTANTIATE_TEST_SUITE_P (Moves, FailedSwapCommands, ::testing::Values (
    SwapFailure { "olderCopyNotBack", { 2, 3 }, "Local data import failed",
                  "The local data could not be replaced (scripted). The previous local data is unchanged.\n\n"
                  "The older local data from \"Corvanel.old\" could not be put back there; it is kept in {older}" },
    SwapFailure { "neitherOnNorBackNorOlderCopyBack", { 3, 4, 6 }, "Local data import complete",
                  "The local data package has been imported. The previous local data is kept in {previous}\n\n"
                  "The older local data from \"Corvanel.old\" could not be put back there; it is kept in {older}" }),
    [] (const ::testing::TestParamInfo<SwapFailure>& c) { return std::string (c.param.name); });

TEST_F (LocalDataCommands, ExportCompleteListsTheFilesItLeftOutAndWhy)
{
    // A colon in the name and a Windows device name are each left out of the export, and each one
    // is listed with its reason.
    writeFile (makerFolder().getChildFile ("Session: A.txt"), "x");
    writeFile (makerFolder().getChildFile ("aux.txt"), "x");

    manager->exportZip();
    dialogs.choose (home.getChildFile ("backup.zip"));
    finishJob();

    EXPECT_EQ (dialogs.lastMessageTitle(), "Local data export complete");
    const auto text = dialogs.messages.back().text;
    EXPECT_TRUE (text.startsWith ("The local data package has been exported.\n\nThese files were left out, as an import "
                                  "could not restore them:\n")) << text;
    EXPECT_TRUE (text.contains ("\n\"Session: A.txt\": the name holds \\, : or NUL")) << text;
    EXPECT_TRUE (text.contains ("\n\"aux.txt\": \"aux.txt\" is a device name on Windows")) << text;
}

TEST_F (LocalDataCommands, DeleteAsksAgainOnlyAfterTheFirstYesAndDeletesOnlyAfterBoth)
{
    manager->deleteLocalData();
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Deletion of local data");
    // The first question quotes the user's logon name and ends with the prompt asking whether to
    // proceed.
    EXPECT_TRUE (dialogs.questions[0].text.contains ("\"" + juce::SystemStats::getLogonName() + "\""));
    EXPECT_TRUE (dialogs.questions[0].text.endsWith ("\".\n\nDo you really want to proceed?"));
    EXPECT_EQ (dialogs.questions[0].confirm, "Yes");

    dialogs.answer (true);
    // After the first yes, the recorder holds only the second question.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Confirm deletion of local data");
    EXPECT_EQ (dialogs.questions[0].text, "You are absolutely sure?");
    EXPECT_EQ (dialogs.questions[0].confirm, "Yes, totally!");
    EXPECT_TRUE (makerFolder().exists());

    dialogs.answer (true);
    EXPECT_EQ (snapshotOf (makerFolder()), (quelmont::testing::FolderSnapshot { { ".lock", {} } }));
    ASSERT_EQ (dialogs.messages.size(), 1u);
    EXPECT_EQ (dialogs.messages[0].text, "Local data has been deleted.");
}

TEST_F (LocalDataCommands, CancellingEitherQuestionKeepsEverything)
{
    const auto before = snapshotOf (makerFolder());

    manager->deleteLocalData();
    // A no to the first question ends the command without a second question. A no to the second
    // question leaves the folder and shows no message.
    dialogs.answer (false);
    EXPECT_TRUE (dialogs.questions.empty());

    manager->deleteLocalData();
    dialogs.answer (true);
    dialogs.answer (false);

    EXPECT_EQ (snapshotOf (makerFolder()), before);
    EXPECT_TRUE (dialogs.messages.empty());
}

TEST_F (LocalDataCommands, RefusalsAndCancelsAreReportedAsThePartsSay)
{
    const auto before = snapshotOf (makerFolder());

    manager->importZip();
    // Choosing an empty file counts as a cancel for both import and export, and neither shows a
    // message.
    dialogs.choose ({});
    manager->exportZip();
    dialogs.choose ({});
    EXPECT_TRUE (dialogs.messages.empty());

    const auto noSettings = home.getChildFile ("other.zip");
    {
        juce::ZipFile::Builder builder;
        // This package holds only the product settings file and no global.conf, so the import
        // rejects it as an invalid package.
        builder.addFile (makerFolder().getChildFile ("NVQ Quelmont.conf"), 0, "NVQ Quelmont.conf");
        juce::FileOutputStream out (noSettings);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    manager->importZip();
    dialogs.choose (noSettings);
    finishJob();
    EXPECT_EQ (dialogs.lastMessageTitle(), "Invalid local data package");

    const auto hostile = home.getChildFile ("hostile.zip");
    // The "../evil" entry names a path outside the target. The import fails as an unzip error and
    // leaves the maker folder unchanged.
    const auto bytes = quelmont::testing::RawZipWriter::write ({ { "global.conf", "x" }, { "../evil", "x" } });
    ASSERT_TRUE (hostile.replaceWithData (bytes.getData(), bytes.getSize()));
    manager->importZip();
    dialogs.choose (hostile);
    finishJob();
    EXPECT_EQ (dialogs.lastMessageTitle(), "Opening file failed");
    EXPECT_EQ (dialogs.messages.back().text, "Failed to unzip the provided file.");
    EXPECT_EQ (snapshotOf (makerFolder()), before);

    // Without global.conf the folder's structure is rejected before any chooser opens.
    ASSERT_TRUE (makerFolder().getChildFile ("global.conf").deleteFile());
    manager->exportZip();
    EXPECT_TRUE (dialogs.choosers.empty());
    EXPECT_EQ (dialogs.lastMessageTitle(), "Can't find local data");
    EXPECT_EQ (dialogs.messages.back().text, "Error: Invalid local data structure.");
}

TEST_F (LocalDataCommands, AnswersAfterTheManagerIsGoneDoNothing)
{
    manager->deleteLocalData();
    manager->importZip();
    manager.reset();

    // The pending question and chooser are answered after the manager is gone. Nothing may be
    // deleted, asked or shown.
    dialogs.answer (true);
    dialogs.choose (home.getChildFile ("anything.zip"));

    EXPECT_TRUE (makerFolder().exists());
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_TRUE (dialogs.messages.empty());
}

TEST_F (LocalDataCommands, ViewOpensTheMakerFolderAsOneArgument)
{
    manager->viewFolder();

    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], FolderOpener::commandFor (makerFolder()));

    // commandFor returns two items, the second being the path exactly as given, so spaces, quotes
    // and shell characters reach the opener as one argument.
    const juce::File odd ("/tmp/a b; rm -rf $(x) `y` 'z'");
    const auto command = FolderOpener::commandFor (odd);
    ASSERT_EQ (command.size(), 2);
    EXPECT_EQ (command[1], odd.getFullPathName());
}

//==============================================================================
namespace
{
    /** File operations that fail as scripted and log what was done. */
    class ScriptedCheck : public WriteAccessCheck
    {
    public:
        // creates lists the results of successive createFile calls, in order. A call beyond its
        // length throws std::out_of_range from at.
        ScriptedCheck (bool writable, std::vector<bool> creates) : isWritable (writable), results (std::move (creates)) {}

        juce::StringArray log;

    protected:
        bool hasWriteAccess (const juce::File&) override    { log.add ("writable?"); return isWritable; }
        void makeWritable (const juce::File&) override      { log.add ("make writable"); }
        bool createFile (const juce::File& f) override
        {
            log.add ("create " + f.getFileName());
            const auto ok = results.at (created++);
            return ok;
        }
        void deleteFile (const juce::File& f) override      { log.add ("delete " + f.getFileName()); }

    private:
        bool isWritable;
        std::vector<bool> results;
        size_t created = 0;
    };

    struct AccessCase { const char* name; bool writable; std::vector<bool> creates; bool ok; const char* log; };

    void PrintTo (const AccessCase& c, std::ostream* os)     { *os << c.name; }

    class WriteAccess : public ::testing::TestWithParam<AccessCase> {};
}

// For example, in "secondTry" the folder is writable, the first create fails, so writability is
// probed again, and the second create succeeds and is deleted. In "never", two full rounds fail
// and there is no delete, since nothing was created.
TEST_P (WriteAccess, ProbesOnceAndRetriesOnce)
{
    ScriptedCheck check (GetParam().writable, GetParam().creates);

    EXPECT_EQ (check.run (juce::File ("/nowhere/Corvanel")), GetParam().ok);
    EXPECT_EQ (check.log.joinIntoString (", "), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P (Folders, WriteAccess, ::testing::Values (
    AccessCase { "writable", true, { true }, true, "writable?, create .tmp, delete .tmp" },
    AccessCase { "readOnly", false, { true }, true, "writable?, make writable, create .tmp, delete .tmp" },
    AccessCase { "secondTry", true, { false, true }, true, "writable?, create .tmp, writable?, create .tmp, delete .tmp" },
    AccessCase { "never", false, { false, false }, false,
                 "writable?, make writable, create .tmp, writable?, make writable, create .tmp" }));

TEST_F (LocalDataCommands, RealCheckPassesForTheMakerFolderAndFailsWhereNoneCanExist)
{
    // The real check passes and leaves no ".tmp" file behind in the maker folder.
    EXPECT_TRUE (WriteAccessCheck().run (makerFolder()));
    EXPECT_FALSE (makerFolder().getChildFile (".tmp").exists());

    const auto file = home.getChildFile ("plain file");
    writeFile (file, "x");
    // A folder cannot exist under a plain file, so the check fails there.
    EXPECT_FALSE (WriteAccessCheck().run (file.getChildFile ("Corvanel")));
}
