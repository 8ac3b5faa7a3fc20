// The preset, instance and share dialogs and the info banner as the user meets them
// through the editor: from the menu's result to the stored file, the clipboard and
// the mail link.

#include "EditorTestSupport.h"

#include <functional>

using namespace quelmont::testing;
namespace q = quelmont;

namespace
{
    class EditorDialogs : public EditorFixture
    {
    protected:
        /** What the preset selector's or the context menu's callback does with a result. */
        void choose (TestEditor& ed, int menuResult)
        {
            // Menu results map to dialogs as these tests show: 2 create, 3 overwrite, 4 delete, 7
            // share, 8 overwrite the default, 9 revert the default, 99 rename the instance.
            q::CorvanelEditor::onPresetMenuResult (menuResult, &ed);
        }

        template <typename Overlay>
        Overlay& dialogAs (TestEditor& ed)
        {
            // A failed cast throws, so a test stops at the first unexpected dialog instead of
            // dereferencing a null overlay.
            auto* overlay = dynamic_cast<Overlay*> (ed.getDialogOverlay());

            if (overlay == nullptr)
                throw std::runtime_error ("the dialog is not the one expected");

            return *overlay;
        }

        // Replaces the whole text, so a prefilled name such as "Mine" in the overwrite dialog is
        // gone before any character arrives.
        static void type (juce::TextEditor& field, const juce::String& text)
        {
            // the emptied text reaches the field's value asynchronously
            field.setText ({}, true);
            runMessages (30);

            // Each character goes through keyPressed with key code 0 and the character as text, so
            // it takes the same insertion path as typing.
            for (auto c : text)
                field.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));

            // The second run lets the dialog react to the new text, such as enabling or disabling
            // its main button, before the test reads it.
            runMessages (30);
        }

        /** Clicks the button as a user does (the click arrives as a message), then runs
            messages until what the click brings about holds, at most two seconds. */
        static void click (juce::Button& b, const std::function<bool()>& until)
        {
            // triggerClick posts the click, so the button's action has not happened when it
            // returns; the predicate names what the test then waits for.
            b.triggerClick();
            pumpMessagesUntil (until);
        }

        static std::function<bool()> dialogClosed (TestEditor& ed)
        {
            // Captures the editor by reference, so the predicate is only used while the test's
            // editor lives.
            return [&ed] { return ed.getDialog() == nullptr; };
        }

        /** Name and deleted flag of each preset that "NVQ Quelmont.conf" holds. */
        std::map<juce::String, bool> storedPresets() const
        {
            std::map<juce::String, bool> presets;
            // The settings file under the fixture's home directory is parsed anew on each call, so
            // the map shows what was last written.
            const auto file = home.getChildFile (".config/Corvanel/NVQ Quelmont.conf");
            const auto root = juce::parseXML (file);

            // A missing or unreadable file, or one without a presets element, gives an empty map,
            // which the refusal test reads as nothing stored.
            if (auto* list = root != nullptr ? root->getChildByName ("presets") : nullptr)
                for (auto* p : list->getChildWithTagNameIterator ("preset"))
                    presets[p->getStringAttribute ("_Name_")] = p->getBoolAttribute ("_Deleted_");

            return presets;
        }

        void fillUserSlots()
        {
            // The free slot is looked up again before each store, so the loop ends exactly when
            // the bank reports -1; the counter only makes names differ: "Slot 0", "Slot 1" and so
            // on.
            for (int i = 0; state().findFreeUserSlotLocked() != -1; ++i)
                state().storeUserPreset (state().findFreeUserSlotLocked(), "Slot " + juce::String (i));
        }
    };
}

//==============================================================================
TEST_F (EditorDialogs, CreatedPresetIsStoredAndTheDeleteConfirmationRemovesIt)
{
    auto& ed = openEditor();
    choose (ed, 2);
    auto& create = dialogAs<q::AddUserPresetOverlay> (ed);
    EXPECT_EQ (ed.getDialog()->getName(), "CREATE USER PRESET");
    // An empty name field leaves the main button disabled.
    EXPECT_FALSE (create.mainButton.isEnabled());

    // The trailing space is typed, but the current and stored name is "Late Night", so the dialog
    // trims it.
    type (create.nameEditor, "Late Night ");
    click (create.mainButton, dialogClosed (ed));

    EXPECT_EQ (ed.getDialog(), nullptr);
    EXPECT_EQ (state().getCurrentPresetName(), "Late Night");
    EXPECT_EQ (storedPresets(), (std::map<juce::String, bool> { { "Late Night", false } }));

    // The delete confirmation names the current preset, the one just created.
    choose (ed, 4);
    auto& confirm = dialogAs<q::DeleteUserPresetOverlay> (ed);
    EXPECT_EQ (confirm.presetName, "Late Night");
    click (confirm.confirmButton, dialogClosed (ed));

    EXPECT_EQ (ed.getDialog(), nullptr);
    // The editor falls back to preset 0 and the first user slot, right after the factory presets,
    // is no longer in use, while the file keeps the entry marked deleted.
    EXPECT_EQ (manager().currentPreset, 0);
    EXPECT_FALSE (manager().workingBank[(size_t) manager().getFactoryPresetCount()].inUse);
    EXPECT_EQ (storedPresets(), (std::map<juce::String, bool> { { "Late Night", true } }));
}

TEST_F (EditorDialogs, PresetSelectorsMenuOpensTheCreateDialog)
{
    auto& ed = openEditor();
    // The editor goes on the desktop and takes one frame so the preset box has read whether user
    // presets exist before the right click.
    ed.addToDesktop (0);
    ed.setVisible (true);
    ed.timerTick();
    ASSERT_TRUE (ed.presetBox.userPresetsAvailable);
    ASSERT_FALSE (ed.presetBox.resetEnabled);

    const juce::Point<float> at (5.0f, 5.0f);
    // A right-button press on the box opens its menu, which appears asynchronously, hence the wait
    // for a modal component.
    ed.presetBox.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                              juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                              &ed.presetBox, &ed.presetBox, juce::Time::getCurrentTime(), at,
                                              juce::Time::getCurrentTime(), 1, false));
    pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });

    // the first item that can be chosen is "Save As New Global User Preset..."
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);
    // One down key highlights the first item that can be chosen, and Return picks it; the choice
    // reaches the editor as a message.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessagesUntil ([&ed] { return ed.getDialog() != nullptr; });

    ASSERT_NE (ed.getDialog(), nullptr);
    EXPECT_EQ (ed.getDialog()->getName(), "CREATE USER PRESET");
}

TEST_F (EditorDialogs, CreateRefusesTheNameOfAPresetInTheBank)
{
    auto& ed = openEditor();
    choose (ed, 2);
    auto& create = dialogAs<q::AddUserPresetOverlay> (ed);

    // "DEFAULT" matches the factory preset listed as "Default", so the comparison ignores case, as
    // the "default" paste case also shows.
    type (create.nameEditor, "DEFAULT");
    EXPECT_FALSE (create.mainButton.isEnabled());
    // Return with the button disabled stores nothing either: the dialog stays open, the current
    // preset is not a user slot and the file holds no presets.
    create.nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessages (60);

    EXPECT_NE (ed.getDialog(), nullptr);
    EXPECT_FALSE (manager().isUserSlot (manager().currentPreset));
    EXPECT_TRUE (storedPresets().empty());
}

TEST_F (EditorDialogs, OverwriteRenamesTheUserPresetInTheFile)
{
    auto& ed = openEditor();
    // Storing makes "Mine" current; the parameter change marks it modified, which saving through
    // the dialog clears.
    state().storeUserPreset (state().findFreeUserSlotLocked(), "Mine");
    processor->setParameterFromEditor (q::params::thresholdIndex, 0.2f);

    choose (ed, 3);
    auto& overwrite = dialogAs<q::OverwriteUserPresetOverlay> (ed);
    EXPECT_EQ (overwrite.nameEditor.getText(), "Mine");
    EXPECT_TRUE (overwrite.mainButton.isEnabled());

    type (overwrite.nameEditor, "Yours");
    click (overwrite.mainButton, dialogClosed (ed));

    EXPECT_EQ (ed.getDialog(), nullptr);
    EXPECT_EQ (state().getCurrentPresetName(), "Yours");
    EXPECT_FALSE (state().isPresetModified());
    // Only "Yours" is in the file, so overwriting renames the entry in place rather than adding a
    // second one.
    EXPECT_EQ (storedPresets(), (std::map<juce::String, bool> { { "Yours", false } }));
}

TEST_F (EditorDialogs, DefaultPresetIsOverwrittenAndRevertedThroughItsConfirmations)
{
    auto& ed = openEditor();
    processor->setParameterFromEditor (q::params::thresholdIndex, 0.2f);

    // Confirming marks slot 0 in use and writes it to the file under the default preset's name.
    choose (ed, 8);
    EXPECT_EQ (ed.getDialog()->getName(), "OVERWRITE DEFAULT PRESET");
    click (dialogAs<q::OverwriteDefaultPresetOverlay> (ed).confirmButton, dialogClosed (ed));
    EXPECT_EQ (ed.getDialog(), nullptr);
    EXPECT_TRUE (manager().workingBank[0].inUse);
    EXPECT_EQ (storedPresets().count (state().getPresetName (0)), 1u);

    // Cancel leaves it; the confirmation reverts it
    choose (ed, 9);
    // Cancel closes the revert confirmation without touching slot 0.
    click (dialogAs<q::RevertDefaultPresetOverlay> (ed).cancelButton, dialogClosed (ed));
    EXPECT_EQ (ed.getDialog(), nullptr);
    EXPECT_TRUE (manager().workingBank[0].inUse);

    choose (ed, 9);
    click (dialogAs<q::RevertDefaultPresetOverlay> (ed).confirmButton, dialogClosed (ed));
    EXPECT_EQ (ed.getDialog(), nullptr);
    // Confirming the revert clears slot 0's in-use flag again.
    EXPECT_FALSE (manager().workingBank[0].inUse);
}

TEST_F (EditorDialogs, InstanceIsRenamedByReturnInTheDialog)
{
    auto& ed = openEditor();
    choose (ed, 99);
    auto& rename = dialogAs<q::EditInstanceNameOverlay> (ed);
    EXPECT_EQ (ed.getDialog()->getName(), "RENAME INSTANCE");
    EXPECT_EQ (rename.nameEditor.getText(), processor->getInstanceName());
    // The button stays disabled while the field shows the current instance name and becomes
    // enabled once the text differs.
    EXPECT_FALSE (rename.mainButton.isEnabled());

    type (rename.nameEditor, "Drum Bus");
    EXPECT_TRUE (rename.mainButton.isEnabled());
    // Return in the field does what the main button does.
    rename.nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessagesUntil (dialogClosed (ed));

    EXPECT_EQ (ed.getDialog(), nullptr);
    EXPECT_EQ (processor->getInstanceName(), "Drum Bus");
    // Renaming the instance leaves nothing to undo.
    EXPECT_FALSE (state().getHistory().canUndo());
}

TEST_F (EditorDialogs, FullBankShowsTheNoticeForTheMenuAndForAPastedName)
{
    auto& ed = openEditor();
    // Every free slot is filled first; the snapshot then shows that neither notice path writes to
    // the file.
    fillUserSlots();
    const auto stored = storedPresets();

    choose (ed, 2);
    auto& notice = dialogAs<q::CannotCreatePresetOverlay> (ed);
    EXPECT_EQ (ed.getDialog()->getName(), "ALL USER PRESET SLOTS IN USE");
    click (notice.okButton, dialogClosed (ed));
    EXPECT_EQ (ed.getDialog(), nullptr);

    // A pasted state carrying a preset name would offer the create dialog, as the next test shows;
    // with the bank full, the notice opens instead.
    ed.importStateText (ed.createStateText().replace ("<NVQQuelmont ", "<NVQQuelmont _preset_name=\"Shared\" "));
    EXPECT_NE (dynamic_cast<q::CannotCreatePresetOverlay*> (ed.getDialogOverlay()), nullptr);
    EXPECT_EQ (storedPresets(), stored);
}

TEST_F (EditorDialogs, PastedPresetNameIsFilteredBeforeTheCreateDialogJudgesIt)
{
    // Each case pairs a pasted _preset_name with the text the create dialog shows and whether its
    // button is enabled.
    struct Case { const char* pastedName; const char* shown; bool enabled; };

    const Case cases[] = {
        { "Bass_Line.v2 &amp; a name far longer than allowed", "BassLinev2  a name far longer th", true },
        { "default", "default", false },
        { "__", "", false },
    };

    auto& ed = openEditor();

    for (const auto& c : cases)
    {
        // Each pass builds a new paste from the current state. dialogAs then reads whichever
        // create dialog that paste opened.
        ed.importStateText (ed.createStateText().replace ("<NVQQuelmont ", juce::String ("<NVQQuelmont _preset_name=\"")
                                                                            + c.pastedName + "\" "));
        auto& create = dialogAs<q::AddUserPresetOverlay> (ed);
        EXPECT_EQ (create.nameEditor.getText(), c.shown) << c.pastedName;
        EXPECT_EQ (create.mainButton.isEnabled(), c.enabled) << c.pastedName;
    }
}

//==============================================================================
TEST_F (EditorDialogs, ShareShowsTheCodeCopiesItAndMailsItThroughTheLauncher)
{
    juce::Array<juce::URL> opened;
    // The opener collects each URL the editor asks to open, so the test can inspect the mail link.
    const q::UrlLauncher::ScopedOpener opener ([&] (const juce::URL& url) { opened.add (url); return true; });

    auto& ed = openEditor();
    processor->setParameterFromEditor (q::params::thresholdIndex, 0.3f);
    const auto stateText = ed.createStateText();

    choose (ed, 7);
    auto& share = dialogAs<q::SharePresetOverlay> (ed);
    EXPECT_EQ (ed.getDialog()->getName(), "SHARE PRESET");
    // Before a name is typed, the code is the plain state text.
    EXPECT_EQ (share.codeField.getText(), stateText);

    type (share.nameField, "Bass");
    const auto code = share.codeField.getText();
    // The typed name becomes a _preset_name attribute right after the root tag's name, the same
    // form the paste tests build by hand.
    EXPECT_EQ (code, stateText.replace ("<NVQQuelmont ", "<NVQQuelmont _preset_name=\"Bass\" "));

    // The clipboard first holds other text, so the wait can only end once the copy button has
    // written the code; copying also selects the whole field.
    juce::SystemClipboard::copyTextToClipboard ("something else");
    click (share.copyButton, [&code] { return juce::SystemClipboard::getTextFromClipboard() == code; });
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), code);
    EXPECT_EQ (share.codeField.getHighlightedText(), code);

    click (share.mailButton, [&opened] { return ! opened.isEmpty(); });
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].toString (false).startsWith ("mailto:"));
    // The first query value is the subject and the second the body, which holds the code between
    // blank lines.
    EXPECT_EQ (opened[0].getParameterValues()[0], "NVQ Quelmont Preset");
    EXPECT_TRUE (opened[0].getParameterValues()[1].contains ("\n\n" + code + "\n\n"));

    // neither button closes the dialog; pasting the code offers the name
    EXPECT_EQ (ed.getDialogOverlay(), &share);
    // Pasting the copied code opens the create dialog with "Bass" filled in.
    ed.pasteStateFromClipboard();
    EXPECT_EQ (dialogAs<q::AddUserPresetOverlay> (ed).nameEditor.getText(), "Bass");
}

//==============================================================================
TEST_F (EditorDialogs, AfterAScaleChangeEveryButtonLiesInsideItsDialog)
{
    auto& ed = openEditor();
    state().storeUserPreset (state().findFreeUserSlotLocked(), "Mine");

    for (const int menuResult : { 2, 3, 4, 7, 8, 9, 99 })
    {
        for (const auto scale : { 1.5f, 1.25f, 1.0f })
        {
            // Each dialog opens at scale 1. It is then moved to a different scale before the
            // target, 1.5 when the target is 1.0 and 1.0 otherwise, so each target is reached by a
            // real change.
            ed.setUiScale (1.0f);
            choose (ed, menuResult);
            ed.setUiScale (scale == 1.0f ? 1.5f : 1.0f);
            ed.setUiScale (scale);

            auto* overlay = ed.getDialogOverlay();
            ASSERT_NE (overlay, nullptr);
            EXPECT_GT (overlay->getY(), 0) << "the panel sits below the title bar";

            for (auto* child : overlay->getChildren())
            {
                // Only direct children that are buttons or text editors are checked, each against
                // the overlay's own local bounds.
                if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::TextEditor*> (child) != nullptr)
                {
                    EXPECT_TRUE (overlay->getLocalBounds().contains (child->getBounds()))
                        << overlay->getTitle() << " at " << scale << ": " << child->getBounds().toString()
                        << " in " << overlay->getLocalBounds().toString();
                }
            }
        }
    }
}

//==============================================================================
TEST_F (EditorDialogs, UpdateBannerOpensTheProductPageFromItsTextAndClosesOnlyByItsGlyph)
{
    juce::Array<juce::URL> opened;
    const q::UrlLauncher::ScopedOpener opener ([&] (const juce::URL& url) { opened.add (url); return true; });

    auto& ed = openEditor();
    ed.setUiScale (1.0f);   // the editor's size, as a product editor sets it when it is built
    // A timeout of 0 keeps the banner until it is closed, as the update banner test also expects.
    ed.showInfoBanner (0xFF9ACD32, "Version 2.0 now available!", "updateNotificationBanner_download", 0, false);
    auto* banner = ed.getInfoBanner();
    ASSERT_NE (banner, nullptr);
    // A width of 400 at scale 1 fixes the x positions the releases below use.
    ASSERT_EQ (banner->getWidth(), 400);

    // x from the banner's right end
    const auto releaseAt = [&] (int fromRight)
    {
        const juce::Point<float> at ((float) (banner->getWidth() - fromRight), 10.0f);
        // A mouse-up alone, without modifiers, stands for a click here; the message run lets any
        // open request arrive.
        banner->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, banner, banner, juce::Time::getCurrentTime(), at,
                                           juce::Time::getCurrentTime(), 1, false));
        runMessages (30);
    };

    // Releasing 35 px from the right end lies on the text: the product page opens and the banner
    // stays.
    releaseAt (35);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0].toString (false), q::addresses::productPage);
    EXPECT_EQ (ed.getInfoBanner(), banner);

    // At 34 px from the right end nothing opens and the banner stays, so the clickable text ends
    // between the two positions.
    releaseAt (34);
    EXPECT_EQ (opened.size(), 1);
    EXPECT_EQ (ed.getInfoBanner(), banner);

    // Only the close button removes the banner.
    click (banner->closeButton, [&ed] { return ed.getInfoBanner() == nullptr; });
    EXPECT_EQ (ed.getInfoBanner(), nullptr);
}

TEST_F (EditorDialogs, NoticeBannerGoesAfterItsTimeOut)
{
    auto& ed = openEditor();
    ed.setUiScale (1.0f);
    // A non-zero timeout makes the banner leave on its own; it covers the editor's width at
    // toolbar height at the top.
    ed.showInfoBanner (0xFFADFF2F, "Latency changed", {}, 50, false);
    auto* banner = ed.getInfoBanner();
    ASSERT_NE (banner, nullptr);
    EXPECT_EQ (banner->getBounds(), juce::Rectangle<int> (0, 0, ed.getWidth(), ed.getToolbarHeight()));

    pumpMessagesUntil ([&ed] { return ed.getInfoBanner() == nullptr; });
    EXPECT_EQ (ed.getInfoBanner(), nullptr);
}
