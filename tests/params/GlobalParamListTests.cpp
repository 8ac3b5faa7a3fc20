/*
 * These tests drive GlobalParamList against a global.conf inside a temporary home folder. They
 * write or inspect the file directly and read values back through getAt. The clock handed to the
 * list returns the fixture's now, so a test moves time by raising it before calling pollFile.
 * Several tests open a second list on the same file and save it, to show how saves from two lists
 * merge and how a poll picks up another list's changes.
 */
#include "TemporaryHome.h"

#include "params/GlobalParamList.h"

using namespace quelmont::params;

namespace
{
    // The exact text expected on a clean machine, with CRLF line ends and every known setting at
    // its default.
    const char* defaultGlobalConf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<Corvanel>\r\n"
        "  <sliderMode>velocity</sliderMode>\r\n"
        "  <mouseSensitivity>100</mouseSensitivity>\r\n"
        "  <useOpenGL>no</useOpenGL>\r\n"
        "  <checkForUpdate>no</checkForUpdate>\r\n"
        "  <showUpdateNotifications>no</showUpdateNotifications>\r\n"
        "  <cacheAnalyzedAudioFiles>no</cacheAnalyzedAudioFiles>\r\n"
        "</Corvanel>\r\n";
}

class GlobalConf : public quelmont::testing::TemporaryHome
{
protected:
    // Writes the file into the maker folder, as another program would, before the list reads it.
    void writeFile (const juce::String& text)
    {
        ASSERT_TRUE (makerFolder().createDirectory());
        ASSERT_TRUE (makerFile ("global.conf").replaceWithText (text));
    }

    juce::String fileText() const     { return makerFile ("global.conf").loadFileAsString(); }

    double now = 100000.0;
    // The list reads time only through this lambda, so each increment of now stands for elapsed
    // milliseconds.
    GlobalParamList list { [this] { return now; } };
};

TEST_F (GlobalConf, CleanMachineGetsTheDefaultDocument)
{
    ASSERT_FALSE (makerFolder().exists());
    // With no folder yet, setFileName creates the folder and writes the default document.
    list.setFileName ("global.conf");

    EXPECT_TRUE (makerFolder().isDirectory());
    EXPECT_EQ (fileText(), juce::String (defaultGlobalConf));
    EXPECT_EQ (list.getAt (GlobalParamList::mouseSensitivity).getIntValue(), 100);
}

TEST_F (GlobalConf, ReadsChoiceNamesIgnoringCaseAndKeepsValuesThatDoNotParse)
{
    writeFile ("<corvanel><SLIDERMODE>LINEAR</SLIDERMODE><mouseSensitivity>fast</mouseSensitivity>"
               "<checkForUpdate>yes</checkForUpdate><useOpenGL>nan</useOpenGL></corvanel>");
    list.setFileName ("global.conf");

    // "LINEAR" matches choice 1 ignoring case. "fast" does not parse, so mouseSensitivity keeps
    // its default of 100, and "nan" likewise leaves useOpenGL at 0.
    EXPECT_EQ (list.getAt (GlobalParamList::sliderMode).getIntValue(), 1);
    EXPECT_EQ (list.getAt (GlobalParamList::mouseSensitivity).getIntValue(), 100);
    EXPECT_EQ (list.getAt (GlobalParamList::checkForUpdate).getIntValue(), 1);
    EXPECT_EQ (list.getAt (GlobalParamList::useOpenGL).getIntValue(), 0);
    // Values taken from the file are marked as changed.
    EXPECT_TRUE (list.getAt (GlobalParamList::sliderMode).hasChangeFlags (0xffff));
}

TEST_F (GlobalConf, SavingKeepsElementsOfOtherPlugIns)
{
    writeFile ("<?xml version=\"1.0\"?><Corvanel><otherPlugin colour=\"red\">keep me</otherPlugin>"
               "<mouseSensitivity>150</mouseSensitivity></Corvanel>");
    list.setFileName ("global.conf");
    EXPECT_EQ (list.getAt (GlobalParamList::mouseSensitivity).getIntValue(), 150);

    list.getAt (GlobalParamList::mouseSensitivity).setValue (42.0, true);
    ASSERT_TRUE (list.save());

    const auto root = juce::parseXML (makerFile ("global.conf"));
    ASSERT_NE (root, nullptr);
    auto* other = root->getChildByName ("otherPlugin");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getAllSubText(), "keep me");
    EXPECT_EQ (other->getStringAttribute ("colour"), "red");
    EXPECT_EQ (root->getChildByName ("mouseSensitivity")->getAllSubText(), "42");
    // Seven children: the six known settings, with the missing ones added, plus the foreign
    // element.
    EXPECT_EQ (root->getNumChildElements(), 7);
}

TEST_F (GlobalConf, ASaveWritesOnlyWhatThisListChangedAndTakesOverTheRest)
{
    list.setFileName ("global.conf");
    // The second list uses its default clock; it stands for another instance on the same file.
    GlobalParamList other;
    other.setFileName ("global.conf");

    other.getAt (GlobalParamList::sliderMode).setValue (1.0, true);
    other.getAt (GlobalParamList::mouseSensitivity).setValue (30.0, true);
    ASSERT_TRUE (other.save());

    // Not polled since: this list still holds the older values of both.
    list.getAt (GlobalParamList::checkForUpdate).setValue (1.0, true);
    list.getAt (GlobalParamList::mouseSensitivity).setValue (150.0, true);
    ASSERT_TRUE (list.save());

    const auto root = juce::parseXML (makerFile ("global.conf"));
    ASSERT_NE (root, nullptr);
    // This list never changed sliderMode, so the value the other list saved stays and is taken
    // over (checked below).
    EXPECT_EQ (root->getChildByName ("sliderMode")->getAllSubText(), "linear");
    EXPECT_EQ (root->getChildByName ("checkForUpdate")->getAllSubText(), "yes");
    // Both lists changed mouseSensitivity; the value of the list that saved last ends up in the
    // file.
    EXPECT_EQ (root->getChildByName ("mouseSensitivity")->getAllSubText(), "150");   // the later change wins
    EXPECT_EQ (list.getAt (GlobalParamList::sliderMode).getIntValue(), 1);

    // The other list's next save keeps what this one wrote.
    other.getAt (GlobalParamList::useOpenGL).setValue (1.0, true);
    ASSERT_TRUE (other.save());
    const auto after = juce::parseXML (makerFile ("global.conf"));
    EXPECT_EQ (after->getChildByName ("checkForUpdate")->getAllSubText(), "yes");
    EXPECT_EQ (after->getChildByName ("mouseSensitivity")->getAllSubText(), "150");
    EXPECT_EQ (after->getChildByName ("useOpenGL")->getAllSubText(), "yes");
}

struct UnreadableCase { const char* name; const char* contents; };

class GlobalConfUnreadable : public GlobalConf, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P (GlobalConfUnreadable, IsIgnoredWhenReadAndBackedUpBeforeItIsReplaced)
{
    writeFile (GetParam().contents);
    list.setFileName ("global.conf");
    EXPECT_EQ (list.getAt (GlobalParamList::mouseSensitivity).getIntValue(), 100);
    // The unreadable file is left untouched while the list falls back to defaults.
    EXPECT_EQ (fileText(), juce::String (GetParam().contents));   // reading changes nothing

    ASSERT_TRUE (list.save());
    // On save, both garbage and a foreign root element are copied to global.conf.bak before the
    // default document replaces them.
    EXPECT_EQ (makerFile ("global.conf.bak").loadFileAsString(), juce::String (GetParam().contents));
    EXPECT_EQ (fileText(), juce::String (defaultGlobalConf));
}

INSTANTIATE_TEST_SUITE_P (Files, GlobalConfUnreadable, ::testing::Values (
    UnreadableCase { "garbage", "this is <not xml" },
    UnreadableCase { "foreignRoot", "<Settings><sliderMode>linear</sliderMode></Settings>" }),
    [] (const ::testing::TestParamInfo<UnreadableCase>& c) { return std::string (c.param.name); });

TEST_F (GlobalConf, PollsAtMostOnceASecond)
{
    list.setFileName ("global.conf");

    auto other = std::make_unique<GlobalParamList>();
    other->setFileName ("global.conf");
    other->getAt (GlobalParamList::sliderMode).setValue (1.0, true);
    ASSERT_TRUE (other->save());

    // Trace: the first poll reads at once; after 500 and then 999 ms the file is not read again,
    // and only at exactly 1000 ms does the new value 7 show.
    list.pollFile();   // the first poll looks at the file
    EXPECT_EQ (list.getAt (GlobalParamList::sliderMode).getIntValue(), 1);

    other->getAt (GlobalParamList::mouseSensitivity).setValue (7.0, true);
    ASSERT_TRUE (other->save());

    now += 500.0;
    list.pollFile();
    EXPECT_EQ (list.getAt (GlobalParamList::mouseSensitivity).getIntValue(), 100);

    now += 499.0;
    list.pollFile();
    EXPECT_EQ (list.getAt (GlobalParamList::mouseSensitivity).getIntValue(), 100);

    now += 1.0;
    list.pollFile();
    EXPECT_EQ (list.getAt (GlobalParamList::mouseSensitivity).getIntValue(), 7);
}

TEST_F (GlobalConf, ChangeWithinTheSameSecondIsSeen)
{
    list.setFileName ("global.conf");
    const auto file = makerFile ("global.conf");
    const auto before = file.getLastModificationTime();

    auto other = std::make_unique<GlobalParamList>();
    other->setFileName ("global.conf");
    other->getAt (GlobalParamList::checkForUpdate).setValue (1.0, true);
    ASSERT_TRUE (other->save());
    // The modification time is put back to its old value, yet the poll a second later still sees
    // the change.
    ASSERT_TRUE (file.setLastModificationTime (before));

    now += 1000.0;
    list.pollFile();
    EXPECT_EQ (list.getAt (GlobalParamList::checkForUpdate).getIntValue(), 1);
}

TEST_F (GlobalConf, UncreatableMakerFolderLeavesDefaultsAndWritesNothing)
{
    ASSERT_TRUE (makerFolder().getParentDirectory().createDirectory());
    // A plain file at the folder's path stops the folder from being made, so save fails and the
    // defaults stay.
    ASSERT_TRUE (makerFolder().replaceWithText ("a file where the folder should be"));

    list.setFileName ("global.conf");
    EXPECT_FALSE (list.save());
    EXPECT_EQ (list.getAt (GlobalParamList::mouseSensitivity).getIntValue(), 100);
    EXPECT_TRUE (makerFolder().existsAsFile());
}
