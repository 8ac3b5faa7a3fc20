/*
 * Checks MakerFolderLock, which the tests expect to hold a lock on a file in the maker folder that
 * flock on a separate opening sees as taken. The FolderLock fixture creates the maker folder
 * inside a temporary home. It also offers raw POSIX probes of the lock's path: whether a regular
 * file stands there, whether a fresh opening can still lock it, and whether a named file with
 * given text is left anywhere below the folder. A parameterised test puts odd occupants at the
 * lock path and then runs two saves. Two threaded tests cover a waiter whose file is swapped away
 * while it waits, and a waiter whose callback gives up.
 */
#include "TemporaryHome.h"
#include "../common/JoiningThread.h"

#include "params/GlobalParamList.h"
#include "params/MakerFolderLock.h"
#include "params/SettingsFile.h"

#include <atomic>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quelmont::params;

namespace
{
    class FolderLock : public quelmont::testing::TemporaryHome
    {
    protected:
        void SetUp() override
        {
            // The base SetUp runs first so the temporary home exists; a failed assert here keeps
            // the test body from running.
            TemporaryHome::SetUp();
            ASSERT_TRUE (makerFolder().createDirectory().wasOk());
        }

        juce::File lockFile() const     { return makerFile (MakerFolderLock::fileName); }

        bool lockFileIsRegular() const
        {
            struct stat info;
            // lstat does not follow links, so a symlink at the path counts as not regular instead
            // of reporting on its target.
            return ::lstat (lockFile().getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
        }

        /** Whether the file at the lock's path is locked by someone: a fresh opening of it
            cannot lock it. */
        bool lockAtPathIsHeld() const
        {
            // A separate open gives its own open file description, so the flock below conflicts
            // with any other holder, even one in this process; a path that cannot be opened counts
            // as not held.
            const auto fd = ::open (lockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);

            if (fd < 0)
                return false;

            // LOCK_NB makes the attempt return at once; a lock this probe does get ends when the
            // descriptor is closed.
            const auto held = ::flock (fd, LOCK_EX | LOCK_NB) != 0;
            ::close (fd);
            return held;
        }

        /** Every file below the maker folder with this name and text, wherever it went. */
        bool somewhereInMakerFolder (const juce::String& name, const juce::String& text) const
        {
            // The search is recursive and does not follow links, so a copy reached only through a
            // link to outside the folder is not counted.
            for (const auto& f : makerFolder().findChildFiles (juce::File::findFiles, true, name,
                                                               juce::File::FollowSymlinks::no))
                if (f.loadFileAsString() == text)
                    return true;

            return false;
        }
    };
}

//==============================================================================
struct Occupant
{
    const char* name;
    // make builds the occupant at place, the lock file's path; outside is a folder beyond the
    // maker folder that links can point at.
    std::function<void (const juce::File& place, const juce::File& outside)> make;
};

void PrintTo (const Occupant& o, std::ostream* os)     { *os << o.name; }

class LockPlaceTaken : public FolderLock, public ::testing::WithParamInterface<Occupant> {};

// Something an earlier import or the user left where the lock file belongs stops no
// save, keeps what it held and leads nowhere outside the maker folder.
TEST_P (LockPlaceTaken, SavesGoOnAndNothingIsLostOrWrittenOutside)
{
    // Entries under outside are counted before and after the saves, so a save that wrote through a
    // link shows up as a changed count.
    const auto outside = home.getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    GetParam().make (lockFile(), outside);
    const auto outsideBefore = outside.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // Both saves must succeed although the occupant is still at the lock path when they start.
    ProductSettings settings ("NVQ Quelmont.conf");
    EXPECT_TRUE (settings.writeSetting ("ui_scale", "scale", "1.25"));
    GlobalParamList global;
    global.setFileName ("global.conf");
    global.getAt (GlobalParamList::mouseSensitivity).setValue (42.0, true);
    EXPECT_TRUE (global.save());

    // Afterwards a regular file must stand at the lock path, so the occupant was replaced or
    // moved. For linkToNothingOutside the dangling link's target must still not exist.
    EXPECT_TRUE (lockFileIsRegular());
    EXPECT_EQ (outside.findChildFiles (juce::File::findFilesAndDirectories, true).size(), outsideBefore);
    EXPECT_FALSE (outside.getChildFile ("target").exists());

    // Only this occupant had content to keep; the search spans the whole maker folder because the
    // content may have been moved anywhere below it.
    if (juce::String (GetParam().name) == "folderWithFiles")
    {
        EXPECT_TRUE (somewhereInMakerFolder ("kept.txt", "kept"));
    }
}

INSTANTIATE_TEST_SUITE_P (Occupants, LockPlaceTaken, ::testing::Values (
    Occupant { "emptyFolder", [] (const juce::File& place, const juce::File&) { ASSERT_TRUE (place.createDirectory().wasOk()); } },
    Occupant { "folderWithFiles",
               [] (const juce::File& place, const juce::File&)
               {
                   ASSERT_TRUE (place.getChildFile ("sub").createDirectory().wasOk());
                   ASSERT_TRUE (place.getChildFile ("sub/kept.txt").replaceWithText ("kept"));
               } },
    Occupant { "linkToNothingOutside",
               [] (const juce::File& place, const juce::File& outside)
               {
                   // A dangling link: nothing creates outside/target, so writing through the link
                   // is the only way it could appear.
                   ASSERT_EQ (::symlink (outside.getChildFile ("target").getFullPathName().toRawUTF8(),
                                         place.getFullPathName().toRawUTF8()), 0);
               } },
    Occupant { "linkToFolderOutside",
               [] (const juce::File& place, const juce::File& outside)
               {
                   ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), place.getFullPathName().toRawUTF8()), 0);
               } },
    Occupant { "pipe",
               [] (const juce::File& place, const juce::File&)
               {
                   // A FIFO at the lock path; opening one read-only or write-only blocks until the
                   // other end is opened, so a save that did so would hang the test.
                   ASSERT_EQ (::mkfifo (place.getFullPathName().toRawUTF8(), 0644), 0);
               } }),
    [] (const ::testing::TestParamInfo<Occupant>& o) { return std::string (o.param.name); });

//==============================================================================
// An import renames the maker folder away with the lock file in it while it holds the
// lock; a writer that waited on the old file must end up holding the one now in place.
TEST_F (FolderLock, WaiterLocksTheFileThatTookThePlaceOfTheOneItWaitedFor)
{
    juce::WaitableEvent waiting;
    std::atomic<bool> heldFileAtPath { false }, gotIt { false };

    // Joined once the importer has let go; its own wait ends within the lock's timeout.
    std::optional<quelmont::testing::JoiningThread> waiter;

    {
        // The importer's lock lasts to the closing brace, by which time its file has been moved
        // away with the folder.
        const MakerFolderLock importer (makerFolder());
        ASSERT_TRUE (importer.isLocked());

        waiter.emplace ([&]
        {
            // Returning false keeps the writer waiting; the signal tells the main thread that the
            // writer is already waiting before the folder is swapped.
            const MakerFolderLock writer (makerFolder(), [&] { waiting.signal(); return false; });
            gotIt = writer.isLocked();
            // Checked while the writer still holds its lock: the file now at the path, not the
            // moved one, must be the one locked.
            heldFileAtPath = lockAtPathIsHeld();
        });

        // A 60-second cap, so a writer that never reaches its wait fails the test instead of
        // hanging it.
        ASSERT_TRUE (waiting.wait (60000));

        const auto swappedOut = home.getChildFile ("swapped out");
        // The folder moves with the locked file inside; a new folder and a new, unlocked lock file
        // then take its place.
        ASSERT_TRUE (makerFolder().moveFileTo (swappedOut));
        ASSERT_TRUE (makerFolder().createDirectory().wasOk());
        ASSERT_TRUE (lockFile().create().wasOk());
    }

    waiter->join();
    EXPECT_TRUE (gotIt.load());
    EXPECT_TRUE (heldFileAtPath.load());
}

TEST_F (FolderLock, WaitEndsWhenTheCallerGivesUp)
{
    // Held for the whole test, so the waiter can never get the lock and only its callback ends the
    // wait.
    const MakerFolderLock holder (makerFolder());
    std::atomic<bool> locked { true };
    int asked = 0;

    std::thread other ([&]
    {
        // The callback returns true on its third call; asked being exactly 3 afterwards shows the
        // wait stopped at once without asking again.
        const MakerFolderLock waiter (makerFolder(), [&] { return ++asked == 3; });
        locked = waiter.isLocked();
    });

    other.join();

    EXPECT_FALSE (locked.load());
    EXPECT_EQ (asked, 3);
}
