/*
 * Tests ProductSettings, the per-product XML settings file kept in a maker folder inside a
 * temporary home. The SettingsFile fixture gives each test a ProductSettings bound to one file
 * name, with helpers that write raw text and read keys. The tests cover the document format,
 * folder creation, name matching, change detection through FileStamp and the settings generation,
 * reloads after a forked process writes, and failing file states. SnapSettings adds a built
 * ParamList and mimics processor construction: it applies snap stop specifications, then stores
 * the defaults back, and its tests check the resulting stops and their bounds.
 */
#include "TemporaryHome.h"

#include "params/ProductParameters.h"
#include "params/SettingsFile.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace quelmont::params;

namespace
{
    // The fixture and the forked child both build their settings from this name, so both resolve
    // to the same file.
    const juce::String productFile ("NVQ Quelmont.conf");
}

class SettingsFile : public quelmont::testing::TemporaryHome
{
protected:
    juce::File settingsFile() const     { return makerFile (productFile); }

    // Writes the file directly, bypassing ProductSettings, the way a hand edit or another writer
    // would. A failed ASSERT here only leaves this helper, not the calling test.
    void writeFile (const juce::String& text)
    {
        ASSERT_TRUE (makerFolder().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (text));
    }

    // The "<missing>" seed makes a failed lookup visible, because readSetting leaves the value
    // untouched when the section or key is absent.
    juce::String read (const juce::String& section, const juce::String& key, ProductSettings& s)
    {
        juce::String value ("<missing>");
        s.readSetting (section, key, value);
        return value;
    }

    ProductSettings settings { productFile };
};

TEST_F (SettingsFile, FirstWriteCreatesTheFolderAndACrLfDocument)
{
    juce::String value;
    // With no file on disk, a read returns false and creates nothing.
    EXPECT_FALSE (settings.readSetting ("rendering", "always_highest_quality", value));
    EXPECT_FALSE (settingsFile().exists());   // reading writes nothing

    settings.writeSetting ("rendering", "always_highest_quality", "no");
    settings.writeSetting ("on_load", "AAX_useLegacyPluginID", "0");

    // The expected text has an XML declaration, a blank line, two-space indentation, sections in
    // the order they were first written, and CRLF after every line.
    EXPECT_EQ (settingsFile().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<Corvanel>\r\n"
               "  <rendering always_highest_quality=\"no\"/>\r\n"
               "  <on_load AAX_useLegacyPluginID=\"0\"/>\r\n"
               "</Corvanel>\r\n");
    EXPECT_EQ (settings.getFullPath(), settingsFile().getFullPathName());
}

TEST_F (SettingsFile, FoldersAreCreatedThroughEveryMissingLevelOrNotAtAll)
{
    // fileOnTheWay is a plain file created under base before the attempt. made is both the
    // expected return of createFolder and whether the folder is a directory afterwards.
    struct Case { const char* name; const char* fileOnTheWay; const char* folder; bool made; };

    const Case cases[] = {
        { "existing",           nullptr,      "",                  true },
        { "three levels",       nullptr,      "one/two/three",     true },
        { "under a file",       "plain",      "plain/below",       false },
        { "is a file",          "plain",      "plain",             false },
        { "deeper under file",  "x/plain",    "x/plain/a/b",       false },
    };

    for (const auto& c : cases)
    {
        const auto base = home.getChildFile (juce::String ("case ") + c.name);
        ASSERT_TRUE (base.createDirectory());

        if (c.fileOnTheWay != nullptr)
        {
            ASSERT_TRUE (base.getChildFile (c.fileOnTheWay).create());
        }

        const auto folder = base.getChildFile (c.folder);
        // On failure, createFolder must not replace a plain file anywhere on the path; the check
        // below confirms that the file is still there.
        EXPECT_EQ (createFolder (folder), c.made) << c.name;
        EXPECT_EQ (folder.isDirectory(), c.made) << c.name;

        if (c.fileOnTheWay != nullptr)
        {
            EXPECT_TRUE (base.getChildFile (c.fileOnTheWay).existsAsFile()) << c.name;
        }
    }
}

TEST_F (SettingsFile, SectionsMatchIgnoringCaseAttributesExactly)
{
    // The root and the first section are upper case, and a second, lower-case snap section
    // follows.
    writeFile ("<CORVANEL><SNAP thresholdParam=\"-40,-30\"/><snap ratioParam=\"2\"/></CORVANEL>");

    EXPECT_EQ (read ("snap", "thresholdParam", settings), "-40,-30");
    EXPECT_EQ (read ("snap", "ThresholdParam", settings), "<missing>");
    EXPECT_EQ (read ("snap", "ratioParam", settings), "<missing>");   // only the first section counts

    juce::String value;
    // The overload with two keys, given a mixed-case section, still finds thresholdParam when
    // "other" is absent.
    EXPECT_TRUE (settings.readSetting ("Snap", "other", "thresholdParam", value));
    EXPECT_EQ (value, "-40,-30");
}

TEST_F (SettingsFile, AnEqualValueLeavesTheFileUntouched)
{
    settings.writeSetting ("rendering", "always_highest_quality", "no");
    // Both the file's stamp and the settings generation are recorded, so an unchanged value can be
    // shown to touch neither.
    const auto stamp = FileStamp::of (settingsFile());
    const auto generation = getSettingsGeneration();

    settings.writeSetting ("rendering", "always_highest_quality", "no");
    EXPECT_EQ (FileStamp::of (settingsFile()), stamp);
    EXPECT_EQ (getSettingsGeneration(), generation);

    settings.writeSetting ("rendering", "always_highest_quality", "yes");
    EXPECT_NE (FileStamp::of (settingsFile()), stamp);
    EXPECT_GT (getSettingsGeneration(), generation);
}

TEST_F (SettingsFile, HasSettingsChangedIsTrueOncePerChange)
{
    // This first call clears any change flag left over from setup, so the next call starts from
    // false.
    settings.hasSettingsChanged();
    EXPECT_FALSE (settings.hasSettingsChanged());
    settings.writeSetting ("ui_scale", "scale", "1.25");
    EXPECT_TRUE (settings.hasSettingsChanged());
    EXPECT_FALSE (settings.hasSettingsChanged());
}

TEST_F (SettingsFile, AnotherProcessesWriteIsSeenAtTheNextReloadPoint)
{
    settings.writeSetting ("ui_scale", "scale", "1.0");
    settings.hasSettingsChanged();

    // A child process changes the file with its own settings document.
    const auto pid = ::fork();
    ASSERT_GE (pid, 0);

    // The child drops the settings document it inherited, so its own ProductSettings reads from
    // disk. _exit skips atexit handlers and static destructors, so the child runs none of the test
    // framework's or fixture's teardown.
    if (pid == 0)
    {
        releaseSettingsDocument();
        ProductSettings child (productFile);
        child.writeSetting ("ui_scale", "scale", "1.5");
        child.writeSetting ("refreshRate", "fps", "60");
        ::_exit (0);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    // An exit status of 0 means the child finished its writes before the parent looks at the file.
    ASSERT_EQ (WEXITSTATUS (status), 0);

    // Reads consult the document in memory until a reload point.
    EXPECT_EQ (read ("ui_scale", "scale", settings), "1.0");

    settings.reloadSettingsIfChanged();
    EXPECT_EQ (read ("ui_scale", "scale", settings), "1.5");
    EXPECT_EQ (read ("refreshRate", "fps", settings), "60");
    // A reload that brought in new values counts as a change.
    EXPECT_TRUE (settings.hasSettingsChanged());

    // A write of ours reloads first, so the other process's values survive it.
    settings.writeSetting ("sliderIncrement", "mode", "1");
    // The file now holds both the child's refreshRate and our sliderIncrement, showing that our
    // write merged with the reloaded document.
    const auto root = juce::parseXML (settingsFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("refreshRate")->getStringAttribute ("fps"), "60");
}

TEST_F (SettingsFile, ChangeInTheSameSecondIsSeen)
{
    settings.writeSetting ("ui_scale", "scale", "1.0");
    // The replaced file is given back the old modification time. The reload below must still see
    // the change, so detection cannot rest on that time alone.
    const auto time = settingsFile().getLastModificationTime();

    // Another writer replaces the file and leaves it with the very same time.
    auto other = juce::parseXML (settingsFile());
    other->getChildByName ("ui_scale")->setAttribute ("scale", "1.25");
    ASSERT_TRUE (writeXmlFileAtomically (*other, settingsFile()));
    ASSERT_TRUE (settingsFile().setLastModificationTime (time));

    settings.reloadSettingsIfChanged();
    EXPECT_EQ (read ("ui_scale", "scale", settings), "1.25");
}

TEST_F (SettingsFile, AWriteGivesTheStampOfTheFileItPutInPlace)
{
    ASSERT_TRUE (makerFolder().createDirectory());
    juce::XmlElement root ("Corvanel");
    FileStamp first, second;

    // The optional third argument receives the stamp of the file just written, and it must equal a
    // fresh FileStamp::of, so a caller can remember exactly the file it put in place.
    ASSERT_TRUE (writeXmlFileAtomically (root, settingsFile(), &first));
    EXPECT_EQ (first, FileStamp::of (settingsFile()));

    // Same size, same second: the new file still has a stamp of its own.
    ASSERT_TRUE (writeXmlFileAtomically (root, settingsFile(), &second));
    EXPECT_EQ (second, FileStamp::of (settingsFile()));
    EXPECT_NE (second, first);
}

TEST_F (SettingsFile, UnparsableFileGivesDefaultsAndIsNeverOverwritten)
{
    // Truncated XML that cannot be parsed.
    const juce::String broken ("<Corvanel><presets><preset _Name_=\"mine\"");
    writeFile (broken);

    EXPECT_EQ (read ("rendering", "always_highest_quality", settings), "<missing>");
    // The write reports failure and leaves the broken text as it was.
    EXPECT_FALSE (settings.writeSetting ("rendering", "always_highest_quality", "no"));
    EXPECT_EQ (settingsFile().loadFileAsString(), broken);

    // Once the file is mended, the next write point picks it up.
    writeFile ("<Corvanel><rendering always_highest_quality=\"yes\"/></Corvanel>");
    // This write is a reload point, so the mended file's value becomes visible and the new key is
    // merged into it.
    EXPECT_TRUE (settings.writeSetting ("ui_scale", "scale", "1.5"));
    EXPECT_EQ (read ("rendering", "always_highest_quality", settings), "yes");
    EXPECT_EQ (read ("ui_scale", "scale", settings), "1.5");
}

TEST_F (SettingsFile, FailedWriteSaysWhyAndLeavesTheDocumentAsTheFileIs)
{
    // breakIt puts the disk into a failing state, and reason is a fragment the error message must
    // contain.
    struct Case { const char* name; std::function<void()> breakIt; const char* reason; };

    const Case cases[] = {
        { "unreadable file", [this] { writeFile ("<Corvanel><ui_scale"); }, "cannot be read, so it is not overwritten" },
        { "file is a folder", [this] { ASSERT_TRUE (settingsFile().createDirectory()); }, "could not be written" },
        { "folder is a file", [this] { ASSERT_TRUE (makerFolder().getParentDirectory().createDirectory());
                                       ASSERT_TRUE (makerFolder().create()); },
          "cannot be created or written to" },
    };

    for (const auto& c : cases)
    {
        // Each case starts with no document in memory and no .config tree under home, so one
        // case's breakage does not carry into the next.
        releaseSettingsDocument();
        home.getChildFile (".config").deleteRecursively();
        c.breakIt();

        // Asked again, it is written again: the first attempt left nothing in the document.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const auto result = settings.writeSetting ("ui_scale", "scale", "1.5");
            EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << c.name << ": " << result.getErrorMessage();
            EXPECT_EQ (read ("ui_scale", "scale", settings), "<missing>") << c.name;
        }
    }
}

TEST_F (SettingsFile, ForeignRootKeepsItsContentsWhenWritten)
{
    // The root is not Corvanel. The write keeps that root and its children and adds ui_scale
    // beside them.
    writeFile ("<Other><keep value=\"1\"/></Other>");
    settings.writeSetting ("ui_scale", "scale", "1.25");

    const auto root = juce::parseXML (settingsFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("keep")->getStringAttribute ("value"), "1");
    EXPECT_EQ (root->getChildByName ("ui_scale")->getStringAttribute ("scale"), "1.25");
}

TEST_F (SettingsFile, UncreatableMakerFolderFailsQuietly)
{
    // A plain file stands where the maker folder belongs: reads give the seed value, the write
    // fails, and the file's text is kept.
    ASSERT_TRUE (makerFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (makerFolder().replaceWithText ("not a folder"));

    EXPECT_EQ (read ("ui_scale", "scale", settings), "<missing>");
    EXPECT_FALSE (settings.writeSetting ("ui_scale", "scale", "1.5"));
    EXPECT_EQ (makerFolder().loadFileAsString(), "not a folder");
}

//==============================================================================
class SnapSettings : public SettingsFile
{
protected:
    void SetUp() override
    {
        SettingsFile::SetUp();
        // Fills the list with productParameterCount parameters after the base fixture has set up
        // the home.
        buildProductParameters (list);
    }

    /** What the processor does at construction: stops from the file or the defaults,
        then the missing ones written back. */
    void applyAndStore()
    {
        // Each parameter takes its stops from the stored snap text, or from the default
        // specification for its index when there is none.
        for (int i = 0; i < list.size(); ++i)
            settings.applySnapSetting (list.getAt (i), getDefaultStopSpecification (i));

        settings.storeDefaultSnapSettings (list);
    }

    ParamList list { productParameterCount };
};

TEST_F (SnapSettings, CleanMachineStoresEveryParameterWithStops)
{
    applyAndStore();

    const auto root = juce::parseXML (settingsFile());
    ASSERT_NE (root, nullptr);
    auto* snap = root->getChildByName ("snap");
    ASSERT_NE (snap, nullptr);

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& p = list.getAt (i);
        // Only parameters that ended up with stops get an attribute, and its text is the
        // parameter's own increments text.
        EXPECT_EQ (snap->hasAttribute (p.getID()), ! p.getStops().empty()) << p.getID();
        if (! p.getStops().empty())
        {
            EXPECT_EQ (snap->getStringAttribute (p.getID()), p.getIncrementsText()) << p.getID();
        }
    }

    // A second construction takes its stops from the stored texts and writes nothing.
    const auto stamp = FileStamp::of (settingsFile());
    ParamList again (productParameterCount);
    buildProductParameters (again);
    for (int i = 0; i < again.size(); ++i)
    {
        settings.applySnapSetting (again.getAt (i), getDefaultStopSpecification (i));
        EXPECT_EQ (again.getAt (i).getStops().empty(), list.getAt (i).getStops().empty()) << i;
    }
    settings.storeDefaultSnapSettings (again);
    EXPECT_EQ (FileStamp::of (settingsFile()), stamp);
}

TEST_F (SnapSettings, HandEditedListGainsTheRangeEnds)
{
    writeFile ("<Corvanel><snap thresholdParam=\"-40,-30,-20\"/></Corvanel>");
    applyAndStore();

    // The three listed stops gain the range ends, -50 and 0, giving five. The stored text stays as
    // the user wrote it.
    const std::vector<double> expected { -50.0, -40.0, -30.0, -20.0, 0.0 };
    EXPECT_EQ (list.getAt (thresholdIndex).getStops(), expected);
    EXPECT_EQ (read ("snap", "thresholdParam", settings), "-40,-30,-20");   // kept as the user wrote it
}

TEST_F (SnapSettings, HostileSpecificationsStayBoundedAndFinite)
{
    // Includes a range with a tiny step, a list of non-finite and overflowing numbers, a range
    // with a negative step, and a list of 20000 items ending in a comma.
    writeFile ("<Corvanel><snap thresholdParam=\":-50:0:0.0000000001\" ratioParam=\"nan,inf,1e999,-inf,3\""
               " attackParam=\":5:1:-1\" releasePeakParam=\"" + juce::String::repeatedString ("7,", 20000) + "\"/></Corvanel>");
    applyAndStore();

    // Range forms stay within the division cap; a list gives at most one stop per
    // item plus the two ends.
    const std::pair<int, size_t> limits[] { { thresholdIndex, (size_t) Parameter::maxStopDivisions + 1 },
                                            { ratioIndex, 7 }, { attackIndex, (size_t) Parameter::maxStopDivisions + 1 },
                                            { releasePeakIndex, 20002 } };

    for (auto [index, limit] : limits)
    {
        const auto& stops = list.getAt (index).getStops();
        EXPECT_LE (stops.size(), limit) << index;
        for (auto s : stops)
            EXPECT_TRUE (std::isfinite (s)) << index;
    }
}

