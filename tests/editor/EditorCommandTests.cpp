#include "EditorTestSupport.h"

#include "ControlTestSupport.h"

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

    SyntheticMouse mouse (ed.knob);
    mouse.down ({ 40.0f, 40.0f });

    for (int y = 38; y > 0; y -= 4)
        mouse.drag ({ 40.0f, (float) y });

    mouse.up ({ 40.0f, 2.0f });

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

    ed.buttonClicked (&ed.undoButton);
    EXPECT_EQ (host.totalChanges(), 0);

    const auto before = state().getValue (qp::thresholdIndex);
    processor->setParameterFromEditor (qp::thresholdIndex, 0.2f);
    const auto after = state().getValue (qp::thresholdIndex);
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
    const auto next = pm.findNextPresetIndex();
    ASSERT_GT (next, 0);

    ed.buttonClicked (&ed.presetDownButton);
    EXPECT_EQ (pm.currentPreset, next);

    ed.buttonClicked (&ed.presetUpButton);
    EXPECT_EQ (pm.currentPreset, 0);

    // At the first preset, up changes nothing and tells nobody.
    HostRecorder host (*processor);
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
    EXPECT_FALSE (pm.linked);
    ed.timerTick();
    EXPECT_FALSE (ed.copyAToBButton.isEnabled());
    EXPECT_TRUE (ed.stateAButton.isEnabled());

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

    EXPECT_FALSE (ed.keyPressed (juce::KeyPress ('c', {}, 'c'), &ed));
    EXPECT_FALSE (ed.keyPressed (juce::KeyPress ('v', {}, 'v'), &ed));

    processor->setParameterFromEditor (qp::thresholdIndex, 0.6f);
    const auto copied = state().getValue (qp::thresholdIndex);
    EXPECT_TRUE (ed.keyPressed (juce::KeyPress ('c', ctrlKey, 0), &ed));

    processor->setParameterFromEditor (qp::thresholdIndex, 0.1f);
    EXPECT_TRUE (ed.keyPressed (juce::KeyPress ('v', ctrlKey, 0), &ed));
    EXPECT_NEAR (state().getValue (qp::thresholdIndex), copied, 0.05);   // through its one-decimal text
}

TEST_F (EditorFixture, MenuResultsReachTheEditorOnlyWhileItExists)
{
    auto& ed = openEditor();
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
    EXPECT_EQ (ed.getControlParameterIndex (ed.knob), (int) qp::thresholdIndex);
    EXPECT_EQ (ed.getControlParameterIndex (unbound), -1);
    EXPECT_EQ (ed.getControlParameterIndex (ed.undoButton), -1);
}
