/*
 * Exercises StateController through its public calls: how parameter changes, gestures and host
 * changes become undo steps, how each kind of step is undone and redone, and which commands with
 * nothing to do leave the history alone. Every test runs on StateFixture, whose millisecond clock
 * moves only when a test adds to `now`, so the grouping windows are hit exactly. Results are read
 * back through getHistory(), the parameter change flags, isPresetModified() and the ParamManager.
 * Each test pairs a sequence of calls with the state the controller must reach.
 */
#include "StateTestFixture.h"

using namespace quelmont::params;

// An empty subclass gives the tests below the suite name Controller while they share the fixture's
// setup and clock.
class Controller : public quelmont::testing::StateFixture {};

//==============================================================================
// Undo grouping: another parameter within 50 ms joins the step, the same parameter
// within 1000 ms; the age is unsigned 32-bit arithmetic on the millisecond counter.
struct GroupCase
{
    const char* name;
    // These are the parameter indices set first and second. Equal indices test the 1000 ms
    // same-parameter window, and different ones test the 50 ms window.
    int first, second;
    // start is the clock value at the first change, and gap is added to it with unsigned
    // wrap-around, so a huge gap acts as a step backwards in time.
    juce::uint32 start, gap;
    // steps is the history size expected after both changes: 1 when the second change joins the
    // first, 2 when it starts its own step.
    int steps;
    // kindOfLast is the UndoItem kind expected just before the cursor; when a second parameter
    // joins a step, the step becomes severalParameters.
    int kindOfLast;
};

class UndoGrouping : public Controller, public ::testing::WithParamInterface<GroupCase> {};

// Each row sets the first parameter at start, moves the clock by gap and sets the second, then
// checks the number of steps and the kind of the latest one.
TEST_P (UndoGrouping, JoinsOrStartsSteps)
{
    const auto& c = GetParam();
    now = c.start;
    controller->setParameterNormalised (c.first, 0.3f);
    now += c.gap;
    controller->setParameterNormalised (c.second, 0.7f);

    auto& history = controller->getHistory();
    EXPECT_EQ (history.size(), c.steps);
    EXPECT_EQ (history.stepBeforeCursor().kind, c.kindOfLast);
}

// The rows sit on both sides of each window: 49 ms joins but 50 ms does not, and 999 ms joins but
// 1000 ms does not. In counterWrapsAround the clock goes from 0xfffffff0 to 0x10, and the unsigned
// difference is 32, below 50, so the change joins. In counterWentBackwards the clock drops by 10
// to 99990, and 99990 - 100000 in 32 bits is about 4.29 billion, so the change starts a new step.
INSTANTIATE_TEST_SUITE_P (Table, UndoGrouping, ::testing::Values (
    GroupCase { "otherParameter10ms",   0, 1, 100000, 10, 1, UndoItem::severalParameters },
    GroupCase { "otherParameter49ms",   0, 1, 100000, 49, 1, UndoItem::severalParameters },
    GroupCase { "otherParameter50ms",   0, 1, 100000, 50, 2, UndoItem::parameter },
    GroupCase { "sameParameter999ms",   2, 2, 100000, 999, 1, UndoItem::parameter },
    GroupCase { "sameParameter1000ms",  2, 2, 100000, 1000, 2, UndoItem::parameter },
    GroupCase { "counterWrapsAround",   0, 1, 0xfffffff0u, 32, 1, UndoItem::severalParameters },
    GroupCase { "counterWentBackwards", 2, 2, 100000, (juce::uint32) -10, 2, UndoItem::parameter }),
    [] (const ::testing::TestParamInfo<GroupCase>& c) { return std::string (c.param.name); });

// Ten changes 500 ms apart span 4.5 s yet stay one step, so the age of the same parameter is
// measured from its previous change, not from when the step began.
TEST_F (Controller, OneParameterEveryHalfSecondIsOneStep)
{
    for (int i = 0; i < 10; ++i)
    {
        controller->setParameterNormalised (thresholdIndex, 0.1f * (float) i + 0.05f);
        now += 500;
    }

    EXPECT_EQ (controller->getHistory().size(), 1);
}

// The 10 ms gap joins the ratio change to the threshold step, and the single undo must bring back
// every value, not only the last parameter's.
TEST_F (Controller, UndoOfAJoinedStepRestoresBothParameters)
{
    const auto before = values();
    controller->setParameterNormalised (thresholdIndex, 0.2f);
    now += 10;
    controller->setParameterNormalised (ratioIndex, 0.9f);

    ASSERT_TRUE (controller->undo());
    EXPECT_EQ (values(), before);
}

// The flags are cleared first so that the later check sees only what setParameterNormalised
// raised. Setting the value the parameter already holds must still raise them and mark the preset
// modified, while adding no step.
TEST_F (Controller, SettingTheCurrentPositionRecordsNothingButSetsTheFlags)
{
    const auto position = parameter (thresholdIndex).getNormalisedValue();
    parameter (thresholdIndex).testAndClearChangeFlags (0xffff);

    controller->setParameterNormalised (thresholdIndex, position);
    EXPECT_TRUE (controller->getHistory().isEmpty());
    EXPECT_TRUE (parameter (thresholdIndex).hasChangeFlags (0x7));
    EXPECT_TRUE (controller->isPresetModified());
}

// Each of the four listed parameters gets a full begin, set and end gesture. None of them may
// leave a step, yet the value is still applied, as bypass reading 1.0 shows.
TEST_F (Controller, ParametersNeverRecordedLeaveNoStep)
{
    for (int index : { (int) deltaIndex, (int) bypassIndex, (int) grDispScaleIndex, (int) grDispModeIndex })
    {
        controller->beginGesture (index);
        controller->setParameterNormalised (index, 1.0f);
        controller->endGesture (index);
    }

    EXPECT_TRUE (controller->getHistory().isEmpty());
    EXPECT_EQ (parameter (bypassIndex).getValue(), 1.0);
}

//==============================================================================
TEST_F (Controller, GestureWithoutChangeLeavesNoStep)
{
    // beginGesture pushes a step at once; endGesture removes it again because nothing changed
    // during the gesture.
    controller->beginGesture (ratioIndex);
    EXPECT_EQ (controller->getHistory().size(), 1);
    controller->endGesture (ratioIndex);
    EXPECT_TRUE (controller->getHistory().isEmpty());
}

// Twenty changes 1.5 s apart inside one gesture still make one step. That step holds the
// normalised value read before the gesture began, so undo returns to the starting position.
TEST_F (Controller, GestureWithChangesLeavesOneStepWithTheValueFromBefore)
{
    const auto before = parameter (ratioIndex).getNormalisedValue();

    controller->beginGesture (ratioIndex);
    for (int i = 1; i <= 20; ++i)
    {
        now += 1500;   // long pauses would each start a step outside a gesture
        controller->setParameterNormalised (ratioIndex, 0.04f * (float) i);
    }
    controller->endGesture (ratioIndex);

    auto& history = controller->getHistory();
    ASSERT_EQ (history.size(), 1);
    EXPECT_EQ (history.stepBeforeCursor().kind, UndoItem::parameter);
    EXPECT_EQ (history.stepBeforeCursor().normalisedValue, before);
    EXPECT_FALSE (controller->isGestureActive (ratioIndex));
}

// A two-axis pad drags two parameters in one gesture: one step however long the
// drag, undone as a whole; a drag that ends where it started leaves none.
TEST_F (Controller, GestureOverTwoParametersLeavesOneStepForBoth)
{
    // Returns both normalised positions as a pair, so one comparison covers both parameters.
    const auto positions = [this]
    {
        return std::pair (parameter (keyHPFrequencyIndex).getNormalisedValue(), parameter (keyHPSlopeIndex).getNormalisedValue());
    };

    const auto before = positions();

    // The list overload opens one gesture over both indices; each index reports active until the
    // matching list overload of endGesture closes it.
    controller->beginGesture ({ keyHPFrequencyIndex, keyHPSlopeIndex });
    EXPECT_TRUE (controller->isGestureActive (keyHPFrequencyIndex));
    EXPECT_TRUE (controller->isGestureActive (keyHPSlopeIndex));

    for (int i = 1; i <= 5; ++i)
    {
        now += 1500;
        controller->setParameterNormalised (keyHPFrequencyIndex, 0.1f * (float) i);
        controller->setParameterNormalised (keyHPSlopeIndex, 0.15f * (float) i);
    }

    controller->endGesture ({ keyHPFrequencyIndex, keyHPSlopeIndex });
    EXPECT_FALSE (controller->isGestureActive (keyHPFrequencyIndex));
    EXPECT_FALSE (controller->isGestureActive (keyHPSlopeIndex));

    ASSERT_EQ (controller->getHistory().size(), 1);
    EXPECT_NE (positions(), before);
    ASSERT_TRUE (controller->undo());
    EXPECT_EQ (positions(), before);
    // The single step was the whole history, so a second undo finds nothing and returns false.
    EXPECT_FALSE (controller->undo());
}

// The ratio change 5 s earlier is its own step. The two-parameter gesture adds a second step while
// it is open, and ending it without a change removes only that step, leaving the ratio step on
// top.
TEST_F (Controller, GestureOverTwoParametersWithoutChangeLeavesNoStep)
{
    controller->setParameterNormalised (ratioIndex, 0.9f);
    now += 5000;

    controller->beginGesture ({ keyHPFrequencyIndex, keyHPSlopeIndex });
    EXPECT_EQ (controller->getHistory().size(), 2);
    controller->endGesture ({ keyHPFrequencyIndex, keyHPSlopeIndex });

    ASSERT_EQ (controller->getHistory().size(), 1);
    EXPECT_EQ (controller->getHistory().stepBeforeCursor().parameterIndex, (int) ratioIndex);
}

TEST_F (Controller, HostChangeOfTheCurrentValueChangesNothing)
{
    // With the flags cleared, a host value equal to the current one must raise no flag and must
    // not mark the preset modified.
    parameter (attackIndex).testAndClearChangeFlags (0xffff);
    controller->setParameterFromHost (attackIndex, parameter (attackIndex).getNormalisedValue());
    EXPECT_FALSE (controller->isPresetModified());
    EXPECT_FALSE (parameter (attackIndex).hasChangeFlags (0xffff));

    // A different host value raises the dsp and editor flags but not the host flag, marks the
    // preset modified and adds no undo step.
    controller->setParameterFromHost (attackIndex, 0.5f);
    EXPECT_TRUE (controller->isPresetModified());
    EXPECT_TRUE (parameter (attackIndex).hasChangeFlags (ChangeBits::dsp | ChangeBits::editor));
    EXPECT_FALSE (parameter (attackIndex).hasChangeFlags (ChangeBits::host));
    EXPECT_TRUE (controller->getHistory().isEmpty());
}

// A value still waiting to be told to the host (a program it chose) is older than one the
// host sets meanwhile, and is not told any more.
TEST_F (Controller, HostChangeDropsAnOlderValueWaitingForTheHost)
{
    // valueChanged is set by hand first; the host's own value must still leave the host flag clear
    // while raising dsp and editor.
    parameter (attackIndex).setChangeFlags (ChangeBits::valueChanged);
    controller->setParameterFromHost (attackIndex, 0.25f);
    EXPECT_FALSE (parameter (attackIndex).hasChangeFlags (ChangeBits::host));
    EXPECT_TRUE (parameter (attackIndex).hasChangeFlags (ChangeBits::dsp | ChangeBits::editor));
}

// The indices tried are one below zero, one past the last parameter and far beyond it. All four
// entry points must ignore them and add no step, and getValue(-1) returns 0.0.
TEST_F (Controller, BadIndicesAreIgnored)
{
    for (int index : { -1, (int) productParameterCount, 1000 })
    {
        controller->setParameterNormalised (index, 0.5f);
        controller->setParameterFromHost (index, 0.5f);
        controller->beginGesture (index);
        controller->endGesture (index);
    }

    EXPECT_TRUE (controller->getHistory().isEmpty());
    EXPECT_EQ (controller->getValue (-1), 0.0);
}

//==============================================================================
// Every kind of step: the state after undo equals the state before the action, and
// after redo the state after it.
struct Snapshot
{
    std::vector<double> values;
    int preset;
    juce::String name;
    bool bActive, linked;
    // Holds the values of the slot not in use. snapshot() fills it only while A and B are
    // unlinked; linked snapshots leave it empty, so they compare equal whatever the slot holds.
    std::vector<double> inactiveSlot;

    // Compares field by field so EXPECT_EQ can compare whole snapshots, and PrintTo below gives
    // gtest a short text when two of them differ.
    bool operator== (const Snapshot& o) const
    {
        return values == o.values && preset == o.preset && name == o.name && bActive == o.bActive
                && linked == o.linked && inactiveSlot == o.inactiveSlot;
    }
};

// Prints the preset, its name, the active slot, the link state and two of the values; gtest calls
// it when a Snapshot comparison fails.
void PrintTo (const Snapshot& s, std::ostream* os)
{
    *os << "preset " << s.preset << " \"" << s.name << "\" " << (s.bActive ? "B" : "A") << (s.linked ? " linked" : "")
        << " threshold " << s.values[0] << " ratio " << s.values[3];
}

// This forward declaration lets UndoCase hold callbacks that take UndoKinds& before that class is
// defined.
class UndoKinds;

struct UndoCase
{
    const char* name;
    int kind;
    // setUp may be empty and runs before the before-snapshot is taken. action must produce exactly
    // one step of the listed kind.
    std::function<void (UndoKinds&)> setUp, action;
};

class UndoKinds : public Controller, public ::testing::WithParamInterface<UndoCase>
{
public:
    // Captures everything an undo step can touch: all values, the current preset and its name, the
    // active slot, the link state and, when the slots are unlinked, the inactive slot.
    Snapshot snapshot()
    {
        auto& pm = manager();
        return { values(), pm.currentPreset, pm.getPresetName (pm.currentPreset), pm.bActive, pm.linked,
                 pm.linked ? std::vector<double>() : pm.inactiveSlot().values };
    }

    // The 5000 ms waits on both sides keep the change from joining an earlier step and keep a
    // later change from joining it, since 5000 exceeds both the 50 ms and the 1000 ms windows.
    void change (int index, float position)
    {
        now += 5000;
        controller->setParameterNormalised (index, position);
        now += 5000;
    }

    StateController& state()     { return *controller; }
    void wait (juce::uint32 ms)   { now += ms; }
};

// The action must change the snapshot and add one step of the listed kind. Undo, redo and a second
// undo then check that the step moves between the two states more than once.
TEST_P (UndoKinds, UndoRestoresAndRedoReapplies)
{
    const auto& c = GetParam();
    if (c.setUp)
        c.setUp (*this);

    const auto before = snapshot();
    const auto stepsBefore = controller->getHistory().size();
    c.action (*this);
    const auto after = snapshot();

    ASSERT_FALSE (before == after);
    ASSERT_EQ (controller->getHistory().size(), stepsBefore + 1);
    ASSERT_EQ (controller->getHistory().stepBeforeCursor().kind, c.kind);

    ASSERT_TRUE (controller->undo());
    EXPECT_EQ (snapshot(), before);
    ASSERT_TRUE (controller->redo());
    EXPECT_EQ (snapshot(), after);
    ASSERT_TRUE (controller->undo());
    EXPECT_EQ (snapshot(), before);
}

// copyAToB unlinks the slots, then B's threshold moves to 0.25 and A becomes active again, so a
// later switch or copy has a visible effect. The final wait keeps the next step apart.
static void unlinkWithDifferentB (UndoKinds& k)
{
    k.state().copyAToB();
    k.state().switchToB();
    k.change (thresholdIndex, 0.25f);
    k.state().switchToA();
    k.wait (5000);
}

// copyAToBWhileLinked starts linked, so its only visible change is linked turning false.
// presetValues edits preset 2 so that reloading it restores different values. rename selects
// preset 3 first, so the current name changes.
INSTANTIATE_TEST_SUITE_P (AllKinds, UndoKinds, ::testing::Values (
    UndoCase { "parameter", UndoItem::parameter, {}, [] (UndoKinds& k) { k.change (thresholdIndex, 0.3f); } },
    UndoCase { "presetSelect", UndoItem::presetSelect, {}, [] (UndoKinds& k) { k.state().selectPreset (5); } },
    UndoCase { "presetValues", UndoItem::presetValues,
               [] (UndoKinds& k) { k.state().selectPreset (2); k.change (ratioIndex, 0.9f); },
               [] (UndoKinds& k) { k.state().reloadCurrentPreset(); } },
    UndoCase { "abSwitch", UndoItem::abSwitch, unlinkWithDifferentB, [] (UndoKinds& k) { k.state().switchToB(); } },
    UndoCase { "copyAToB", UndoItem::copyAToB, unlinkWithDifferentB, [] (UndoKinds& k) { k.state().copyAToB(); } },
    UndoCase { "copyAToBWhileLinked", UndoItem::copyAToB, {}, [] (UndoKinds& k) { k.state().copyAToB(); } },
    UndoCase { "copyBToA", UndoItem::copyBToA, unlinkWithDifferentB, [] (UndoKinds& k) { k.state().copyBToA(); } },
    UndoCase { "rename", UndoItem::presetRename, [] (UndoKinds& k) { k.state().selectPreset (3); },
               [] (UndoKinds& k) { k.state().renamePreset (3, "Renamed"); } },
    UndoCase { "severalParameters", UndoItem::severalParameters, {},
               [] (UndoKinds& k)
               {
                   // The 5000 ms wait keeps the threshold change apart from setup; the 10 ms gap
                   // then joins ratio to it, which makes the step severalParameters.
                   k.wait (5000);
                   k.state().setParameterNormalised (thresholdIndex, 0.2f);
                   k.wait (10);
                   k.state().setParameterNormalised (ratioIndex, 0.8f);
               } }),
    [] (const ::testing::TestParamInfo<UndoCase>& c) { return std::string (c.param.name); });

// Two changes 5 s apart make separate steps, and one is undone. The next change must discard the
// redo step, so redo fails afterwards.
TEST_F (Controller, ANewChangeAfterUndoDiscardsRedo)
{
    controller->setParameterNormalised (thresholdIndex, 0.2f);
    now += 5000;
    controller->setParameterNormalised (ratioIndex, 0.8f);
    ASSERT_TRUE (controller->undo());
    ASSERT_TRUE (controller->getHistory().canRedo());

    now += 5000;
    controller->setParameterNormalised (attackIndex, 0.4f);
    EXPECT_FALSE (controller->getHistory().canRedo());
    EXPECT_FALSE (controller->redo());
}

//==============================================================================
// Commands that would push a step and find nothing to do push nothing, so the redo
// steps and the oldest step survive.
TEST_F (Controller, StepPastTheLastPresetKeepsRedo)
{
    // From preset 9 the test expects selectNextPreset to return false and push nothing, so the
    // step count and the redo step both survive. From preset 0, selectPreviousPreset likewise
    // returns false.
    controller->selectPreset (9);
    controller->setParameterNormalised (thresholdIndex, 0.2f);
    ASSERT_TRUE (controller->undo());
    const auto steps = controller->getHistory().size();

    EXPECT_FALSE (controller->selectNextPreset());
    EXPECT_EQ (controller->getHistory().size(), steps);
    EXPECT_TRUE (controller->getHistory().canRedo());

    controller->selectPreset (0);
    EXPECT_FALSE (controller->selectPreviousPreset());
}

// Renaming preset 4 to the name it already has adds no step. A different name adds exactly one
// step and becomes the current preset name.
TEST_F (Controller, RenameToTheSameNameRecordsNothing)
{
    controller->selectPreset (4);
    const auto steps = controller->getHistory().size();

    controller->renamePreset (4, controller->getPresetName (4));
    EXPECT_EQ (controller->getHistory().size(), steps);

    controller->renamePreset (4, "Other");
    EXPECT_EQ (controller->getHistory().size(), steps + 1);
    EXPECT_EQ (controller->getCurrentPresetName(), "Other");
}

TEST_F (Controller, DefaultSlotKeepsItsNameUntilAPresetWasChosen)
{
    // On a fresh instance, slot 0 ignores the rename and stays "Default", and presetNameExists
    // matches that name regardless of case.
    controller->renamePreset (0, "Nope");
    EXPECT_EQ (controller->getPresetName (0), "Default");
    EXPECT_TRUE (controller->presetNameExists ("default"));
}

//==============================================================================
TEST_F (Controller, FreshInstanceHasLinkedSlotsWithAActive)
{
    juce::XmlElement state ("NVQQuelmont");
    // getState writes an A child and a B child. On a fresh instance A is active and B is inactive
    // and linked, and the linked B carries no parameter attributes.
    controller->getState (state);

    auto* a = state.getChildByName ("A");
    auto* b = state.getChildByName ("B");
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (a->getStringAttribute ("_Active_"), "1");
    EXPECT_EQ (b->getStringAttribute ("_Active_"), "0");
    EXPECT_EQ (b->getStringAttribute ("_Linked_"), "1");
    EXPECT_FALSE (b->hasAttribute ("thresholdParam"));
}

TEST_F (Controller, CopyAToBWhileAIsActiveChangesNoValue)
{
    controller->setParameterNormalised (thresholdIndex, 0.4f);
    const auto before = values();

    // With A active, copyAToB moves no current value. The slots unlink yet compare identical, and
    // switching to B shows the same values.
    controller->copyAToB();
    EXPECT_EQ (values(), before);
    EXPECT_FALSE (manager().linked);
    EXPECT_TRUE (controller->isABIdentical());

    controller->switchToB();
    EXPECT_EQ (values(), before);
}
