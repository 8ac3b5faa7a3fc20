/*
 * Checks how the editor answers the action messages its dialogs send, and how it opens, replaces
 * and closes those dialogs. A parameterized table pairs each message with two steps. An arrange
 * step runs on a freshly opened editor, usually opening a particular overlay or storing a user
 * preset. A check step runs after the message and reads the editor, the preset manager, the shared
 * state or the machine-wide settings file. The remaining tests drive whole flows through the
 * editor: confirming a dialog, opening the settings page, replacing a dialog, pasting state and
 * closing a banner.
 */
#include "EditorTestSupport.h"

using namespace quelmont::testing;
using quelmont::SettingsOverlay;
namespace q = quelmont;
namespace qp = quelmont::params;

namespace
{
    //==============================================================================
    /** One row of the editor's action table: what is open when the message comes,
        the message, and what must follow. */
    struct ActionCase
    {
        // Used only as the generated test's name suffix; the message is what the editor actually
        // receives.
        const char* name;
        const char* message;
        // Runs after the editor is open and before the message, so it can leave showing the dialog
        // that the message refers to.
        std::function<void (TestEditor&, EditorFixture&)> arrange;
        std::function<void (TestEditor&, EditorFixture&)> check;
    };

    // Google Test prints a parameter through this in failure output, so each case is shown by its
    // message.
    void PrintTo (const ActionCase& c, std::ostream* os)     { *os << c.message; }

    // The using declarations make these fixture members public here, so the case lambdas, which
    // receive only EditorFixture&, can reach them through table().
    class ActionTable : public EditorFixture,
                        public ::testing::WithParamInterface<ActionCase>
    {
    public:
        using EditorFixture::manager;
        using EditorFixture::state;
        using EditorFixture::processor;
        using EditorFixture::waitForVersionQuery;

        /** A machine-wide setting's text as "global.conf" holds it. */
        juce::String globalFileValue (const juce::String& name)
        {
            // The file is parsed anew on every call, so the value is what the editor actually
            // wrote to disk. An unparsable file or an absent element both give "(missing)", which
            // fails an expectation readably instead of dereferencing null.
            const auto root = juce::parseXML (juce::File (processor->getGlobalSettings().getFullPath()));
            auto* element = root != nullptr ? root->getChildByName (name) : nullptr;
            return element != nullptr ? element->getAllSubText().trim() : juce::String ("(missing)");
        }
    };

    // The static_cast holds because every case function is called from the TEST_P body with *this,
    // which is an ActionTable.
    ActionTable& table (EditorFixture& f)       { return static_cast<ActionTable&> (f); }

    /** What the editor hands the settings page, and the frame rate it shows. */
    struct PageValues
    {
        // Every field has a default, and a case changes only the one field its message concerns.
        int sliderMode = 0, sensitivity = 100, incrementMode = 0;
        bool checkForUpdate = true;
        float scale = 1.0f;
        bool highestQuality = false;
        int framerate = 25;
    };

    void openSettings (TestEditor& ed, EditorFixture& f, PageValues v)
    {
        auto page = std::make_unique<SettingsOverlay> ("SETTINGS", (int) juce::AudioProcessor::wrapperType_VST3,
                                                       table (f).state(), ed);
        // The remaining arguments are fixed; only the fields of PageValues vary between cases.
        page->setValues (v.sliderMode, v.sensitivity, v.incrementMode, v.checkForUpdate, v.scale, 184, 44100.0,
                         v.highestQuality);
        // Set without notification, so nothing reacts until the editor reads the slider when the
        // framerate message arrives.
        page->framerateSlider.setValue (v.framerate, juce::dontSendNotification);
        ed.openOverlayDialog (std::move (page));
    }

    PageValues with (std::function<void (PageValues&)> change)
    {
        PageValues v;
        change (v);
        return v;
    }

    // Stores into the first free user slot, which on a fresh state is index
    // getFactoryPresetCount(), as the delete cases check.
    void storeUserPreset (EditorFixture& f, const juce::String& name)
    {
        auto& rows = table (f);
        rows.state().storeUserPreset (rows.state().findFreeUserSlotLocked(), name);
    }

    // Arrange step for messages that need no dialog open beforehand.
    const auto nothing = [] (TestEditor&, EditorFixture&) {};
}

//==============================================================================
TEST_P (ActionTable, MessageHasItsEffect)
{
    auto& ed = openEditor();
    GetParam().arrange (ed, *this);
    // The message is delivered directly, as a dialog would send it, between the two steps of the
    // case.
    ed.actionListenerCallback (GetParam().message);
    GetParam().check (ed, *this);
}

// Each case name becomes the test-name suffix through the last lambda. Several messages are tested
// twice. The first time, the dialog they belong to is open. The second time, another dialog is
// open or the current preset has changed, and the message must have no effect. The framerate case
// shows the conversion: 50 frames per second gives a 1000 / 50 = 20 ms frame interval.
INSTANTIATE_TEST_SUITE_P (Messages, ActionTable, ::testing::Values (
    ActionCase { "scale", "changeSettings_scale",
        [] (TestEditor& ed, EditorFixture& f) { openSettings (ed, f, with ([] (auto& v) { v.scale = 1.25f; })); },
        [] (TestEditor& ed, EditorFixture&) { EXPECT_FLOAT_EQ (ed.getUiScale(), 1.25f); } },
    ActionCase { "scaleWithoutSettingsPage", "changeSettings_scale",
        [] (TestEditor& ed, EditorFixture&) { ed.showPresetOverlay (8); },
        [] (TestEditor& ed, EditorFixture&) { EXPECT_FLOAT_EQ (ed.getUiScale(), 1.0f); } },
    ActionCase { "framerate", "changeSettings_framerate",
        [] (TestEditor& ed, EditorFixture& f) { openSettings (ed, f, with ([] (auto& v) { v.framerate = 50; })); },
        [] (TestEditor& ed, EditorFixture&) { EXPECT_EQ (ed.getFrameInterval(), 20u); } },
    ActionCase { "sliderModeLinear", "changeSettings_sliderMode",
        [] (TestEditor& ed, EditorFixture& f) { openSettings (ed, f, with ([] (auto& v) { v.sliderMode = 1; })); },
        [] (TestEditor&, EditorFixture& f) { EXPECT_EQ (table (f).globalFileValue ("sliderMode"), "linear"); } },
    ActionCase { "steppedIncrements", "changeSettings_sliderIncrementMode",
        [] (TestEditor& ed, EditorFixture& f) { openSettings (ed, f, with ([] (auto& v) { v.incrementMode = 1; })); },
        [] (TestEditor& ed, EditorFixture& f)
        {
            // The increment mode lands in the settings store as "1". The knob reflects it only
            // after a timer tick, which is why the tick comes before the second check.
            juce::String mode;
            table (f).state().readSetting ("sliderIncrement", "mode", mode);
            EXPECT_EQ (mode, "1");
            ed.timerTick();
            EXPECT_TRUE (ed.knob.isSteppedMode());
        } },
    ActionCase { "sensitivity", "changeSettings_mouseSensitivity",
        [] (TestEditor& ed, EditorFixture& f) { openSettings (ed, f, with ([] (auto& v) { v.sensitivity = 150; })); },
        [] (TestEditor&, EditorFixture& f) { EXPECT_EQ (table (f).globalFileValue ("mouseSensitivity"), "150"); } },
    ActionCase { "updateChecksOff", "changeSettings_checkForUpdate",
        [] (TestEditor& ed, EditorFixture& f) { openSettings (ed, f, with ([] (auto& v) { v.checkForUpdate = false; })); },
        [] (TestEditor&, EditorFixture& f)
        {
            // Switching update checks off also turns update notifications off in the same file.
            EXPECT_EQ (table (f).globalFileValue ("checkForUpdate"), "no");
            EXPECT_EQ (table (f).globalFileValue ("showUpdateNotifications"), "no");
        } },
    ActionCase { "highestQuality", "changeSettings_useHighestQualityRendering",
        [] (TestEditor& ed, EditorFixture& f) { openSettings (ed, f, with ([] (auto& v) { v.highestQuality = true; })); },
        [] (TestEditor&, EditorFixture& f) { EXPECT_TRUE (table (f).processor->isAlwaysHighestQuality()); } },
    ActionCase { "addUserPreset", "addUserPresetOverlay_add",
        [] (TestEditor& ed, EditorFixture&)
        {
            ed.showPresetOverlay (2);
            // Overlay 2 is the add-user-preset dialog; its name field is set directly, bypassing
            // the text editor.
            dynamic_cast<q::AddUserPresetOverlay&> (*ed.getDialogOverlay()).presetName = "Mine";
        },
        [] (TestEditor&, EditorFixture& f)
        {
            auto& rows = table (f);
            // The new preset becomes the current one, in a user slot and under the typed name.
            EXPECT_TRUE (rows.manager().isUserSlot (rows.manager().currentPreset));
            EXPECT_EQ (rows.state().getCurrentPresetName(), "Mine");
        } },
    ActionCase { "addUserPresetFromAnotherDialog", "addUserPresetOverlay_add",
        [] (TestEditor& ed, EditorFixture&) { ed.showPresetOverlay (4); },
        [] (TestEditor&, EditorFixture& f) { EXPECT_EQ (table (f).manager().currentPreset, 0); } },
    ActionCase { "overwriteUserPresetRenames", "overwriteUserPresetOverlay_add",
        [] (TestEditor& ed, EditorFixture& f)
        {
            // Storing makes Mine current, so the overwrite dialog opens with its name, which is
            // then changed before the message.
            storeUserPreset (f, "Mine");
            ed.showPresetOverlay (3);
            auto& overlay = dynamic_cast<q::OverwriteUserPresetOverlay&> (*ed.getDialogOverlay());
            EXPECT_EQ (overlay.presetName, "Mine");
            overlay.presetName = "Yours";
        },
        [] (TestEditor&, EditorFixture& f)
        {
            EXPECT_EQ (table (f).state().getCurrentPresetName(), "Yours");
            // The renamed preset is saved, so the state no longer counts as modified.
            EXPECT_FALSE (table (f).state().isPresetModified());
        } },
    ActionCase { "deleteUserPreset", "deleteUserPresetOverlay_delete",
        [] (TestEditor& ed, EditorFixture& f)
        {
            storeUserPreset (f, "Mine");
            ed.showPresetOverlay (4);
            // The delete dialog names the current preset. After the message, the current preset
            // falls back to 0 and the first user slot is free.
            EXPECT_EQ (dynamic_cast<q::DeleteUserPresetOverlay&> (*ed.getDialogOverlay()).presetName, "Mine");
        },
        [] (TestEditor&, EditorFixture& f)
        {
            auto& rows = table (f);
            EXPECT_EQ (rows.manager().currentPreset, 0);
            EXPECT_FALSE (rows.manager().workingBank[(size_t) rows.manager().getFactoryPresetCount()].inUse);
        } },
    ActionCase { "deleteAfterAnotherPresetWasChosen", "deleteUserPresetOverlay_delete",
        [] (TestEditor& ed, EditorFixture& f)
        {
            // the dialog asks about "Other"; then "Mine" becomes the current preset
            storeUserPreset (f, "Mine");
            storeUserPreset (f, "Other");
            ed.showPresetOverlay (4);
            table (f).state().selectPreset (table (f).manager().getFactoryPresetCount());
        },
        [] (TestEditor&, EditorFixture& f)
        {
            // The message is dropped once the current preset differs from the one the dialog asked
            // about: both user slots stay in use and Mine stays current.
            auto& rows = table (f);
            const auto mine = (size_t) rows.manager().getFactoryPresetCount();
            EXPECT_EQ (rows.manager().currentPreset, (int) mine);
            EXPECT_TRUE (rows.manager().workingBank[mine].inUse);
            EXPECT_TRUE (rows.manager().workingBank[mine + 1].inUse);
        } },
    ActionCase { "overwriteDefault", "overwriteDefaultPresetOverlay_overwrite",
        nothing,
        [] (TestEditor&, EditorFixture& f) { EXPECT_TRUE (table (f).manager().workingBank[0].inUse); } },
    ActionCase { "revertDefault", "revertDefaultPresetOverlay_revert",
        [] (TestEditor&, EditorFixture& f) { table (f).state().storeAsDefault(); },
        [] (TestEditor&, EditorFixture& f) { EXPECT_FALSE (table (f).manager().workingBank[0].inUse); } },
    ActionCase { "checkForUpdate", "infoOverlay_checkForUpdate",
        nothing,
        [] (TestEditor&, EditorFixture& f) { EXPECT_TRUE (table (f).waitForVersionQuery()); } },
    ActionCase { "renameIsLeftToTheDialog", "editInstanceNamerOverlay_rename",
        nothing,
        [] (TestEditor&, EditorFixture& f)
        {
            // The rename message is left to the dialog: the editor changes neither the preset nor
            // the undo history.
            EXPECT_EQ (table (f).manager().currentPreset, 0);
            EXPECT_FALSE (table (f).state().getHistory().canUndo());
        } }),
    [] (const auto& c) { return std::string (c.param.name); });

//==============================================================================
TEST_F (EditorFixture, ConfirmedDialogIsHandledAndThenClosed)
{
    // Confirms the add dialog the way a user would, through its name field and main button.
    auto& ed = openEditor();
    ed.showPresetOverlay (2);
    auto* overlay = dynamic_cast<quelmont::AddUserPresetOverlay*> (ed.getDialogOverlay());
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (ed.getDialog()->getName(), "CREATE USER PRESET");

    overlay->nameEditor.setText ("  Late Night  ", true);
    // The button's enabled state follows the text through the message loop, so messages are pumped
    // until it turns on before clicking.
    pumpMessagesUntil ([overlay] { return overlay->mainButton.isEnabled(); });
    ASSERT_TRUE (overlay->mainButton.isEnabled());
    overlay->mainButton.triggerClick();
    pumpMessagesUntil ([&ed] { return ed.getDialog() == nullptr; });

    EXPECT_EQ (ed.getDialog(), nullptr);
    // The stored name has its surrounding spaces trimmed.
    EXPECT_EQ (state().getCurrentPresetName(), "Late Night");
}

TEST_F (EditorFixture, SettingsPageOpensWithTheEditorsValuesAndUpdateState)
{
    // Preparing at 44100 Hz fixes the sample rate the page reports. A recent check time together
    // with a stored version 9.0 marks an update as available.
    processor->prepareToPlay (44100.0, 512);
    auto& ed = openEditor();
    ed.setUiScale (1.25f);
    state().writeSetting ("last_update_check", "version", "9.0");
    state().writeSetting ("last_update_check", "time", juce::String (juce::Time::currentTimeMillis()));

    ed.buttonClicked (&ed.settingsButton);

    auto* page = dynamic_cast<SettingsOverlay*> (ed.getDialogOverlay());
    ASSERT_NE (page, nullptr);
    EXPECT_FLOAT_EQ (page->getScale(), 1.25f);
    // The milliseconds are the latency in samples times 1000 / 44100, to three decimals: 441
    // samples would read 10.000 ms.
    EXPECT_EQ (page->processingText.getText(),
               "Plugin Latency: " + juce::String (processor->getLatencySamples()) + " samples ("
               + juce::String (1000.0 / 44100.0 * processor->getLatencySamples(), 3) + " ms)\n\nI/O Sample-Rate: 44100 Hz");
    EXPECT_TRUE (page->updateMarker.isVisible());
    EXPECT_EQ (page->statusText.getText(), "A product update is available!\nPlease download version 9.0");
}

TEST_F (EditorFixture, NewDialogReplacesTheOpenOneAndFollowsTheScale)
{
    auto& ed = openEditor();
    ed.showPresetOverlay (9);
    // Opening the settings page replaces the preset overlay rather than stacking on top of it.
    ed.buttonClicked (&ed.settingsButton);
    ASSERT_NE (dynamic_cast<SettingsOverlay*> (ed.getDialogOverlay()), nullptr);

    ed.showPresetOverlay (22);
    // Menu choice 22 gives the editor a scale of 1.5 in the command tests, and the newly opened
    // dialog carries that same scale.
    EXPECT_FLOAT_EQ (ed.getDialogOverlay()->getScale(), 1.5f);

    // Closing through dialogClosed clears the editor's dialog pointer.
    ed.dialogClosed (ed.getDialog());
    EXPECT_EQ (ed.getDialog(), nullptr);
}

TEST_F (EditorFixture, PastedStateWithAPresetNameOffersToStoreIt)
{
    auto& ed = openEditor();
    processor->setParameterFromEditor (qp::thresholdIndex, 0.25f);
    // Injects a preset name into the root element of the exported text, which is taken while the
    // threshold is at 0.25. The later value of 0.75 makes the import's effect visible.
    const auto text = ed.createStateText().replace ("<NVQQuelmont ", "<NVQQuelmont _preset_name=\"Shared\" ");
    const auto wanted = state().getValue (qp::thresholdIndex);
    processor->setParameterFromEditor (qp::thresholdIndex, 0.75f);

    ed.importStateText (text);

    // The value comes back within 0.05, and the named preset prompts an add dialog that is already
    // filled in and ready to confirm.
    EXPECT_NEAR (state().getValue (qp::thresholdIndex), wanted, 0.05);
    auto* overlay = dynamic_cast<quelmont::AddUserPresetOverlay*> (ed.getDialogOverlay());
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->nameEditor.getText(), "Shared");
    EXPECT_TRUE (overlay->mainButton.isEnabled());
}

TEST_F (EditorFixture, ClosingABannerAlsoClosesTheDialog)
{
    auto& ed = openEditor();
    ed.showPresetOverlay (8);
    ed.showInfoBanner (0xFFADFF2F, "note", {}, 0, false);

    // The banner reports its closing through the change listener; the editor then drops both the
    // banner and the open dialog.
    ed.changeListenerCallback (ed.getInfoBanner());
    EXPECT_EQ (ed.getInfoBanner(), nullptr);
    EXPECT_EQ (ed.getDialog(), nullptr);
}
