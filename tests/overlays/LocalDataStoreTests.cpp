/*
 * Tests the store that exports the maker folder to a zip, deletes its contents, and imports a
 * package. An import checks every entry first, extracts into a scratch folder next to the maker
 * folder, and swaps that folder in, keeping the folder it replaces as the previous copy. The
 * LocalData fixture builds a fresh store for each call over the same parent folder, with limits
 * and folder moves that a test can script to fail or throw at chosen calls. Child processes supply
 * mount namespaces, memory bounds and hosts that die mid-import. Most tests end by checking that a
 * failed import left the maker folder, the previous copy and the scratch area exactly as they
 * were.
 */
#include "LocalDataTestSupport.h"
#include "../common/JoiningThread.h"
#include "../params/ChildProcesses.h"
#include "../params/TemporaryHome.h"

#include "overlays/FolderHandle.h"
#include "overlays/LocalDataStore.h"
#include "params/MakerFolderLock.h"
#include "params/SettingsFile.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sched.h>
#include <set>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using quelmont::LocalDataLimits;
using quelmont::LocalDataStore;
using quelmont::testing::FolderSnapshot;
using quelmont::testing::RawZipWriter;
using quelmont::testing::failingMoves;
using quelmont::testing::fillMakerFolder;
using quelmont::testing::snapshotOf;
using quelmont::testing::writeFile;
using Result = LocalDataStore::ImportResult;

namespace
{
    // Gives each test a maker folder, whose parent appData holds the scratch, previous and
    // discarded copies, plus helpers to build stores and packages.
    class LocalData : public quelmont::testing::TemporaryHome
    {
    protected:
        void SetUp() override
        {
            TemporaryHome::SetUp();
            // The store's folders are all siblings of the maker folder, so appData is its parent
            // and must exist before any store runs.
            appData = makerFolder().getParentDirectory();
            ASSERT_TRUE (appData.createDirectory().wasOk());
        }

        // Each call makes a new store over the same appData. Tests call this many times, so
        // everything that matters between calls lives on disk, not in a store object.
        LocalDataStore store (LocalDataLimits limits = {},
                              LocalDataStore::FolderMoves moves = LocalDataStore::FolderMoves::system()) const
        {
            return LocalDataStore (appData, limits, std::move (moves));
        }

        juce::File zipFile (const juce::String& name) const     { return home.getChildFile (name); }

        // EXPECT rather than ASSERT, because googletest's fatal assertions can only be used in
        // functions returning void.
        juce::File writeZip (const juce::String& name, const std::vector<RawZipWriter::Entry>& entries) const
        {
            const auto file = zipFile (name);
            const auto bytes = RawZipWriter::write (entries);
            EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
            return file;
        }

        /** The folders next to the maker folder whose names start with "Corvanel.temp". */
        juce::StringArray scratchFolders() const
        {
            juce::StringArray names;

            // The wildcard also finds the previous and discarded copies under the same prefix; the
            // startsWith test keeps only the scratch folders.
            for (const auto& f : appData.findChildFiles (juce::File::findFilesAndDirectories, false, "Corvanel.*"))
                if (f.getFileName().startsWith ("Corvanel.temp"))
                    names.add (f.getFileName());

            return names;
        }

        // Drops the lock file so that comparisons cover only the files an import brings.
        FolderSnapshot withoutLock (FolderSnapshot files) const
        {
            files.erase (".lock");
            return files;
        }

        juce::File appData;
    };

    // The top-level global.conf that any package must hold to be accepted; its content is never
    // checked.
    const std::string settingsText = "<Corvanel/>";
}

//==============================================================================
TEST_F (LocalData, ExportDeleteImportRestoresEveryFileByteForByte)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    const auto package = zipFile ("backup.zip");

    ASSERT_EQ (store().exportTo (package).result, LocalDataStore::ExportResult::done);
    ASSERT_TRUE (store().deleteAll().wasOk());
    // deleteAll removes everything except the lock file, which stays empty.
    EXPECT_EQ (snapshotOf (makerFolder()), (FolderSnapshot { { ".lock", {} } }));

    ASSERT_EQ (store().importFrom (package).result, Result::done);

    // The lock file is not exported; the new folder has one of its own, empty as ever.
    EXPECT_EQ (snapshotOf (makerFolder()), before);
    // A finished import leaves no scratch folder behind.
    EXPECT_TRUE (scratchFolders().isEmpty());
}

TEST_F (LocalData, ImportKeepsTheFolderAsItWasInTheOldFolderAndReplacesAnOlderCopy)
{
    fillMakerFolder (makerFolder());
    const auto exported = snapshotOf (makerFolder());
    const auto package = zipFile ("backup.zip");
    ASSERT_EQ (store().exportTo (package).result, LocalDataStore::ExportResult::done);

    writeFile (makerFolder().getChildFile ("global.conf"), "changed");
    writeFile (makerFolder().getChildFile ("added.txt"), "added");
    const auto changed = snapshotOf (makerFolder());
    // Puts a file in an older previous copy, so the test can see that the import replaces that
    // copy instead of merging into it.
    writeFile (store().getPreviousFolder().getChildFile ("stale.txt"), "from an older import");

    const auto outcome = store().importFrom (package);
    ASSERT_EQ (outcome.result, Result::done);
    EXPECT_EQ (outcome.previousData, store().getPreviousFolder());

    EXPECT_EQ (snapshotOf (makerFolder()), exported);
    // The previous copy holds the folder exactly as it was just before the import, including the
    // changed and added files.
    EXPECT_EQ (snapshotOf (store().getPreviousFolder()), changed);
    // Exactly two children, the maker folder and the previous copy, means that no scratch or
    // discarded folder is left.
    EXPECT_EQ (appData.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (LocalData, ExportLeavesOutTheLockFileAndSymbolicLinks)
{
    fillMakerFolder (makerFolder());
    const auto outside = home.getChildFile ("outside");
    writeFile (outside.getChildFile ("secret.txt"), "not ours");
    // JUCE makes the argument the link and the called-on file its target, so both links sit inside
    // the maker folder and point outside it.
    ASSERT_TRUE (outside.getChildFile ("secret.txt").createSymbolicLink (makerFolder().getChildFile ("linked.txt"), true));
    ASSERT_TRUE (outside.createSymbolicLink (makerFolder().getChildFile ("linked folder"), true));
    const auto package = zipFile ("backup.zip");

    ASSERT_EQ (store().exportTo (package).result, LocalDataStore::ExportResult::done);

    juce::ZipFile zip (package);
    juce::StringArray names;

    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);

    // false makes the sort case-sensitive, so the expected order below is plain byte order.
    names.sort (false);
    // Only regular files appear, with paths in subfolders joined by "/"; neither link, nor the
    // lock file, nor any folder entry is written.
    EXPECT_EQ (names.joinIntoString ("|"), "NVQ Quelmont.conf|Other Product/presets.xml|cache.bin|global.conf");
}

TEST_F (LocalData, ExportWithoutGlobalSettingsIsRefused)
{
    writeFile (makerFolder().getChildFile ("NVQ Quelmont.conf"), "<Corvanel/>");
    const auto package = zipFile ("backup.zip");

    // Without global.conf there is nothing an import would accept, so the export is refused before
    // any file is created.
    EXPECT_EQ (store().exportTo (package).result, LocalDataStore::ExportResult::noLocalData);
    EXPECT_FALSE (package.exists());
}

TEST_F (LocalData, ExportThatCannotBeWrittenSaysSo)
{
    fillMakerFolder (makerFolder());
    writeFile (home.getChildFile ("not a folder"), "file");

    // One parent path is a file and the other does not exist; both fail as writeFailed.
    EXPECT_EQ (store().exportTo (home.getChildFile ("not a folder/backup.zip")).result, LocalDataStore::ExportResult::writeFailed);
    EXPECT_EQ (store().exportTo (home.getChildFile ("missing/backup.zip")).result, LocalDataStore::ExportResult::writeFailed);
    // The export does not create a missing destination folder.
    EXPECT_FALSE (home.getChildFile ("missing").exists());
}

TEST_F (LocalData, ExportWritesOnlyWhatAnImportRestoresAndSaysWhatItLeftOut)
{
    writeFile (makerFolder().getChildFile ("global.conf"), "<Corvanel/>");
    writeFile (makerFolder().getChildFile ("sub/kept.txt"), "kept");
    const auto restorable = snapshotOf (makerFolder());

    // Each name is one an import would refuse: a colon, a trailing dot, a device name, a
    // backslash, a trailing space, and 17 path levels where the default depth limit allows fewer.
    const juce::StringArray refused { "Session: A.txt", "trailing.", "aux.txt", "back\\slash.txt", "sub/space ",
                                      "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/deep.txt" };

    for (const auto& name : refused)
        writeFile (makerFolder().getChildFile (name), "left out");

    const auto package = zipFile ("backup.zip");
    const auto outcome = store().exportTo (package);
    ASSERT_EQ (outcome.result, LocalDataStore::ExportResult::done);

    juce::StringArray leftOut;

    // Every left-out file comes with its path and a reason the user can be shown.
    for (const auto& l : outcome.leftOut)
    {
        leftOut.add (l.path);
        EXPECT_TRUE (l.reason.isNotEmpty()) << l.path;
    }

    leftOut.sort (false);
    auto expected = refused;
    expected.sort (false);
    EXPECT_EQ (leftOut, expected);

    // Everything it said it saved comes back, byte for byte.
    ASSERT_TRUE (store().deleteAll().wasOk());
    // The package must import cleanly despite the left-out names, which shows the export checked
    // names the way the import does.
    ASSERT_EQ (store().importFrom (package).result, Result::done);
    auto restored = snapshotOf (makerFolder());
    restored.erase (".lock");
    EXPECT_EQ (restored, restorable);
}

TEST_F (LocalData, ExportOverTheLimitsOfAnImportIsRefused)
{
    for (const auto* name : { "global.conf", "a/1.txt", "a/2.txt" })
        writeFile (makerFolder().getChildFile (name), "x");

    const auto package = zipFile ("backup.zip");

    // Three files and the folder "a" are four entries to an import.
    EXPECT_EQ (store ({ 3, 1000, 16 }).exportTo (package).result, LocalDataStore::ExportResult::tooLarge);
    // The second field bounds the bytes: three one-byte files make 3 bytes, over a limit of 2,
    // while the limits {4, 3, 16} below just fit.
    EXPECT_EQ (store ({ 100, 2, 16 }).exportTo (package).result, LocalDataStore::ExportResult::tooLarge);
    // Refused exports leave no partial zip behind.
    EXPECT_FALSE (package.exists());
    EXPECT_EQ (store ({ 4, 3, 16 }).exportTo (package).result, LocalDataStore::ExportResult::done);
}

//==============================================================================
TEST_F (LocalData, PackageWithoutGlobalSettingsOrNoZipAtAllChangesNothing)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    const auto noSettings = writeZip ("other.zip", { { "NVQ Quelmont.conf", settingsText } });
    // A global.conf inside a subfolder does not count; it has to be at the top of the package.
    const auto nested = writeZip ("nested.zip", { { "sub/global.conf", settingsText } });
    const auto notAZip = home.getChildFile ("text.zip");
    writeFile (notAZip, "just some text");

    for (const auto& package : { noSettings, nested, notAZip })
    {
        // Plain text that is no zip also ends as invalidPackage, unlike the pipe test further
        // down, which ends as unreadable.
        EXPECT_EQ (store().importFrom (package).result, Result::invalidPackage) << package.getFileName();
        EXPECT_EQ (snapshotOf (makerFolder()), before);
        EXPECT_FALSE (store().getPreviousFolder().exists());
        EXPECT_TRUE (scratchFolders().isEmpty());
    }
}

TEST_F (LocalData, MissingMakerFolderIsCreatedByTheImport)
{
    // The "sub/" entry is a folder entry with no data; its file follows it.
    const auto package = writeZip ("fresh.zip", { { "global.conf", settingsText }, { "sub/", {} }, { "sub/a.txt", "a" } });

    ASSERT_EQ (store().importFrom (package).result, Result::done);

    EXPECT_EQ (makerFolder().getChildFile ("sub/a.txt").loadFileAsString(), "a");
    // With no maker folder to swap out, no previous copy is made.
    EXPECT_FALSE (store().getPreviousFolder().exists());
}

//==============================================================================
struct HostileCase
{
    // Without a limit or result given, a case uses the default limits and expects unreadable.
    HostileCase (const char* n, std::vector<RawZipWriter::Entry> e, LocalDataLimits l = {}, Result r = Result::unreadable)
        : name (n), entries (std::move (e)), limits (l), expected (r) {}

    const char* name;
    std::vector<RawZipWriter::Entry> entries;
    LocalDataLimits limits;
    Result expected;
};

// googletest calls this to print a parameter, so a failure names the case instead of dumping its
// bytes.
void PrintTo (const HostileCase& c, std::ostream* os)     { *os << c.name; }

class HostilePackage : public LocalData, public ::testing::WithParamInterface<HostileCase> {};

TEST_P (HostilePackage, IsRefusedAndWritesNothing)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    auto entries = GetParam().entries;
    // A valid global.conf comes first, so any refusal must come from the hostile entry and not
    // from a missing settings file.
    entries.insert (entries.begin(), { "global.conf", settingsText });
    const auto package = writeZip ("hostile.zip", entries);
    // Taken after the package is written, so the package itself is in both snapshots. A difference
    // then means the import wrote somewhere under home.
    const auto outsideBefore = snapshotOf (home);

    EXPECT_EQ (store (GetParam().limits).importFrom (package).result, GetParam().expected);

    EXPECT_EQ (snapshotOf (makerFolder()), before);
    // Nothing may appear or change anywhere under home, not only inside the maker folder.
    EXPECT_EQ (snapshotOf (home), outsideBefore);
    EXPECT_FALSE (store().getPreviousFolder().exists());
    EXPECT_TRUE (scratchFolders().isEmpty());
}

// The limits are 4 entries, 1000 bytes and 16 levels. In the Bombs cases, global.conf counts as
// well: it and four more files make 5 entries, and "a/b/c/d.txt" makes 5 too, since a, a/b and
// a/b/c each count. Two 600-byte files make 1200 bytes, over 1000 together although each fits
// alone.
const LocalDataLimits small { 4, 1000, 16 };
using Damage = RawZipWriter::Damage;
using Entry = RawZipWriter::Entry;

// The length 22 in nulHidesParent keeps the bytes after the NUL, so a check that stops at the NUL
// would see only "ok.txt". In the link cases the third field marks the entry as a symbolic link
// whose data is the target. fileUnderFile and folderOverFile make one path both a file and a
// folder.
INSTANTIATE_TEST_SUITE_P (Names, HostilePackage, ::testing::Values (
    HostileCase { "parent", { { "../evil.txt", "x" } } },
    HostileCase { "parentInside", { { "sub/../../evil.txt", "x" } } },
    HostileCase { "parentAlone", { { "..", "x" } } },
    HostileCase { "dot", { { "./global.conf", "x" } } },
    HostileCase { "absolute", { { "/tmp/evil.txt", "x" } } },
    HostileCase { "backslashes", { { "..\\..\\evil.txt", "x" } } },
    HostileCase { "driveLetter", { { "C:evil.txt", "x" } } },
    HostileCase { "driveRoot", { { "C:/evil.txt", "x" } } },
    HostileCase { "nulHidesParent", { { std::string ("ok.txt\0/../../evil.txt", 22), "x" } } },
    HostileCase { "emptyPart", { { "sub//evil.txt", "x" } } },
    HostileCase { "emptyName", { { "", "x" } } },
    HostileCase { "notUtf8", { { "\xff\xfe.txt", "x" } } },
    HostileCase { "windowsDevice", { { "sub/aux.conf", "x" } } },
    HostileCase { "symbolicLink", { { "link", "/etc", true } } },
    HostileCase { "linkThenThrough", { { "sub", "..", true }, { "sub/evil.txt", "x" } } },
    HostileCase { "fileUnderFile", { { "a", "x" }, { "a/b", "y" } } },
    HostileCase { "folderOverFile", { { "a", "x" }, { "a/", "" } } },
    HostileCase { "nameTooLong", { { std::string (256, 'n'), "x" } } }));

// Folders take room too: each one counts as an entry, and paths are not deeper than the limit.
INSTANTIATE_TEST_SUITE_P (Bombs, HostilePackage, ::testing::Values (
    HostileCase { "tooManyEntries", { { "1", "" }, { "2", "" }, { "3", "" }, { "4", "" } }, small, Result::tooLarge },
    HostileCase { "impliedFoldersCount", { { "a/b/c/d.txt", "" } }, small, Result::tooLarge },
    HostileCase { "folderEntriesCount", { { "a/", "" }, { "b/", "" }, { "c/", "" }, { "d/", "" } }, small, Result::tooLarge },
    HostileCase { "tooDeep", { { "a/b/c/d.txt", "" } }, LocalDataLimits { 100, 1000, 3 }, Result::tooLarge },
    HostileCase { "deeperThanSixteen", { { std::string ("a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q.txt"), "" } }, {}, Result::tooLarge },
    HostileCase { "declaredTooLarge", { Entry { "big.bin", std::string (5000, 'b') }.deflated() }, small, Result::tooLarge },
    HostileCase { "tooLargeTogether", { { "a.bin", std::string (600, 'a') }, { "b.bin", std::string (600, 'b') } }, small,
                  Result::tooLarge },
    HostileCase { "sizeUnderstated", { { "liar.bin", std::string (5000, 'z'), false, 10 } }, small }));

// Every entry's data is checked before the folders are swapped.
INSTANTIATE_TEST_SUITE_P (Damaged, HostilePackage, ::testing::Values (
    HostileCase { "wrongCrcStored", { Entry { "a.txt", "some text" }.damaged (Damage::wrongCrc) } },
    HostileCase { "wrongCrcDeflated", { Entry { "a.txt", std::string (3000, 'd') }.deflated().damaged (Damage::wrongCrc) } },
    HostileCase { "localHeaderSignature", { Entry { "a.txt", "some text" }.damaged (Damage::localSignature) } },
    HostileCase { "localSizeDiffers", { Entry { "a.txt", "some text" }.damaged (Damage::localSizeDiffers) } },
    HostileCase { "storedSizesLie", { Entry { "a.bin", std::string (24000, 's'), false, 10 }.damaged (Damage::bothSizesLie) } },
    HostileCase { "cutDeflateStream",
                  { Entry { "a.txt", std::string (4000, 'c') + std::string (4000, 'x') }.deflated().damaged (Damage::cutDeflateStream) } },
    HostileCase { "corruptDeflateStream", { Entry { "a.txt", std::string (4000, 'r') }.deflated().damaged (Damage::corruptDeflateStream) } },
    HostileCase { "damagedLockEntry", { Entry { ".lock", "locked" }.damaged (Damage::wrongCrc) } },
    HostileCase { "damagedLastEntry", { { "a.txt", "fine" }, Entry { "b.txt", "broken" }.damaged (Damage::wrongCrc) } }));

TEST_F (LocalData, DeflatedPackagesAreExtractedByteForByte)
{
    // A fixed seed gives the same 20000 random bytes every run, so a failure can be repeated.
    juce::Random random (11);
    std::string binary;

    for (int i = 0; i < 20000; ++i)
        binary.push_back ((char) random.nextInt (256));

    // Mixes deflated entries, an empty deflated entry and a stored one in a single package.
    const auto package = writeZip ("deflated.zip", { Entry { "global.conf", settingsText }.deflated(),
                                                     Entry { "sub/binary.bin", binary }.deflated(),
                                                     Entry { "sub/empty.txt", {} }.deflated(),
                                                     { "stored.txt", "stored" } });

    ASSERT_EQ (store().importFrom (package).result, Result::done);

    const FolderSnapshot expected { { "global.conf", settingsText }, { "sub/binary.bin", binary }, { "sub/empty.txt", {} },
                                    { "stored.txt", "stored" }, { ".lock", {} } };
    // The lock file in the result is the maker folder's own, always empty.
    EXPECT_EQ (snapshotOf (makerFolder()), expected);
}

TEST_F (LocalData, LockFileAndFolderOfAPackageAreNeverTaken)
{
    fillMakerFolder (makerFolder());
    // The package's own lock file, a lock folder and its contents are all skipped, while a lock
    // file inside a subfolder is ordinary data and is kept.
    const auto package = writeZip ("lock.zip", { { "global.conf", settingsText }, { ".lock", "not empty" }, { ".lock/", {} },
                                                 { ".lock/inside.txt", "x" }, { "sub/.lock", "another product's" } });

    ASSERT_EQ (store().importFrom (package).result, Result::done);

    const FolderSnapshot expected { { "global.conf", settingsText }, { ".lock", {} }, { "sub/.lock", "another product's" } };
    EXPECT_EQ (snapshotOf (makerFolder()), expected);

    quelmont::params::ProductSettings settings ("NVQ Quelmont.conf");
    // Writing a setting must still succeed after the import, with the lock file left as the store
    // keeps it.
    EXPECT_TRUE (settings.writeSetting ("ui_scale", "scale", "1.5"));
}

TEST_F (LocalData, PaddingBeforeTheEndRecordIsNeverRead)
{
    const auto package = zipFile ("padded.zip");
    // A gibibyte of padding before the end record; the import has to finish without reading
    // through it.
    ASSERT_TRUE (RawZipWriter::writeWithPadding (package, { { "global.conf", settingsText }, { "a.txt", "a" } },
                                                 juce::int64 { 1 } << 30));

    ASSERT_EQ (store().importFrom (package).result, Result::done);

    EXPECT_EQ (makerFolder().getChildFile ("a.txt").loadFileAsString(), "a");
}

//==============================================================================
namespace
{
    // The exit status by which the child says that no tmpfs could be mounted; the parent turns it
    // into a skipped test.
    constexpr int noFileSystemHere = 77;

    bool writeText (const char* path, const std::string& text)
    {
        // Opens an existing file without O_CREAT, so a missing file fails at once.
        const auto fd = ::open (path, O_WRONLY | O_CLOEXEC);
        // A short write counts as failure; the text has to go in one write.
        const auto ok = fd >= 0 && ::write (fd, text.data(), text.size()) == (ssize_t) text.size();

        if (fd >= 0)
            ::close (fd);

        return ok;
    }

    /** Runs part in a child process with a mount namespace of its own, in which a fresh
        tmpfs mounted with the given options lies over folder; gives part's exit status,
        or noFileSystemHere when this machine lets nobody mount one. */
    int inSmallFileSystem (const juce::File& folder, const char* options, const std::function<int()>& part)
    {
        // Read before the fork and the unshare: inside a new user namespace with no map yet, the
        // ids read as the overflow id, so the map needs the outer values.
        const auto uid = std::to_string (::getuid()), gid = std::to_string (::getgid());
        const auto path = folder.getFullPathName().toStdString();
        const auto pid = ::fork();

        // The child does all the mounting, so the test process's own mounts never change.
        if (pid == 0)
        {
            // Without the right to mount here, a user namespace of its own may give it.
            if (::unshare (CLONE_NEWNS) != 0
                 && (::unshare (CLONE_NEWUSER | CLONE_NEWNS) != 0 || ! writeText ("/proc/self/setgroups", "deny")
                      || ! writeText ("/proc/self/uid_map", "0 " + uid + " 1") || ! writeText ("/proc/self/gid_map", "0 " + gid + " 1")))
                ::_exit (noFileSystemHere);

            // Making the root recursively private keeps the tmpfs out of the parent's mount
            // namespace. The size option then caps what can be written to the mount.
            if (::mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                 || ::mount ("tmpfs", path.c_str(), "tmpfs", 0, options) != 0)
                ::_exit (noFileSystemHere);

            ::_exit (part());
        }

        int status = 0;
        // Gives -1 when the fork or the wait fails or the child dies from a signal, so only a real
        // exit status is passed on.
        return pid > 0 && ::waitpid (pid, &status, 0) == pid && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    /** In the child: a complaint on stderr and a failing exit status. */
    int complain (const juce::String& what)
    {
        // googletest assertions in the forked child would not reach the parent's results, so the
        // child reports on stderr and by its exit status.
        std::cerr << what << std::endl;
        return 1;
    }
}

struct FailingDisk
{
    const char* name;
    // The child remounts appData read-only before importing.
    bool readOnly;
    // The outcome's diskFull flag the case expects.
    bool diskFull;
    const char* failedItem;   // a part of it
};

void PrintTo (const FailingDisk& c, std::ostream* os)     { *os << c.name; }

class WriteFailure : public LocalData, public ::testing::WithParamInterface<FailingDisk> {};

// A real file system too small for the package, or one that cannot be written at all.
TEST_P (WriteFailure, SaysWhatCouldNotBeWrittenAndChangesNothing)
{
    juce::Random random (5);
    std::string big;

    // One MiB (1 << 20 bytes) of random data, stored uncompressed, cannot fit in a 256 KiB tmpfs,
    // so extraction runs out of room.
    for (int i = 0; i < 1 << 20; ++i)
        big.push_back ((char) random.nextInt (256));

    const auto package = writeZip ("big.zip", { { "global.conf", settingsText }, { "big.bin", big } });
    const auto c = GetParam();

    // The package stays in home, outside the mount, while the tmpfs laid over appData hides what
    // was there. The lambda therefore writes the maker files again inside the mount.
    const auto status = inSmallFileSystem (appData, "size=256k", [this, &package, &c]
    {
        writeFile (makerFolder().getChildFile ("global.conf"), "before");
        writeFile (makerFolder().getChildFile ("NVQ Quelmont.conf"), "before too");
        const auto before = snapshotOf (makerFolder());

        // The remount comes after those files are written, so the maker folder has content, yet no
        // scratch folder can be created.
        if (c.readOnly && ::mount (nullptr, appData.getFullPathName().toRawUTF8(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return complain ("no read-only remount");

        const auto outcome = store().importFrom (package);

        if (outcome.result != Result::writeFailed)
            return complain ("result " + juce::String ((int) outcome.result));

        // The outcome has to name the failing item, say whether the disk was full, and give a
        // reason.
        if (outcome.diskFull != c.diskFull || ! outcome.failedItem.contains (c.failedItem) || outcome.reason.isEmpty())
            return complain ("said " + outcome.failedItem + ": " + outcome.reason);

        if (snapshotOf (makerFolder()) != before || ! scratchFolders().isEmpty() || store().getPreviousFolder().exists())
            return complain ("folders changed");

        return 0;
    });

    // Machines that allow no mount, even in a user namespace, skip the test instead of failing it.
    if (status == noFileSystemHere)
        GTEST_SKIP() << "no file system can be mounted here";

    EXPECT_EQ (status, 0);
}

// A full disk fails on the large file itself, while a read-only one fails as soon as the scratch
// folder is made under appData; the lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P (Disks, WriteFailure, ::testing::Values (
    FailingDisk { "full", false, true, "big.bin" },
    FailingDisk { "readOnly", true, false, "/.config/Corvanel.temp." }),
    [] (const ::testing::TestParamInfo<FailingDisk>& c) { return std::string (c.param.name); });

//==============================================================================
TEST_F (LocalData, StoppedImportChangesNothingWhereverItStopped)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    std::vector<Entry> entries { { "global.conf", settingsText } };

    // Twenty files of 40000 bytes each give the stop callback many chances to be asked during
    // extraction.
    for (int i = 0; i < 20; ++i)
        entries.push_back ({ "file " + std::to_string (i), std::string (40000, (char) ('a' + i)) });

    const auto package = writeZip ("many.zip", entries);

    // Asked once before each entry and each buffer of its data.
    for (const int answersBeforeStop : { 0, 1, 7, 50 })
    {
        int asked = 0;
        // The first answersBeforeStop calls say go on, and every later call says stop; with 7, for
        // example, seven calls go on and the eighth stops.
        const auto outcome = store().importFrom (package, [&asked, answersBeforeStop] { return asked++ >= answersBeforeStop; });

        EXPECT_EQ (outcome.result, Result::stopped) << answersBeforeStop;
        EXPECT_EQ (snapshotOf (makerFolder()), before);
        EXPECT_TRUE (scratchFolders().isEmpty());
        EXPECT_FALSE (store().getPreviousFolder().exists());
    }
}

TEST_F (LocalData, ImportWaitingForTheLockStopsWhenAsked)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    const auto package = writeZip ("new.zip", { { "global.conf", settingsText } });
    juce::WaitableEvent holding, importEnded;
    std::atomic<bool> locked { false };

    const quelmont::testing::JoiningThread holder ([this, &holding, &importEnded, &locked]
    {
        // Holds the maker-folder lock on another thread until importEnded is signalled or a minute
        // passes; the second lambda signals it.
        const quelmont::params::MakerFolderLock lock (makerFolder());
        locked = lock.isLocked();
        holding.signal();
        importEnded.wait (60000);
    },
    [&importEnded] { importEnded.signal(); });

    // The import may start only once the lock is really held, or it might take the lock first and
    // finish.
    ASSERT_TRUE (holding.wait (60000));
    ASSERT_TRUE (locked.load());

    // The few answers the check and the extraction take, then the lock's wait asks until told to stop.
    int asked = 0;
    const auto outcome = store().importFrom (package, [&asked] { return ++asked > 20; });

    EXPECT_EQ (outcome.result, Result::stopped);
    EXPECT_EQ (snapshotOf (makerFolder()), before);
    EXPECT_TRUE (scratchFolders().isEmpty());
}

//==============================================================================
TEST_F (LocalData, StaleScratchFolderIsRemovedAndNoneIsLeftBehind)
{
    fillMakerFolder (makerFolder());
    // A scratch name with no suffix at all, the kind an interrupted import can leave.
    const auto stale = appData.getChildFile ("Corvanel.temp");
    writeFile (stale.getChildFile ("global.conf"), "stale");
    writeFile (stale.getChildFile ("junk.txt"), "from an interrupted import");
    const auto package = writeZip ("new.zip", { { "global.conf", settingsText } });

    ASSERT_EQ (store().importFrom (package).result, Result::done);

    EXPECT_EQ (snapshotOf (makerFolder()), (FolderSnapshot { { "global.conf", settingsText }, { ".lock", {} } }));
    EXPECT_TRUE (scratchFolders().isEmpty());

    // The folder is made again to show that an export also removes it.
    writeFile (stale.getChildFile ("junk.txt"), "again");
    EXPECT_EQ (store().exportTo (zipFile ("out.zip")).result, LocalDataStore::ExportResult::done);
    EXPECT_TRUE (scratchFolders().isEmpty());
}

// failingCalls lists, from 1, which calls to the scripted folder moves fail.
struct FailingMove { const char* name; std::set<int> failingCalls; };

void PrintTo (const FailingMove& c, std::ostream* os)     { *os << c.name; }

/** A maker folder and an older "Corvanel.old" to swap, and a package to swap in. */
class FolderSwap : public LocalData
{
protected:
    void SetUp() override
    {
        // Each test gets a filled maker folder and a previous copy with one file of its own, both
        // snapshotted, and a one-file package to swap in.
        LocalData::SetUp();
        fillMakerFolder (makerFolder());
        writeFile (store().getPreviousFolder().getChildFile ("older.txt"), "older");
        maker = snapshotOf (makerFolder());
        previous = snapshotOf (store().getPreviousFolder());
        package = writeZip ("new.zip", { { "global.conf", settingsText } });
    }

    FolderSnapshot maker, previous;
    juce::File package;
    // Counts the scripted move calls; a new fixture per test starts it at zero.
    int calls = 0;
};

class FailedSwap : public FolderSwap, public ::testing::WithParamInterface<FailingMove> {};

TEST_P (FailedSwap, LeavesBothFoldersAsTheyWere)
{

    // Default limits with moves that fail at the listed calls; no move calls the file system
    // directly.
    const auto outcome = store ({}, failingMoves (calls, GetParam().failingCalls)).importFrom (package);

    EXPECT_EQ (outcome.result, Result::replaceFailed);
    // The reason the scripted move gives is passed through unchanged to the outcome.
    EXPECT_EQ (outcome.reason, "scripted");
    EXPECT_EQ (snapshotOf (makerFolder()), maker);
    EXPECT_EQ (snapshotOf (store().getPreviousFolder()), previous);
    // Two children, the maker folder and its previous copy, means that each step taken was undone
    // and no scratch folder is left.
    EXPECT_EQ (appData.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

// In order: the older copy aside, the new folder exchanged with the maker folder, the
// swapped-out folder to "Corvanel.old" (then the exchange back).
INSTANTIATE_TEST_SUITE_P (Moves, FailedSwap, ::testing::Values (
    FailingMove { "settingOlderCopyAside", { 1 } },
    FailingMove { "exchange", { 2 } },
    FailingMove { "oldFolderToItsPlace", { 3 } }));

class SwapThatThrows : public FolderSwap, public ::testing::WithParamInterface<FailingMove> {};

// Memory may run out at any step; the exception goes on up to the import's thread.
TEST_P (SwapThatThrows, LeavesBothFoldersAsTheyWere)
{
    // The third argument makes the failing call throw std::bad_alloc instead of returning a
    // failure.
    EXPECT_THROW (store ({}, failingMoves (calls, GetParam().failingCalls, true)).importFrom (package), std::bad_alloc);

    EXPECT_EQ (snapshotOf (makerFolder()), maker);
    EXPECT_EQ (snapshotOf (store().getPreviousFolder()), previous);
    EXPECT_EQ (appData.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    // A normal import afterwards succeeds, so the exception left no lock held and no scratch
    // folder in the way.
    EXPECT_EQ (store().importFrom (package).result, Result::done);
}

INSTANTIATE_TEST_SUITE_P (Moves, SwapThatThrows, ::testing::Values (
    FailingMove { "settingOlderCopyAside", { 1 } },
    FailingMove { "exchange", { 2 } },
    FailingMove { "oldFolderToItsPlace", { 3 } }));

// A writer that takes the new folder's lock the moment it is in place would save into a
// folder that a failing last step swaps away again, and its save would be lost.
TEST_F (FolderSwap, NewFolderIsLockedFromBeforeTheExchangeToItsEnd)
{
    // Wraps the real moves so that each call can check, before passing it on, whether the new
    // folder's lock file is held.
    const auto system = LocalDataStore::FolderMoves::system();
    std::vector<bool> newFolderLocked;

    const LocalDataStore::FolderMoves watching {
        [&] (const juce::File& from, const juce::File& to)
        {
            // After the exchange, the folder swapped out carries the scratch name, so this move is
            // the one that takes it to the previous copy. At that point the new folder is the
            // maker folder.
            if (from.getFileName().startsWith ("Corvanel.temp."))
                newFolderLocked.push_back (quelmont::testing::isLockedByAnyone (makerFile (".lock")));

            return system.move (from, to);
        },
        [&] (const juce::File& a, const juce::File& b)
        {
            // Before the exchange, the scratch folder a holds the new data, so its lock file is
            // checked.
            newFolderLocked.push_back (quelmont::testing::isLockedByAnyone (a.getChildFile (".lock")));
            return system.exchange (a, b);
        } };

    ASSERT_EQ (store ({}, watching).importFrom (package).result, Result::done);

    // Before the exchange, and after it while the old folder is moved on.
    EXPECT_EQ (newFolderLocked, (std::vector<bool> { true, true }));
    // Once the import has finished, it holds no lock.
    EXPECT_FALSE (quelmont::testing::isLockedByAnyone (makerFile (".lock")));
}

TEST_F (FolderSwap, ThatCanGoNeitherOnNorBackSaysWhereThePreviousDataIs)
{

    // Moving the swapped-out folder on fails (3), and so does the exchange back (4), so the new
    // data stays in place.
    const auto outcome = store ({}, failingMoves (calls, { 3, 4 })).importFrom (package);

    ASSERT_EQ (outcome.result, Result::done);
    EXPECT_EQ (snapshotOf (makerFolder()), (FolderSnapshot { { "global.conf", settingsText }, { ".lock", {} } }));
    // previousData points at wherever the old maker folder was left, with its contents whole.
    EXPECT_EQ (snapshotOf (outcome.previousData), maker);
    // The older copy set aside at step 1 is back under the previous folder's name.
    EXPECT_EQ (snapshotOf (store().getPreviousFolder()), previous);
}

//==============================================================================
// What a failed step of the swap cannot put back is named in the outcome and lies where
// no clean-up takes it: the next export and import leave it as it is.
struct KeptApart
{
    const char* name;
    std::set<int> failingCalls;
    // Makes the failing calls throw std::bad_alloc instead of returning a failure.
    bool throwing;
    Result result;
    bool previousDataApart;   // the maker folder as it was, not in "Corvanel.old"
    bool olderCopyApart;      // what "Corvanel.old" held, not put back
};

void PrintTo (const KeptApart& c, std::ostream* os)     { *os << c.name; }

class FailedStepOfTheSwap : public FolderSwap, public ::testing::WithParamInterface<KeptApart> {};

TEST_P (FailedStepOfTheSwap, NamesWhatItKeptApartAndNoCleanUpTakesIt)
{
    const auto c = GetParam();
    // As in the list below, the calls after a failure are the exchange back, then moving the
    // swapped-out folder apart, then putting the older copy back.
    const auto outcome = store ({}, failingMoves (calls, c.failingCalls, c.throwing)).importFrom (package);

    const FolderSnapshot imported { { "global.conf", settingsText }, { ".lock", {} } };
    ASSERT_EQ (outcome.result, c.result);
    // Whether the import ended done decides which contents the maker folder must hold.
    EXPECT_EQ (snapshotOf (makerFolder()), c.result == Result::done ? imported : maker);

    std::vector<std::pair<juce::File, FolderSnapshot>> apart;

    if (c.previousDataApart)
        apart.push_back ({ outcome.previousData, maker });

    if (c.olderCopyApart)
        apart.push_back ({ outcome.olderCopy, previous });
    else
        EXPECT_EQ (snapshotOf (store().getPreviousFolder()), previous);

    for (const auto& [folder, files] : apart)
    {
        // Kept folders carry the shared prefix, so they lie in appData next to the maker folder,
        // where the clean-ups look.
        EXPECT_TRUE (folder.getFileName().startsWith ("Corvanel.")) << folder.getFullPathName();
        EXPECT_EQ (snapshotOf (folder), files) << folder.getFileName();
    }

    // An export and an import both clean up, and neither may remove what the outcome said was kept
    // apart.
    ASSERT_EQ (store().exportTo (zipFile ("out.zip")).result, LocalDataStore::ExportResult::done);
    ASSERT_EQ (store().importFrom (package).result, Result::done);

    for (const auto& [folder, files] : apart)
        EXPECT_EQ (snapshotOf (folder), files) << folder.getFileName();
}

// The calls: the older copy aside (1), the exchange (2), the swapped-out folder to
// "Corvanel.old" (3); after a failure the exchange back, when that fails the swapped-out
// folder apart, and last the older copy back.
INSTANTIATE_TEST_SUITE_P (Moves, FailedStepOfTheSwap, ::testing::Values (
    KeptApart { "olderCopyNotBackAfterTheExchange", { 2, 3 }, false, Result::replaceFailed, false, true },
    KeptApart { "olderCopyNotBackAfterTheExchangeBack", { 3, 5 }, false, Result::replaceFailed, false, true },
    KeptApart { "neitherOnNorBack", { 3, 4 }, false, Result::done, true, false },
    KeptApart { "neitherOnNorBackNorApart", { 3, 4, 5 }, false, Result::done, true, false },
    KeptApart { "neitherOnNorBackNorOlderCopyBack", { 3, 4, 6 }, false, Result::done, true, true },
    KeptApart { "olderCopyNotBackAfterAnException", { 2, 3 }, true, Result::replaceFailed, false, true },
    KeptApart { "neitherOnNorBackAfterAnException", { 3, 4, 5 }, true, Result::done, true, false }),
    [] (const ::testing::TestParamInfo<KeptApart>& c) { return std::string (c.param.name); });

// A maker folder that an import made is local data like any other once it is swapped out.
TEST_F (FolderSwap, FolderAnImportMadeIsNoScratchOnceSwappedOut)
{
    ASSERT_EQ (store().importFrom (package).result, Result::done);
    const auto imported = snapshotOf (makerFolder());
    const auto next = writeZip ("next.zip", { { "global.conf", "<Corvanel><next/></Corvanel>" } });

    // Neither on nor back nor apart: it stays under the name it was made with.
    const auto outcome = store ({}, failingMoves (calls, { 3, 4, 5 })).importFrom (next);

    ASSERT_EQ (outcome.result, Result::done);
    EXPECT_TRUE (outcome.previousData.getFileName().startsWith ("Corvanel.temp.")) << outcome.previousData.getFileName();
    ASSERT_EQ (store().exportTo (zipFile ("out.zip")).result, LocalDataStore::ExportResult::done);
    // Although it keeps a scratch-style name, the export's clean-up leaves it alone, like the
    // swapped-out maker folder with its own lock file in the last test.
    EXPECT_EQ (snapshotOf (outcome.previousData), imported);
}

// Closing the page while the import removes the older copy leaves the rest of it to the
// next clean-up, under a name that says it is no longer wanted.
TEST_F (FolderSwap, OlderCopyThatARemovalLeftGoesNextTime)
{
    const auto system = LocalDataStore::FolderMoves::system();
    auto swapped = false;
    const LocalDataStore::FolderMoves watching {
        [&] (const juce::File& from, const juce::File& to)
        {
            // Becomes true at the move whose target is the previous folder, that of the
            // swapped-out folder, after the older copy was set aside.
            swapped = swapped || to == store().getPreviousFolder();
            return system.move (from, to);
        },
        system.exchange };

    // From then on the stop callback says stop, which lands while the older copy is being removed.
    // The import still ends as done, since the swap is complete.
    const auto outcome = store ({}, watching).importFrom (package, [&swapped] { return swapped; });

    ASSERT_EQ (outcome.result, Result::done);
    EXPECT_EQ (snapshotOf (outcome.previousData), maker);
    // What the stopped removal left carries a discarded name and still holds all of the older
    // copy.
    const auto discarded = appData.findChildFiles (juce::File::findDirectories, false, "Corvanel.discarded.*");
    ASSERT_EQ (discarded.size(), 1);
    EXPECT_EQ (snapshotOf (discarded[0]), previous);

    ASSERT_EQ (store().exportTo (zipFile ("out.zip")).result, LocalDataStore::ExportResult::done);
    // The next export removes the discarded copy, leaving only the maker folder and the previous
    // copy.
    EXPECT_EQ (appData.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (LocalData, FolderThatHeldNothingLeavesTheOldCopyAlone)
{
    // A maker folder that holds only its lock file counts as no data.
    ASSERT_TRUE (makerFolder().getChildFile (".lock").create().wasOk());
    writeFile (store().getPreviousFolder().getChildFile ("older.txt"), "older");
    const auto package = writeZip ("new.zip", { { "global.conf", settingsText } });

    const auto outcome = store().importFrom (package);

    ASSERT_EQ (outcome.result, Result::done);
    // With nothing swapped out, previousData is an empty File, and the previous copy stays as it
    // was.
    EXPECT_EQ (outcome.previousData, juce::File());
    EXPECT_EQ (snapshotOf (store().getPreviousFolder()), (FolderSnapshot { { "older.txt", "older" } }));
    EXPECT_TRUE (scratchFolders().isEmpty());
}

TEST_F (LocalData, ImportsAtTheSameTimeNeverMixTheirFiles)
{
    writeFile (makerFolder().getChildFile ("global.conf"), "start");
    std::vector<RawZipWriter::Entry> a, b;

    for (int i = 0; i < 20; ++i)
    {
        a.push_back ({ "a" + std::to_string (i) + ".txt", "a" });
        b.push_back ({ "b" + std::to_string (i) + ".txt", "b" });
    }

    a.push_back ({ "global.conf", "A" });
    b.push_back ({ "global.conf", "B" });
    const auto packageA = writeZip ("a.zip", a), packageB = writeZip ("b.zip", b);

    for (int round = 0; round < 5; ++round)
    {
        // Each thread uses its own store object, so any order between the two imports comes from
        // what they share on disk.
        std::thread first ([&] { store().importFrom (packageA); });
        std::thread second ([&] { store().importFrom (packageB); });
        first.join();
        second.join();

        const auto result = withoutLock (snapshotOf (makerFolder()));
        // 20 numbered files plus global.conf; a mix of both packages would show up as a wrong
        // count or first letter.
        ASSERT_EQ (result.size(), 21u);
        const juce::String which (result.at ("global.conf"));
        ASSERT_TRUE (which == "A" || which == "B");

        for (const auto& [name, bytes] : result)
        {
            if (name != "global.conf")
            {
                // The first letter of each file, made upper case, must match global.conf's "A" or
                // "B", so every file comes from the same package.
                EXPECT_EQ (name.substring (0, 1).toUpperCase(), which) << name;
            }
        }

        EXPECT_TRUE (scratchFolders().isEmpty());
    }
}

TEST_F (LocalData, EntryNamesAreCheckedByTheirRawBytes)
{
    struct Case { std::string name; bool safe; };
    // Parts up to 255 bytes pass and 256 fail. Device names are refused only as a whole base name,
    // so "CONSOLE.txt" passes. ".lock" passes the name check, since lock entries are dropped
    // later, and "sub/" is a folder entry while "sub//" has an empty part.
    const Case cases[] = {
        { "global.conf", true }, { "sub/file.xml", true }, { "sub/", true }, { "a b/\xc3\xa9.conf", true },
        { "sub//", false }, { "/", false }, { "a/./b", false }, { "a:b", false }, { std::string ("a\0b", 3), false },
        { "sub/NUL.txt", false }, { "con", false }, { "LPT1/x", false }, { "trailing.", false }, { "space ", false },
        { "CONSOLE.txt", true }, { ".lock", true }, { std::string (255, 'n'), true }, { std::string (256, 'n'), false },
        { "sub/" + std::string (255, 'n') + "/x", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LocalDataStore::isSafeEntryName (c.name.data(), c.name.size()), c.safe) << c.name;
}

//==============================================================================
// What an import needs and how it ends, whatever the package holds.
namespace
{
    /** "00000/a/a/.../f": a numbered folder and 2040 levels of "a/", 4087 bytes in all. */
    std::string deepName (int i)
    {
        // 5 digits and "/" make 6 bytes, 2040 levels of "a/" make 4080, and "f" makes 1, for 4087.
        // The depth far exceeds any limit from the first entry on.
        auto name = juce::String (i).paddedLeft ('0', 5).toStdString() + "/";

        for (int level = 0; level < 2040; ++level)
            name += "a/";

        return name + "f";
    }

    /** A name at the limits, 16 levels of 255-byte names, every level its own folder. */
    std::string longName (int i)
    {
        std::string name;

        // Each level is 5 digits plus 250 letters, 255 bytes, joined by 15 slashes into 4095
        // bytes. The number and the letter of each level make every folder new, so 2000 names
        // imply 32000 folders.
        for (int level = 0; level < 16; ++level)
            name += (level > 0 ? "/" : "") + juce::String (i).paddedLeft ('0', 5).toStdString() + std::string (250, (char) ('a' + level));

        return name;
    }

    long residentBytes()
    {
        long size = 0, resident = 0;

        // The second field of statm is the resident size in pages; an unreadable file counts as 0.
        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld %ld", &size, &resident) != 2)
                resident = 0;

            std::fclose (statm);
        }

        return resident * ::sysconf (_SC_PAGESIZE);
    }

    constexpr int importFailed = 255;

    /** In a child process that does nothing else: how many MB its resident memory rose by
        during the import at most (capped at 250), or importFailed when the import did not
        refuse the package as too large. Address space is bounded too, so that a fault
        fails the child instead of the machine. */
    int memoryAnImportTakesMB (const LocalDataStore& store, const juce::File& package)
    {
        // One GiB of address space on top of what the child already maps.
        constexpr rlim_t spare = rlim_t { 1 } << 30;
        long pages = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            // The first field of statm is the whole program size in pages.
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;

            std::fclose (statm);
        }

        // Only the soft limit is set, so the child can reach it but the hard limit stays
        // unbounded.
        const rlimit space { (rlim_t) pages * (rlim_t) ::sysconf (_SC_PAGESIZE) + spare, RLIM_INFINITY };
        ::setrlimit (RLIMIT_AS, &space);

        const auto before = residentBytes();

        try
        {
            if (store.importFrom (package).result != Result::tooLarge)
                return importFailed;
        }
        catch (...)
        {
            return importFailed;
        }

        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        // ru_maxrss is the peak in kilobytes on Linux, turned into bytes, less the resident size
        // before the import, then shifted by 20 into MB. A peak of 80 MB over 40 before gives 40.
        // The cap of 250 keeps every answer apart from importFailed in an exit status.
        return (int) juce::jlimit (0L, 250L, (usage.ru_maxrss * 1024 - before) >> 20);
    }

    struct HugeNames
    {
        const char* name;
        int count;
        std::string (*nameOf) (int);
    };

    void PrintTo (const HugeNames& c, std::ostream* os)     { *os << c.name; }

    class MemoryOfAnImport : public LocalData, public ::testing::WithParamInterface<HugeNames> {};
}

// The check stops at the first entry past a limit and keeps each folder's name once.
TEST_P (MemoryOfAnImport, StaysSmallWhateverTheNames)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    juce::File package;

    {
        std::vector<RawZipWriter::Entry> entries { { "global.conf", settingsText } };

        for (int i = 0; i < GetParam().count; ++i)
            entries.push_back ({ GetParam().nameOf (i), "x" });

        package = writeZip ("names.zip", entries);
    }

    quelmont::testing::ChildProcesses child;
    ASSERT_TRUE (child.isValid());
    // The child measures only the import; its return value becomes its exit status, read back
    // through waitForAll.
    child.start ([this, &package] { return memoryAnImportTakesMB (store(), package); });
    child.releaseAll();
    const auto results = child.waitForAll (300000);

    ASSERT_EQ (results.size(), 1u);
    EXPECT_NE (results[0], importFailed);
    // Less than 64 MB whatever the names, even for 32000 implied folders.
    EXPECT_LT (results[0], 64) << "MB";
    EXPECT_EQ (snapshotOf (makerFolder()), before);
    EXPECT_TRUE (scratchFolders().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Packages, MemoryOfAnImport, ::testing::Values (
    HugeNames { "deepNames", 200, deepName },
    HugeNames { "manyDeepNames", 1000, deepName },
    HugeNames { "floodOfFolders", 2000, longName }),
    [] (const ::testing::TestParamInfo<HugeNames>& c) { return std::string (c.param.name); });

TEST_F (LocalData, CheckAsksWhetherToStopForEveryEntry)
{
    std::vector<RawZipWriter::Entry> entries { { "global.conf", settingsText } };

    for (int i = 0; i < 300; ++i)
        entries.push_back ({ "sub/" + std::to_string (i), "x" });

    const auto package = writeZip ("many.zip", entries);
    // Latches once a scratch folder exists, so only the calls made while checking are counted.
    auto extracting = false;
    int askedBefore = 0;

    const auto outcome = store().importFrom (package, [&]
    {
        extracting = extracting || ! scratchFolders().isEmpty();
        askedBefore += extracting ? 0 : 1;
        return false;
    });

    ASSERT_EQ (outcome.result, Result::done);
    // At least one call for each of the 301 entries before extraction begins.
    EXPECT_GE (askedBefore, (int) entries.size());
}

TEST_F (LocalData, ExceptionAnywhereInTheImportLeavesEverythingAsItWas)
{
    fillMakerFolder (makerFolder());
    writeFile (store().getPreviousFolder().getChildFile ("older.txt"), "older");
    const auto maker = snapshotOf (makerFolder()), previous = snapshotOf (store().getPreviousFolder());
    std::vector<RawZipWriter::Entry> entries { { "global.conf", settingsText } };

    for (int i = 0; i < 5; ++i)
        entries.push_back ({ "sub/file " + std::to_string (i), std::string (40000, (char) ('a' + i)) });

    const auto package = writeZip ("new.zip", entries);

    // Six answers for the check, then one before each entry and each buffer of its data.
    for (const int answersBeforeThrow : { 0, 5, 6, 15, 27 })
    {
        int asked = 0;
        // Throws exactly once, on the call numbered answersBeforeThrow, and says go on otherwise.
        const auto throwing = [&asked, answersBeforeThrow]
        {
            if (asked++ == answersBeforeThrow)
                throw std::bad_alloc();

            return false;
        };

        EXPECT_THROW (store().importFrom (package, throwing), std::bad_alloc) << answersBeforeThrow;

        EXPECT_EQ (snapshotOf (makerFolder()), maker);
        EXPECT_EQ (snapshotOf (store().getPreviousFolder()), previous);
        // Two children means that no scratch, discarded or moved-aside folder remains after the
        // exception.
        EXPECT_EQ (appData.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    }

    // Nothing stays locked or half made.
    EXPECT_EQ (store().importFrom (package).result, Result::done);
}

//==============================================================================
// Pipes, where a file is expected.
namespace
{
    /** Runs work on a thread of its own and says whether it ended within ten seconds, as
        it should at once. If not, unblock is called until it ends, so that a fault fails
        the test instead of hanging it. */
    bool endsWithoutHelp (const std::function<void()>& work, const std::function<void()>& unblock)
    {
        // Manual reset keeps the event signalled, so the later waits on it return at once after
        // the work has ended.
        juce::WaitableEvent ended (true);
        std::thread worker ([&work, &ended] { work(); ended.signal(); });
        const auto inTime = ended.wait (10000);

        // Up to 6000 rounds of 10 ms, a minute of unblocking, for work that did not end in time.
        for (int i = 0; i < 6000 && ! ended.wait (10); ++i)
            unblock();

        if (! ended.wait (0))
        {
            std::cerr << "still blocked after a minute of help" << std::endl;
            // A joinable std::thread that is destroyed calls std::terminate, and joining would
            // hang, so the run ends here with a message.
            std::abort();
        }

        worker.join();
        return inTime;
    }
}

TEST_F (LocalData, PipeChosenAsPackageIsRefusedWithoutWaitingForAWriter)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    const auto pipe = zipFile ("pipe.zip");
    // Opening a FIFO for reading blocks until a writer opens it, so an import that opened it
    // plainly would hang.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    auto result = Result::done;

    EXPECT_TRUE (endsWithoutHelp ([&] { result = store().importFrom (pipe).result; },
                                  [&pipe] { quelmont::testing::wakeReaderOfPipe (pipe); }));

    // A pipe ends as unreadable, not invalidPackage, unlike plain text in a regular file.
    EXPECT_EQ (result, Result::unreadable);
    EXPECT_EQ (snapshotOf (makerFolder()), before);
    EXPECT_TRUE (scratchFolders().isEmpty());
}

TEST_F (LocalData, ExportLeavesOutPipesAndSaysWhy)
{
    fillMakerFolder (makerFolder());
    const auto pipe = makerFolder().getChildFile ("Other Product/pipe");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    const auto package = zipFile ("backup.zip");
    LocalDataStore::ExportOutcome outcome;

    EXPECT_TRUE (endsWithoutHelp ([&] { outcome = store().exportTo (package); },
                                  [&pipe] { quelmont::testing::wakeReaderOfPipe (pipe); }));

    ASSERT_EQ (outcome.result, LocalDataStore::ExportResult::done);
    ASSERT_EQ (outcome.leftOut.size(), 1u);
    EXPECT_EQ (outcome.leftOut[0].path, "Other Product/pipe");
    // The pipe is left out without being opened, or the export would have waited for a writer.
    EXPECT_TRUE (outcome.leftOut[0].reason.contains ("not a regular file")) << outcome.leftOut[0].reason;

    juce::ZipFile zip (package);
    // Only the four regular files are written.
    EXPECT_EQ (zip.getNumEntries(), 4);
}

namespace
{
    /** Counts the openings of each file in the given folders of the maker folder, by its
        path in it; the lock file is left out. */
    class OpenedFiles
    {
    public:
        // Non-blocking, so read() returns once no events are queued instead of waiting for more.
        OpenedFiles (const juce::File& makerFolder, std::initializer_list<const char*> folders)
            : watch (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
        {
            // Closings are watched too, or the system would merge two openings in a row into one.
            for (const auto* folder : folders)
                names[::inotify_add_watch (watch, makerFolder.getChildFile (folder).getFullPathName().toRawUTF8(),
                                           IN_OPEN | IN_CLOSE)] = folder;
        }

        ~OpenedFiles()      { ::close (watch); }

        bool isValid() const    { return watch >= 0; }

        std::map<std::string, int> read()
        {
            std::map<std::string, int> opened;
            // Aligned for inotify_event, since each event is read in place from this buffer.
            alignas (inotify_event) char events[65536];

            // Reads until no events are left; with the watch non-blocking, the last read fails
            // instead of blocking.
            for (ssize_t n; (n = ::read (watch, events, sizeof (events))) > 0;)
            {
                for (auto* p = events; p < events + n;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*> (p);

                    // Counts openings of files only; len > 0 means the event names an entry inside
                    // the watched folder.
                    if ((event->mask & (IN_OPEN | IN_ISDIR)) == IN_OPEN && event->len > 0)
                        ++opened[names[event->wd] + event->name];

                    // Every event is its header plus len bytes of name, so this steps to the next
                    // one.
                    p += sizeof (inotify_event) + event->len;
                }
            }

            opened.erase (".lock");
            return opened;
        }

    private:
        int watch;
        std::map<int, std::string> names;
    };
}

TEST_F (LocalData, ExportOpensEachFileOnce)
{
    fillMakerFolder (makerFolder());
    OpenedFiles files (makerFolder(), { "", "Other Product/" });
    ASSERT_TRUE (files.isValid());

    ASSERT_EQ (store().exportTo (zipFile ("backup.zip")).result, LocalDataStore::ExportResult::done);

    // Each file is opened exactly once, so no file is reopened between checking it and writing its
    // data.
    EXPECT_EQ (files.read(), (std::map<std::string, int> { { "NVQ Quelmont.conf", 1 }, { "Other Product/presets.xml", 1 },
                                                           { "cache.bin", 1 }, { "global.conf", 1 } }));
}

//==============================================================================
// Another process of the user at work in the scratch folder while the import extracts.
struct Planted
{
    const char* name;
    /** What it does to the scratch folder once the extraction has begun. */
    std::function<void (const juce::File& scratch, const juce::File& outside)> plant;
    /** Whether it leaves something of its own at the scratch folder's name. */
    bool takesTheName;
};

void PrintTo (const Planted& c, std::ostream* os)     { *os << c.name; }

class PlantedDuringTheImport : public LocalData, public ::testing::WithParamInterface<Planted> {};

TEST_P (PlantedDuringTheImport, LeadsNowhereOutsideTheMakerFolder)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    const auto outside = home.getChildFile ("outside");
    writeFile (outside.getChildFile ("user.xml"), "the user's own");
    const auto outsideBefore = snapshotOf (outside);
    const FolderSnapshot content { { "global.conf", settingsText }, { "top.xml", "from the package" },
                                   { "presets/user.xml", "from the package" } };
    const auto package = writeZip ("new.zip", { { "global.conf", settingsText }, { "top.xml", "from the package" },
                                                { "presets/user.xml", "from the package" } });
    auto planted = false;

    // The stop callback serves as a hook: the first time it finds a scratch folder, the planting
    // runs while extraction is under way.
    const auto outcome = store().importFrom (package, [&]
    {
        if (const auto scratch = scratchFolders(); ! planted && ! scratch.isEmpty())
        {
            GetParam().plant (appData.getChildFile (scratch[0]), outside);
            planted = true;
        }

        return false;
    });

    ASSERT_TRUE (planted);
    EXPECT_EQ (snapshotOf (outside), outsideBefore);
    // The maker folder must not end up as a link, even when the scratch folder was replaced by
    // one.
    EXPECT_FALSE (makerFolder().isSymbolicLink());

    // Either the import ends with exactly the package's files, or it fails as writeFailed and
    // leaves the maker folder unchanged.
    if (outcome.result == Result::done)
    {
        EXPECT_EQ (withoutLock (snapshotOf (makerFolder())), content);
    }
    else
    {
        EXPECT_EQ (outcome.result, Result::writeFailed);
        EXPECT_EQ (snapshotOf (makerFolder()), before);
    }

    // Cases that leave something at the scratch name cannot expect that name to be gone.
    if (! GetParam().takesTheName)
    {
        EXPECT_TRUE (scratchFolders().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P (Links, PlantedDuringTheImport, ::testing::Values (
    Planted { "linkToAFolderOutside",
              [] (const juce::File& scratch, const juce::File& outside)
              {
                  // A link in place of the presets folder, so that presets/user.xml would be
                  // written outside.
                  ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), scratch.getChildFile ("presets").getFullPathName().toRawUTF8()), 0);
              }, false },
    Planted { "linkToAFileOutside",
              [] (const juce::File& scratch, const juce::File& outside)
              {
                  // A link in place of top.xml, pointing at the outside user.xml.
                  ASSERT_EQ (::symlink (outside.getChildFile ("user.xml").getFullPathName().toRawUTF8(),
                                        scratch.getChildFile ("top.xml").getFullPathName().toRawUTF8()), 0);
              }, false },
    Planted { "hardLinkToAFileOutside",
              [] (const juce::File& scratch, const juce::File& outside)
              {
                  // A hard link, so writing into top.xml in place would change the outside file.
                  ASSERT_EQ (::link (outside.getChildFile ("user.xml").getFullPathName().toRawUTF8(),
                                     scratch.getChildFile ("top.xml").getFullPathName().toRawUTF8()), 0);
              }, false },
    Planted { "scratchFolderSwappedForALink",
              [] (const juce::File& scratch, const juce::File& outside)
              {
                  // The scratch folder is moved away and a link to the outside folder put at its
                  // name.
                  ASSERT_TRUE (scratch.moveFileTo (outside.getSiblingFile ("moved scratch")));
                  ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), scratch.getFullPathName().toRawUTF8()), 0);
              }, true },
    Planted { "scratchFolderSwappedForAnother",
              [] (const juce::File& scratch, const juce::File& outside)
              {
                  ASSERT_TRUE (scratch.moveFileTo (outside.getSiblingFile ("moved scratch")));
                  // The scratch folder is moved away and an empty folder of the same name put in
                  // its place.
                  ASSERT_TRUE (scratch.createDirectory().wasOk());
              }, true }),
    [] (const ::testing::TestParamInfo<Planted>& c) { return std::string (c.param.name); });

TEST_F (LocalData, ScratchFolderChangedUnderTheImportIsSaidSo)
{
    fillMakerFolder (makerFolder());
    const auto package = writeZip ("new.zip", { { "global.conf", settingsText }, { "a.txt", "a" } });
    auto moved = false;

    const auto outcome = store().importFrom (package, [&]
    {
        if (const auto scratch = scratchFolders(); ! moved && ! scratch.isEmpty())
            moved = appData.getChildFile (scratch[0]).moveFileTo (home.getChildFile ("moved"));

        return false;
    });

    ASSERT_TRUE (moved);
    EXPECT_EQ (outcome.result, Result::writeFailed);
    EXPECT_TRUE (outcome.failedItem.contains ("/.config/Corvanel.temp.")) << outcome.failedItem;
    // The outcome names the scratch folder and says another program changed it.
    EXPECT_EQ (outcome.reason, "another program changed it during the import");
}

//==============================================================================
// Export and delete under the maker-folder lock.
namespace
{
    /** Holds the maker-folder lock on a thread of its own until released or gone. */
    class LockHolder
    {
    public:
        explicit LockHolder (const juce::File& makerFolder)
            : thread ([this, makerFolder]
                      {
                          // The lock is held on its own thread until released is signalled or a
                          // minute passes.
                          const quelmont::params::MakerFolderLock lock (makerFolder);
                          locked = lock.isLocked();
                          holding.signal();
                          released.wait (60000);
                      },
                      [this] { released.signal(); })
        {
        }

        // Waits up to a minute for the lock, then says whether it was really taken.
        bool isHolding()        { return holding.wait (60000) && locked; }
        void release()          { thread.join(); }

    private:
        juce::WaitableEvent holding, released;
        std::atomic<bool> locked { false };
        quelmont::testing::JoiningThread thread;
    };
}

TEST_F (LocalData, ExportWaitsForTheLockAnotherProgramHolds)
{
    fillMakerFolder (makerFolder());
    const auto package = zipFile ("backup.zip");
    LockHolder other (makerFolder());
    ASSERT_TRUE (other.isHolding());
    OpenedFiles files (makerFolder(), { "", "Other Product/" });
    ASSERT_TRUE (files.isValid());

    int asked = 0;
    // Held by another holder, the lock makes the export wait, asking the callback, until the sixth
    // call says stop.
    EXPECT_EQ (store().exportTo (package, [&asked] { return ++asked > 5; }).result, LocalDataStore::ExportResult::stopped);
    // No data file was opened while the export waited for the lock.
    EXPECT_TRUE (files.read().empty());
    EXPECT_FALSE (package.exists());

    other.release();
    EXPECT_EQ (store().exportTo (package).result, LocalDataStore::ExportResult::done);
}

TEST_F (LocalData, DeleteWaitsForTheLockAndLeavesTheLockFileInPlace)
{
    fillMakerFolder (makerFolder());
    const auto before = snapshotOf (makerFolder());
    const auto lockFile = makerFile (".lock");
    const auto inode = lockFile.getFileIdentifier();

    {
        LockHolder other (makerFolder());
        ASSERT_TRUE (other.isHolding());

        int asked = 0;
        // deleteAll waits for the lock the same way, until the sixth call says stop.
        const auto deleted = store().deleteAll ([&asked] { return ++asked > 5; });

        EXPECT_FALSE (deleted.wasOk());
        EXPECT_EQ (deleted.getErrorMessage(), "another program keeps the local data locked");
        EXPECT_EQ (snapshotOf (makerFolder()), before);
    }

    ASSERT_TRUE (store().deleteAll().wasOk());

    // Whoever waits for the lock meanwhile finds the same file there.
    EXPECT_EQ (snapshotOf (makerFolder()), (FolderSnapshot { { ".lock", {} } }));
    // Same file identifier: the lock file is never removed and made again, so a program waiting on
    // it finds the same file.
    EXPECT_EQ (lockFile.getFileIdentifier(), inode);
}

//==============================================================================
TEST_F (LocalData, ImportRemovesScratchFoldersAndDiscardedCopiesThatNoImportHolds)
{
    fillMakerFolder (makerFolder());
    // 31 characters; each scratch name adds one more, making 32.
    const juce::String id ("0123456789abcdef0123456789abcde");
    const auto scratch = [this, &id] (char last) { return appData.getChildFile ("Corvanel.temp." + id + last); };
    const auto package = writeZip ("new.zip", { { "global.conf", settingsText }, { "a.txt", "a" } });

    // Left by imports whose host ended: one while it extracted, one before it made its
    // lock, and an older copy that a finished swap discarded.
    quelmont::testing::ChildProcesses host;
    ASSERT_TRUE (host.isValid());
    // A host process that ends by _exit(0) during extraction, as soon as its scratch folder holds
    // global.conf, leaving that folder behind.
    host.start ([this, &package]
    {
        store().importFrom (package, [this]
        {
            if (const auto left = scratchFolders(); ! left.isEmpty() && appData.getChildFile (left[0]).getChildFile ("global.conf").exists())
                ::_exit (0);

            return false;
        });

        // Reached only if the import finished without ending the process, which waitForAll then
        // shows as 1.
        return 1;
    });
    host.releaseAll();
    ASSERT_EQ (host.waitForAll(), std::vector<int> { 0 });
    ASSERT_EQ (scratchFolders().size(), 1);

    // Stands for an import ended before it made its lock: a scratch folder with no lock file.
    writeFile (scratch ('0').getChildFile ("global.conf"), "left");
    writeFile (appData.getChildFile ("Corvanel.discarded." + id + "2").getChildFile ("older.txt"), "discarded");

    // An import that runs.
    writeFile (scratch ('3').getChildFile (".lock"), {});
    const quelmont::Descriptor running (::open (scratch ('3').getChildFile (".lock").getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC));
    // An exclusive flock that must succeed at once stands for an import still running in that
    // scratch folder.
    ASSERT_EQ (::flock (running.get(), LOCK_EX | LOCK_NB), 0);

    // Never a clean-up's: names that are not an import's, copies kept apart, and the
    // maker folder as it was that a failed swap left under a scratch folder's name, with
    // its own lock file.
    const juce::StringArray others { "Corvanel.temp.not an id", "Corvanel.old." + id.toUpperCase() + "4", "Corvanel.older",
                                     "Corvanel.old." + id + "5", scratch ('1').getFileName() };

    for (const auto& name : others)
        writeFile (appData.getChildFile (name).getChildFile ("kept.txt"), "kept");

    // The folder given its own lock file stands for the old maker folder that a failed swap left
    // under a scratch name.
    writeFile (scratch ('1').getChildFile (".lock"), {});

    ASSERT_EQ (store().importFrom (package).result, Result::done);

    juce::StringArray left;

    for (const auto& f : appData.findChildFiles (juce::File::findFilesAndDirectories, false))
        left.add (f.getFileName());

    left.sort (false);
    auto expected = others;
    expected.addArray ({ "Corvanel", "Corvanel.old", scratch ('3').getFileName() });
    expected.sort (false);
    // Of the leftovers only the dead host's scratch folder, the one without a lock and the
    // discarded copy are gone. The locked scratch folder and every kept name remain next to the
    // maker folder and its previous copy.
    EXPECT_EQ (left, expected);
    // The kept folder's contents and its lock file are untouched.
    EXPECT_EQ (snapshotOf (scratch ('1')), (FolderSnapshot { { "kept.txt", "kept" }, { ".lock", {} } }));
}
