/*
 * Exercises the editor's direct controls and checks what reaches the host, the undo history and
 * the preset manager. The controls covered are the knob, undo and redo, preset navigation, the A/B
 * slots, the clipboard keys and the preset menu callback. A HostRecorder counts host gestures and
 * parameter changes from the moment it is created. Later tests cover the help layer's geometry and
 * its closing, and info banners replacing each other and timing out.
 */
#include "EditorTestSupport.h"

using namespace quelmont::testing;
using quelmont::CorvanelEditor;
namespace qp = quelmont::params;

//==============================================================================
TEST_F (EditorFixture, KnobDragIsOneHostGestureAndOneUndoStep)
{
    auto& ed = openEditor();
    HostRecorder host (*processor);
    const auto before = state().getValue (qp::thresholdIndex);
    ASSERT_FALSE (state().getHistory().canUndo());

    // Ten drags, from y 38 up to 2 in steps of 4, between one press and one release.
    SyntheticMouse mouse (ed.knob);
    mouse.down ({ 40.0f, 40.0f });

    for (int y = 38; y > 0; y -= 4)
        mouse.drag ({ 40.0f, (float) y });

    mouse.up ({ 40.0f, 2.0f });

    // The whole drag is one gesture for the host, with several value changes inside it, and it
    // forms one undo step.
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);
    EXPECT_GT (host.changes[qp::thresholdIndex], 1);
    EXPECT_FALSE (state().isGestureActive (qp::thresholdIndex));
    ASSERT_NE (state().getValue (qp::thresholdIndex), before);

    EXPECT_TRUE (state().undo());
    EXPECT_DOUBLE_EQ (state().getValue (qp::thresholdIndex), before);
    EXPECT_FALSE (state().getHistory().canUndo());
}

TEST_F (EditorFixture, UndoAndRedoButtonsTellTheHostOnlyWhenSomethingChanged)
{
    auto& ed = openEditor();
    HostRecorder host (*processor);

    // With nothing to undo, the button sends the host no change.
    ed.buttonClicked (&ed.undoButton);
    EXPECT_EQ (host.totalChanges(), 0);

    const auto before = state().getValue (qp::thresholdIndex);
    processor->setParameterFromEditor (qp::thresholdIndex, 0.2f);
    const auto after = state().getValue (qp::thresholdIndex);
    // Counting restarts here so the undo and redo notifications can be told apart: one after undo,
    // two after redo.
    host.changes.clear();

    ed.buttonClicked (&ed.undoButton);
    EXPECT_DOUBLE_EQ (state().getValue (qp::thresholdIndex), before);
    EXPECT_EQ (host.changes[qp::thresholdIndex], 1);

    ed.buttonClicked (&ed.redoButton);
    EXPECT_DOUBLE_EQ (state().getValue (qp::thresholdIndex), after);
    EXPECT_EQ (host.changes[qp::thresholdIndex], 2);
}

TEST_F (EditorFixture, PresetDownMirrorsPresetUp)
{
    auto& ed = openEditor();
    auto& pm = manager();
    ASSERT_EQ (pm.currentPreset, 0);
    // The down button moves to findNextPresetIndex(), and up goes back to 0.
    const auto next = pm.findNextPresetIndex();
    ASSERT_GT (next, 0);

    ed.buttonClicked (&ed.presetDownButton);
    EXPECT_EQ (pm.currentPreset, next);

    ed.buttonClicked (&ed.presetUpButton);
    EXPECT_EQ (pm.currentPreset, 0);

    // At the first preset, up changes nothing and tells nobody.
    HostRecorder host (*processor);
    // Undo text and host notifications are compared around the last press to show that it did
    // nothing.
    const auto undoText = state().getUndoText();
    ed.buttonClicked (&ed.presetUpButton);
    EXPECT_EQ (pm.currentPreset, 0);
    EXPECT_EQ (state().getUndoText(), undoText);
    EXPECT_EQ (host.totalChanges(), 0);
}

TEST_F (EditorFixture, PresetBoxSelectsThePresetAndTellsTheHost)
{
    auto& ed = openEditor();
    HostRecorder host (*processor);

    // Box ids start at 1, so id 3 selects preset index 2.
    ed.presetBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (manager().currentPreset, 2);
    EXPECT_GT (host.totalChanges(), 0);
}

TEST_F (EditorFixture, StateButtonsCopyAndSwitchTheSlots)
{
    auto& ed = openEditor();
    auto& pm = manager();

    // A > B unlinks the slots, which then compare equal: no copy until a change.
    ed.buttonClicked (&ed.copyAToBButton);
    // Copying A to B unlinks the slots and leaves them equal, so the tick disables the copy button
    // until they differ.
    EXPECT_FALSE (pm.linked);
    ed.timerTick();
    EXPECT_FALSE (ed.copyAToBButton.isEnabled());
    EXPECT_TRUE (ed.stateAButton.isEnabled());

    // Pressing the A button switches to B. The change made there enables copying B to A, and
    // pressing B then goes back to A with its value unchanged.
    ed.buttonClicked (&ed.stateAButton);
    EXPECT_TRUE (pm.bActive);
    const auto inA = state().getValue (qp::thresholdIndex);
    processor->setParameterFromEditor (qp::thresholdIndex, 0.7f);
    const auto inB = state().getValue (qp::thresholdIndex);
    ASSERT_NE (inA, inB);

    ed.timerTick();
    EXPECT_TRUE (ed.copyBToAButton.isEnabled());

    ed.buttonClicked (&ed.stateBButton);
    EXPECT_FALSE (pm.bActive);
    EXPECT_DOUBLE_EQ (state().getValue (qp::thresholdIndex), inA);
}

TEST_F (EditorFixture, CtrlCAndCtrlVReachTheEditorButPlainKeysDoNot)
{
    auto& ed = openEditor();
    const juce::ModifierKeys ctrlKey (juce::ModifierKeys::ctrlModifier);

    // Plain c and v are not consumed by the editor.
    EXPECT_FALSE (ed.keyPressed (juce::KeyPress ('c', {}, 'c'), &ed));
    EXPECT_FALSE (ed.keyPressed (juce::KeyPress ('v', {}, 'v'), &ed));

    processor->setParameterFromEditor (qp::thresholdIndex, 0.6f);
    const auto copied = state().getValue (qp::thresholdIndex);
    // With Ctrl, the keys copy the state and later paste it over the 0.1 value.
    EXPECT_TRUE (ed.keyPressed (juce::KeyPress ('c', ctrlKey, 0), &ed));

    processor->setParameterFromEditor (qp::thresholdIndex, 0.1f);
    EXPECT_TRUE (ed.keyPressed (juce::KeyPress ('v', ctrlKey, 0), &ed));
    EXPECT_NEAR (state().getValue (qp::thresholdIndex), copied, 0.05);   // through its one-decimal text
}

TEST_F (EditorFixture, MenuResultsReachTheEditorOnlyWhileItExists)
{
    auto& ed = openEditor();
    // The static callback receives the editor as a plain component pointer. A null pointer or any
    // other component is ignored, so the scale stays at 1.5.
    CorvanelEditor::onPresetMenuResult (22, &ed);
    EXPECT_FLOAT_EQ (ed.getUiScale(), 1.5f);

    CorvanelEditor::onPresetMenuResult (20, nullptr);
    juce::Component other;
    CorvanelEditor::onPresetMenuResult (20, &other);
    EXPECT_FLOAT_EQ (ed.getUiScale(), 1.5f);
}

TEST_F (EditorFixture, ParameterIndexOfAControlIsItsBinding)
{
    auto& ed = openEditor();
    quelmont::BetterSlider unbound;
    // Only the knob is bound, to the threshold; an unbound slider and a button both give -1.
    EXPECT_EQ (ed.getControlParameterIndex (ed.knob), (int) qp::thresholdIndex);
    EXPECT_EQ (ed.getControlParameterIndex (unbound), -1);
    EXPECT_EQ (ed.getControlParameterIndex (ed.undoButton), -1);
}

//==============================================================================
TEST_F (EditorFixture, HelpButtonLaysTheHelpLayerWithTheToolbarZonesAndPausesTooltips)
{
    auto& ed = openEditor();
    // Lays the editor out at its current scale before the zones are measured.
    ed.reapplyScale();

    ed.helpButton.setToggleState (true, juce::dontSendNotification);
    ed.buttonClicked (&ed.helpButton);

    auto* layer = ed.getHelpLayer();
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->getParentComponent(), &ed);
    EXPECT_EQ (layer->getBounds(), ed.getLocalBounds());
    // Tooltips are switched off while the help layer is shown, and back on when it is removed.
    EXPECT_FALSE (ed.tooltipWindow.isEnabled());

    // Toolbar 400 wide at 100 %: icon buttons 24 x 22 at y 3 and 1 apart, from the
    // right edge 3 in; undo at x 3; the preset box 14 right of redo, as wide as
    // 322 - 28 + 1 - 5 * 14 - 2 * 36 - 24 = 129 leaves; its arrows 1 to its right;
    // the 36-wide A/B pair 14 further.
    const std::vector<std::pair<juce::String, juce::Rectangle<int>>> expected {
        { "undoRedo",         { 3, 3, 49, 22 } },
        { "presetManagement", { 66, 3, 154, 22 } },
        { "abStates",         { 234, 3, 73, 22 } },
        { "settings",         { 347, 3, 24, 22 } },
        { "veEdition",        { 372, 3, 24, 22 } },
        { "help",             { 322, 3, 24, 22 } } };

    const auto& zones = layer->getHelpZones();
    // Zones come in the order of the list, each on side 0.
    ASSERT_EQ (zones.size(), expected.size());

    for (size_t i = 0; i < zones.size(); ++i)
    {
        EXPECT_EQ (zones[i].key, expected[i].first);
        EXPECT_EQ (zones[i].bounds, expected[i].second) << zones[i].key;
        EXPECT_EQ (zones[i].side, 0);
    }

    // Zones follow the layout at every frame.
    ed.setUiScale (1.5f);
    ed.timerTick();
    // After a tick at 1.5, the first zone is recomputed to the new union of the undo and redo
    // buttons.
    EXPECT_EQ (layer->getHelpZones().front().bounds, ed.undoButton.getBounds().getUnion (ed.redoButton.getBounds()));
    EXPECT_FLOAT_EQ (layer->getScale(), 1.5f);

    ed.helpButton.setToggleState (false, juce::dontSendNotification);
    ed.buttonClicked (&ed.helpButton);
    EXPECT_EQ (ed.getHelpLayer(), nullptr);
    EXPECT_TRUE (ed.tooltipWindow.isEnabled());
}

TEST_F (EditorFixture, HelpLayerThatAsksToCloseIsClosedAndTheButtonStaysOn)
{
    auto& ed = openEditor();
    ed.helpButton.setToggleState (true, juce::dontSendNotification);
    ed.buttonClicked (&ed.helpButton);
    ASSERT_NE (ed.getHelpLayer(), nullptr);

    // A close request from the layer removes it but leaves the help button toggled on.
    ed.changeListenerCallback (ed.getHelpLayer());
    EXPECT_EQ (ed.getHelpLayer(), nullptr);
    EXPECT_TRUE (ed.helpButton.getToggleState());
    EXPECT_TRUE (ed.tooltipWindow.isEnabled());
}

TEST_F (EditorFixture, BannerLiesOverTheToolbarAndANewerOneReplacesIt)
{
    auto& ed = openEditor();
    ed.setUiScale (1.25f);

    ed.showInfoBanner (0xFFADFF2F, "first", {}, 0, false);
    ed.showInfoBanner (0xFF9ACD32, "second", "updateNotificationBanner_download", 0, false);

    auto* banner = ed.getInfoBanner();
    ASSERT_NE (banner, nullptr);
    EXPECT_EQ (banner->getText(), "second");
    // The banner spans the toolbar's width: 400 at 100 % becomes 500 at a scale of 1.25.
    EXPECT_EQ (banner->getBounds(), juce::Rectangle<int> (0, 0, 500, 35));
    EXPECT_EQ (banner->getParentComponent(), &ed);

    ed.changeListenerCallback (banner);
    EXPECT_EQ (ed.getInfoBanner(), nullptr);
}

TEST_F (EditorFixture, BannerWithATimeOutClosesItselfOnce)
{
    auto& ed = openEditor();
    ed.showInfoBanner (0xFFADFF2F, "short", {}, 100, false);
    // A 100 ms banner closes itself through the message loop.
    ASSERT_TRUE (pumpMessagesUntil ([&ed] { return ed.getInfoBanner() == nullptr; }));

    // Three more time-outs' worth: the gone banner closes nothing more.
    runMessages (300);
    // Nothing is left open, and no second close brings anything back.
    EXPECT_EQ (ed.getInfoBanner(), nullptr);
}
