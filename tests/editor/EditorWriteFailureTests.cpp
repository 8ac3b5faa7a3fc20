// Preset and settings writes through the editor that cannot reach the settings files:
// the user is told what did not happen and why, the bank and the settings page show
// what the files hold, and the same write goes through once the files can be written.

#include "EditorTestSupport.h"
#include "../overlays/LocalDataTestSupport.h"

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

using namespace quelmont::testing;
using quelmont::SettingsOverlay;
namespace q = quelmont;
namespace qp = quelmont::params;

namespace
{
    /** How a write is kept from its file. Tests run as root, where permission bits
        stop nothing. */
    enum class Failure
    {
        unreadableFile,      // the written file holds no settings document
        fileIsFolder,        // a folder stands where the written file goes
        makerFolderIsFile,   // a file stands where the maker folder goes
        lockHeld             // another opening of ".lock" holds it, as another process would
    };

    // Gives the phrase each kind of failure's warning must contain. The test checks it with
    // contains, so the rest of the message may be worded freely.
    const char* reasonFor (Failure f)
    {
        switch (f)
        {
            case Failure::unreadableFile:       return "cannot be read, so it is not overwritten";
            case Failure::fileIsFolder:         return "could not be written: the disk may be full or the folder read-only";
            case Failure::makerFolderIsFile:    return "cannot be created or written to";
            case Failure::lockHeld:             return "Another program is using the settings folder";
        }

        // Reached only for a value outside the four enumerators.
        return "";
    }

    // Both settings files sit in the maker folder. presetsInFile reads user presets from
    // productFile.
    const char* const productFile = "NVQ Quelmont.conf";
    const char* const globalFile = "global.conf";

    // Declared ahead so WriteCase's callbacks can take the fixture by reference.
    class FailedWrites;

    /** One write the user makes through the editor, and what of it shows. */
    struct WriteCase
    {
        // Also the test's name, since the suite's name generator returns it, so it must stay a
        // valid gtest name with no spaces.
        const char* name;
        const char* file;           // the file the write goes to
        // How breakWrites keeps the write from the file. reasonFor gives the phrase the warning
        // must contain for it.
        Failure failure;
        // arrange runs before the files are broken, so anything it stores reaches the disk. act
        // runs twice: once while the write fails and once after mend.
        std::function<void (FailedWrites&)> arrange, act;
        /** What the editor, the page and the processor show of the change. */
        std::function<juce::String (FailedWrites&)> shown;
        // The warning's title is compared whole, while told is checked only as the start of the
        // text.
        const char* title;
        const char* told;           // what did not happen, as the message says it
    };

    // Lets gtest print a case by its name rather than its bytes.
    void PrintTo (const WriteCase& c, std::ostream* os)    { *os << c.name; }

    // Breaks one settings file at a time, records the warnings of the editor and of its settings
    // page, and puts the files back afterwards.
    class FailedWrites : public EditorFixture,
                         public ::testing::WithParamInterface<WriteCase>
    {
    public:
        using EditorFixture::manager;
        using EditorFixture::processor;
        using EditorFixture::runMessages;
        using EditorFixture::setting;
        using EditorFixture::state;

        // mend runs before the base TearDown, so the home folder is back as it was even when a
        // test stops early. After a test's own mend it does nothing.
        void TearDown() override
        {
            mend();
            EditorFixture::TearDown();
        }

        TestEditor& ed()    { return *editor; }

        /** The settings page as the editor opens it, with dialogs that record. */
        SettingsOverlay& openSettingsPage()
        {
            using Global = qp::GlobalParamList;
            auto& global = processor->getGlobalSettings();
            // The page takes ownership of its dialogs, so the raw pointer is kept first for
            // messages() to read.
            auto recording = std::make_unique<RecordingDialogs>();
            pageDialogs = recording.get();
            auto page = std::make_unique<SettingsOverlay> ("SETTINGS", (int) juce::AudioProcessor::wrapperType_VST3,
                                                           state(), ed(), std::move (recording));
            // Seeds the page with what the processor and settings hold now, so its values start
            // from what the files hold.
            page->setValues (global.getIntValue (Global::sliderMode), global.getIntValue (Global::mouseSensitivity),
                             setting ("sliderIncrement", "mode").getIntValue(),
                             global.getIntValue (Global::checkForUpdate) != 0, ed().getUiScale(), 184, 44100.0,
                             processor->isAlwaysHighestQuality());
            // The editor now owns the page, and page() finds it again through the dialog overlay.
            ed().openOverlayDialog (std::move (page));
            return this->page();
        }

        // A reference dynamic_cast throws std::bad_cast if another kind of overlay is open, which
        // fails the test.
        SettingsOverlay& page()     { return dynamic_cast<SettingsOverlay&> (*ed().getDialogOverlay()); }

        template <typename Overlay>
        Overlay& dialog()           { return dynamic_cast<Overlay&> (*ed().getDialogOverlay()); }

        void choose (int menuResult)
        {
            // The same static handler the preset menu calls. Running queued messages afterwards
            // lets the dialog it opens, or the write it starts, happen before the test looks.
            q::CorvanelEditor::onPresetMenuResult (menuResult, &ed());
            runMessages (20);
        }

        static void click (juce::Button& b)
        {
            // triggerClick delivers the click asynchronously in JUCE, so messages are run before
            // anything is checked.
            b.triggerClick();
            runMessages (60);
        }

        static void type (juce::TextEditor& field, const juce::String& text)
        {
            // true sends the change notification, so the dialog reacts as it would to typing.
            field.setText (text, true);
            runMessages (30);
        }

        /** The user presets the bank holds, by their number in the file, and those the
            file holds, with their names. */
        std::map<int, juce::String> presetsInBank()
        {
            auto& pm = manager();
            std::map<int, juce::String> presets;

            // Only slots past the factory presets are user slots. Empty slots are skipped, and
            // each preset is keyed by its number in the file so the map compares with
            // presetsInFile.
            for (int slot = pm.getFactoryPresetCount(); slot < pm.getNumPresets(); ++slot)
                if (pm.workingBank[(size_t) slot].inUse)
                    presets[pm.presetNumber (slot)] = pm.workingBank[(size_t) slot].name;

            return presets;
        }

        // Reads the product file as stored. A missing or unparsable file gives an empty map, and
        // numbers below 1000 or entries marked _Deleted_ are left out.
        std::map<int, juce::String> presetsInFile() const
        {
            std::map<int, juce::String> presets;
            const auto root = juce::parseXML (makerFolder().getChildFile (productFile));

            if (auto* list = root != nullptr ? root->getChildByName ("presets") : nullptr)
                for (auto* p : list->getChildWithTagNameIterator ("preset"))
                    if (p->getIntAttribute ("_No_") >= 1000 && ! p->getBoolAttribute ("_Deleted_"))
                        presets[p->getIntAttribute ("_No_")] = p->getStringAttribute ("_Name_");

            return presets;
        }

        /** The bank's user presets, its default's ratio, the current preset and whether
            it differs from its stored state. */
        juce::String bank()
        {
            juce::String text;

            for (auto& [number, name] : presetsInBank())
                text << number << " " << name << ", ";

            // Slot 0 of the working bank is read as the default preset. The whole string goes into
            // one comparison, so any change to it shows.
            return text + "default ratio " + juce::String (manager().workingBank[0].valueAt (qp::ratioIndex))
                   + ", current " + state().getCurrentPresetName() + (state().isPresetModified() ? " (modified)" : "");
        }

        // The folder both settings files live in, under the fixture's home.
        juce::File makerFolder() const      { return home.getChildFile (".config/Corvanel"); }

        //==============================================================================
        void breakWrites (Failure f, const juce::String& fileName)
        {
            // Set before any step can stop this helper, so mend still undoes whatever was done.
            failure = f;
            const auto file = makerFolder().getChildFile (fileName);

            switch (f)
            {
                case Failure::unreadableFile:
                    // The old text is kept for mend. The file stays where it is but no longer
                    // parses as a settings document.
                    keptFile = file.loadFileAsString();
                    ASSERT_TRUE (file.replaceWithText ("not a settings document"));
                    break;

                case Failure::fileIsFolder:
                    // Kept, then a folder takes the file's path, so opening it for writing fails.
                    keptFile = file.loadFileAsString();
                    ASSERT_TRUE (file.deleteFile());
                    ASSERT_TRUE (file.createDirectory());
                    break;

                case Failure::makerFolderIsFile:
                    // The whole folder is moved aside within home and a plain file takes its name,
                    // so nothing can be created below it.
                    ASSERT_TRUE (makerFolder().moveFileTo (keptFolder()));
                    ASSERT_TRUE (makerFolder().replaceWithText ("not a folder"));
                    break;

                case Failure::lockHeld:
                    // O_CLOEXEC keeps the descriptor out of any child process.
                    lockHolder = ::open (makerFolder().getChildFile (".lock").getFullPathName().toRawUTF8(),
                                         O_RDWR | O_CREAT | O_CLOEXEC, 0644);
                    ASSERT_GE (lockHolder, 0);
                    // LOCK_NB makes flock return at once with an error instead of waiting if the
                    // lock is already taken.
                    ASSERT_EQ (::flock (lockHolder, LOCK_EX | LOCK_NB), 0);
                    break;
            }

            // Recorded for every kind, but mend uses it only for the unreadable file and the file
            // that became a folder.
            brokenFile = file;
        }

        void mend()
        {
            // Returns if nothing is broken or it was already mended, so both the test and TearDown
            // can call it.
            if (! failure.has_value())
                return;

            switch (*failure)
            {
                case Failure::unreadableFile:
                    ASSERT_TRUE (brokenFile.replaceWithText (keptFile));
                    break;

                case Failure::fileIsFolder:
                    // Removes the directory itself, then the kept text is written back to the same
                    // path.
                    ASSERT_TRUE (brokenFile.deleteRecursively());
                    ASSERT_TRUE (brokenFile.replaceWithText (keptFile));
                    break;

                case Failure::makerFolderIsFile:
                    // The placeholder file must go before the kept folder can move back under its
                    // name.
                    ASSERT_TRUE (makerFolder().deleteFile());
                    ASSERT_TRUE (keptFolder().moveFileTo (makerFolder()));
                    break;

                case Failure::lockHeld:
                    ::close (lockHolder);
                    break;
            }

            failure.reset();
        }

        /** Every file of HOME but the settings file that the write does not go to: the
            editor's frames write the product settings on their own. */
        FolderSnapshot filesBesidesTheOtherSettingsFile (const juce::String& written) const
        {
            // Paths are relative to home, as the erase below needs: writing global.conf leaves out
            // .config/Corvanel/NVQ Quelmont.conf, and the other way round.
            auto files = snapshotOf (home);
            const auto other = juce::String (".config/Corvanel/") + (written == productFile ? globalFile : productFile);
            files.erase (other);
            return files;
        }

        std::vector<RecordingDialogs::Message> messages() const
        {
            // The editor's messages come first, then the page's. pageDialogs stays null until
            // openSettingsPage runs.
            auto all = editorDialogs->messages;

            if (pageDialogs != nullptr)
                all.insert (all.end(), pageDialogs->messages.begin(), pageDialogs->messages.end());

            return all;
        }

        // Non-owning: the editor and the page own the recorders. The test sets these before any
        // message can come.
        RecordingDialogs* editorDialogs = nullptr;
        RecordingDialogs* pageDialogs = nullptr;

    private:
        // Where makerFolderIsFile parks the real folder, inside home like everything else the test
        // touches.
        juce::File keptFolder() const       { return home.getChildFile ("kept maker folder"); }

        // Empty when nothing is broken; otherwise the kind mend has to undo.
        std::optional<Failure> failure;
        juce::File brokenFile;
        juce::String keptFile;
        // -1 until lockHeld opens .lock.
        int lockHolder = -1;
    };

    //==============================================================================
    void createPreset (FailedWrites& f)
    {
        // dialog<> below fails the test if result 2 opened any other overlay than the create
        // dialog.
        f.choose (2);
        auto& create = f.dialog<q::AddUserPresetOverlay>();
        f.type (create.nameEditor, "Late Night");
        f.click (create.mainButton);
    }

    void storeMineAndEditIt (FailedWrites& f)
    {
        // Stores a user preset named Mine, then moves threshold so the current preset is modified
        // before the act.
        ASSERT_TRUE (f.state().storeUserPreset (f.state().findFreeUserSlotLocked(), "Mine"));
        f.processor->setParameterFromEditor (qp::thresholdIndex, 0.2f);
    }

    void overwriteAsYours (FailedWrites& f)
    {
        // Result 3 is expected to open the overwrite dialog, and the new name Yours also renames
        // the preset.
        f.choose (3);
        auto& overwrite = f.dialog<q::OverwriteUserPresetOverlay>();
        f.type (overwrite.nameEditor, "Yours");
        f.click (overwrite.mainButton);
    }

    void storeDefault (FailedWrites& f)
    {
        // Ratio 0.8 is stored as the default, then threshold moves so the current state differs
        // from what was stored.
        f.processor->setParameterFromEditor (qp::ratioIndex, 0.8f);
        ASSERT_TRUE (f.state().storeAsDefault());
        f.processor->setParameterFromEditor (qp::thresholdIndex, 0.3f);
    }

    juce::String presetsAndValues (FailedWrites& f)
    {
        // Adds threshold, ratio and the undo text, so a failed write that still changed values or
        // history shows up in the comparison.
        return f.bank() + ", threshold " + juce::String (f.state().getValue (qp::thresholdIndex))
               + ", ratio " + juce::String (f.state().getValue (qp::ratioIndex))
               + ", undo " + f.state().getUndoText();
    }

    juce::String global (FailedWrites& f, int index)
    {
        // The current value of a global setting, as text.
        return f.processor->getGlobalSettings().getAt (index).getTextForValue (f.processor->getGlobalSettings().getValue (index));
    }

    // Used by cases whose act needs nothing set up first.
    const auto noArrangement = [] (FailedWrites&) {};
    const auto openPage = [] (FailedWrites& f) { f.openSettingsPage(); };
    const auto onOff = [] (bool on) { return juce::String (on ? "on" : "off"); };
}

//==============================================================================
TEST_P (FailedWrites, SayWhatDidNotHappenAndWhyShowWhatTheFilesHoldAndGoThroughLater)
{
    const auto& c = GetParam();
    auto& editorUnderTest = openEditor();
    auto recording = std::make_unique<RecordingDialogs>();
    editorDialogs = recording.get();
    editorUnderTest.setUserDialogs (std::move (recording));
    // Runs while the files still work, so whatever it stores is on disk before anything breaks.
    c.arrange (*this);

    breakWrites (c.failure, c.file);
    // Taken after breaking and before the act, so only the act's own effect is compared.
    const auto shownBefore = c.shown (*this);
    const auto filesBefore = filesBesidesTheOtherSettingsFile (c.file);
    c.act (*this);

    // Exactly one warning: a failure told twice, or not at all, stops the test here.
    ASSERT_EQ (messages().size(), 1u);
    const auto message = messages()[0];
    EXPECT_EQ (message.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (message.title, c.title);
    EXPECT_TRUE (message.text.startsWith (c.told)) << message.text;
    EXPECT_TRUE (message.text.contains (reasonFor (c.failure))) << message.text;
    // A failed write leaves everything shown as it was.
    EXPECT_EQ (c.shown (*this), shownBefore);
    // No file changes on disk either, apart from the other settings file, which frames may write
    // on their own.
    EXPECT_TRUE (filesBesidesTheOtherSettingsFile (c.file) == filesBefore);

    // With the file back, the bank must match what the file holds.
    mend();
    EXPECT_EQ (presetsInBank(), presetsInFile());

    // The same act again now goes through: no new message, and what is shown moves away from the
    // earlier state.
    c.act (*this);
    EXPECT_EQ (messages().size(), 1u);
    EXPECT_NE (c.shown (*this), shownBefore);
    EXPECT_EQ (presetsInBank(), presetsInFile());
}

// Cases from sliderMode on write global.conf, the rest the product file. Each test's name is its
// case's name.
INSTANTIATE_TEST_SUITE_P (Writes, FailedWrites, ::testing::Values (
    WriteCase { "createUserPreset", productFile, Failure::unreadableFile, noArrangement, createPreset, presetsAndValues,
                "Preset not saved", "The preset \"Late Night\" was not created: it could not be saved." },
    WriteCase { "createUserPresetWithoutMakerFolder", productFile, Failure::makerFolderIsFile, noArrangement, createPreset,
                presetsAndValues, "Preset not saved", "The preset \"Late Night\" was not created" },
    WriteCase { "overwriteAndRenameUserPreset", productFile, Failure::lockHeld, storeMineAndEditIt, overwriteAsYours,
                presetsAndValues, "Preset not saved", "The preset \"Mine\" was not overwritten or renamed: it could not be saved." },
    WriteCase { "deleteUserPreset", productFile, Failure::unreadableFile, storeMineAndEditIt,
                [] (FailedWrites& f) { f.choose (4); f.click (f.dialog<q::DeleteUserPresetOverlay>().confirmButton); },
                presetsAndValues, "Preset not deleted", "The preset \"Mine\" was not deleted: the change could not be saved." },
    WriteCase { "revertDefaultPreset", productFile, Failure::lockHeld, storeDefault,
                [] (FailedWrites& f) { f.choose (9); f.click (f.dialog<q::RevertDefaultPresetOverlay>().confirmButton); },
                presetsAndValues, "Default preset not reverted", "The default preset was not reverted to its factory settings" },
    WriteCase { "storeAsDefault", productFile, Failure::fileIsFolder,
                [] (FailedWrites& f) { f.processor->setParameterFromEditor (qp::ratioIndex, 0.8f); },
                [] (FailedWrites& f) { f.choose (8); f.click (f.dialog<q::OverwriteDefaultPresetOverlay>().confirmButton); },
                presetsAndValues, "Default preset not saved", "The current settings were not stored as the default preset" },
    WriteCase { "framerate", productFile, Failure::unreadableFile, openPage,
                [] (FailedWrites& f) { f.page().framerateSlider.setValue (50.0, juce::sendNotificationSync); f.runMessages (30); },
                [] (FailedWrites& f)
                {
                    // Both the page's value and the editor's frame interval are shown, so the
                    // failed change may reach neither.
                    return juce::String (f.page().getFramerate()) + " fps, every " + juce::String (f.ed().getFrameInterval()) + " ms";
                },
                "Setting not saved", "The frame rate was not changed: the setting could not be saved." },
    WriteCase { "interfaceScale", productFile, Failure::makerFolderIsFile, openPage,
                [] (FailedWrites& f) { f.click (f.page().scale125Button); },
                [] (FailedWrites& f) { return juce::String (f.ed().getUiScale()) + " on the page " + juce::String (f.page().getScale()); },
                "Setting not saved", "The interface scale was not changed: the setting could not be saved." },
    WriteCase { "interfaceScaleFromTheMenu", productFile, Failure::unreadableFile, noArrangement,
                [] (FailedWrites& f) { f.choose (22); },
                [] (FailedWrites& f) { return juce::String (f.ed().getUiScale()); },
                "Setting not saved", "The interface scale was not changed" },
    WriteCase { "mouseButtons", productFile, Failure::fileIsFolder, openPage,
                [] (FailedWrites& f) { f.click (f.page().mouseToggle); },
                [] (FailedWrites& f)
                {
                    // A frame lets the editor pass the mouse setting on to the knob before the
                    // knob is read.
                    f.ed().timerTick();
                    return "toggle " + onOff (f.page().getIncrementToggle()) + ", inverted " + onOff (f.page().invertButtonsBox.getToggleState())
                           + ", knob stepped " + onOff (f.ed().knob.isSteppedMode());
                },
                "Setting not saved", "The mouse buttons were not swapped" },
    WriteCase { "highestQuality", productFile, Failure::unreadableFile, openPage,
                [] (FailedWrites& f) { f.click (f.page().highestQualityBox); },
                [] (FailedWrites& f)
                {
                    // The processor's setting and the page's box must agree on the old state.
                    return onOff (f.processor->isAlwaysHighestQuality()) + ", box " + onOff (f.page().highestQualityBox.getToggleState());
                },
                "Setting not saved", "Highest quality rendering was not switched on" },
    WriteCase { "sliderMode", globalFile, Failure::makerFolderIsFile, openPage,
                [] (FailedWrites& f) { f.click (f.page().linearButton); },
                [] (FailedWrites& f) { return global (f, qp::GlobalParamList::sliderMode) + ", linear " + onOff (f.page().isLinearMode()); },
                "Setting not saved", "The slider mode was not changed" },
    WriteCase { "dragSensitivity", globalFile, Failure::lockHeld, openPage,
                [] (FailedWrites& f) { f.page().sensitivitySlider.setValue (150.0, juce::sendNotificationSync); f.runMessages (30); },
                [] (FailedWrites& f)
                {
                    // Both the stored setting and the page's slider must stay where they were.
                    return global (f, qp::GlobalParamList::mouseSensitivity) + ", slider " + juce::String (f.page().getSensitivity());
                },
                "Setting not saved", "The drag sensitivity was not changed" },
    WriteCase { "dailyUpdateCheck", globalFile, Failure::fileIsFolder, openPage,
                [] (FailedWrites& f) { f.click (f.page().checkForUpdateBox); },
                [] (FailedWrites& f)
                {
                    // Both the update check and its notifications are shown, so neither may
                    // change.
                    return global (f, qp::GlobalParamList::checkForUpdate) + " " + global (f, qp::GlobalParamList::showUpdateNotifications)
                           + ", box " + onOff (f.page().isCheckForUpdate());
                },
                "Setting not saved", "The daily update check was not switched on" }),
    [] (const auto& c) { return std::string (c.param.name); });

//==============================================================================
TEST_F (FailedWrites, DraggedSliderThatCannotBeSavedSaysSoOnceAndAgainAfterASuccess)
{
    auto& editorUnderTest = openEditor();
    auto recording = std::make_unique<RecordingDialogs>();
    editorDialogs = recording.get();
    editorUnderTest.setUserDialogs (std::move (recording));
    auto& settings = openSettingsPage();
    // Broken only after the page is open, so nothing before this fails.
    breakWrites (Failure::makerFolderIsFile, productFile);

    // Three moves while writes fail must give one warning, not one per value.
    for (const auto fps : { 30.0, 40.0, 50.0 })
        settings.framerateSlider.setValue (fps, juce::sendNotificationSync);

    EXPECT_EQ (messages().size(), 1u);
    // 25 is the value from before the drags: none of them took effect.
    EXPECT_EQ (settings.getFramerate(), 25);

    // A write that goes through in between makes the next failure warn again.
    mend();
    settings.framerateSlider.setValue (60.0, juce::sendNotificationSync);
    breakWrites (Failure::makerFolderIsFile, productFile);
    settings.framerateSlider.setValue (70.0, juce::sendNotificationSync);

    EXPECT_EQ (messages().size(), 2u);
    // 60 stays, since writing 70 failed.
    EXPECT_EQ (settings.getFramerate(), 60);
}

TEST_F (FailedWrites, DeleteConfirmedForAFactoryPresetChangesNothingAndTellsNothing)
{
    auto& editorUnderTest = openEditor();
    auto recording = std::make_unique<RecordingDialogs>();
    editorDialogs = recording.get();
    editorUnderTest.setUserDialogs (std::move (recording));
    // No user preset has been stored, so the delete confirmed below can only meet the opened
    // preset.
    const auto before = bank();

    choose (4);
    click (dialog<q::DeleteUserPresetOverlay>().confirmButton);

    EXPECT_EQ (bank(), before);
    // Nothing is refused here, so no warning is given.
    EXPECT_TRUE (messages().empty());
}
