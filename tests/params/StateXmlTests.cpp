/*
 * Tests how StateController writes its state to XML and reads it back. The cases cover exact round
 * trips with preset names, A/B slots and undo history, partial states, restores that follow other
 * activity on the target or on the shared settings file, and malformed input. stateText and
 * restore go through getState and setState, and step() advances the clock by 5 s so each action
 * becomes its own undo step. Several tests compare a restored instance with one created afterwards
 * and restored from the same text.
 */
#include "StateTestFixture.h"

#include <functional>

using namespace quelmont::params;

class StateXml : public quelmont::testing::StateFixture
{
protected:
    // Writes the controller's state into a new root element and returns its text, so two states
    // can be compared as strings.
    juce::String stateText (StateController& c)
    {
        juce::XmlElement state ("NVQQuelmont");
        c.getState (state);
        return state.toString();
    }

    // Parses the text and passes it to setState; a text that does not parse fails the test before
    // setState runs.
    void restore (StateController& c, const juce::String& text)
    {
        const auto state = juce::parseXML (text);
        ASSERT_NE (state, nullptr);
        c.setState (*state);
    }

    void step()   { now += 5000; }
};

// Seven steps with one undone leave a history that has a redo step. Saving a second time must give
// the same text, which shows that getState changes nothing.
TEST_F (StateXml, RoundTripIntoAFreshInstance)
{
    controller->selectPreset (3);                             step();
    controller->renamePreset (3, "Third, renamed");           step();
    controller->setParameterNormalised (thresholdIndex, 0.3f); step();
    controller->copyAToB();                                   step();
    controller->switchToB();                                  step();
    controller->setParameterNormalised (ratioIndex, 0.7f);    step();
    controller->setParameterNormalised (attackIndex, 0.2f);   step();
    ASSERT_TRUE (controller->undo());

    const auto first = stateText (*controller);
    EXPECT_EQ (stateText (*controller), first);   // saving changes nothing

    // Values come back exactly, so the restored instance saves the same text.
    auto fresh = makeController();
    restore (*fresh, first);
    EXPECT_EQ (stateText (*fresh), first);

    auto& pm = fresh->getParamManager();
    EXPECT_EQ (pm.currentPreset, 3);
    EXPECT_EQ (pm.getPresetName (3), "Third, renamed");
    EXPECT_TRUE (pm.bActive);
    EXPECT_FALSE (pm.linked);
    // Both the stored slot A values and the live values must match exactly, not merely by display
    // text.
    for (int i = 0; i < productParameterCount; ++i)
    {
        EXPECT_EQ (pm.slotA.values[(size_t) i], manager().slotA.values[(size_t) i]) << i;
        EXPECT_EQ (pm.getAt (i).getValue(), parameter (i).getValue()) << i;
    }

    // The history comes back too, with the same size, a redo step and the same undo and redo
    // texts.
    auto& history = fresh->getHistory();
    EXPECT_EQ (history.size(), controller->getHistory().size());
    EXPECT_TRUE (history.canRedo());
    EXPECT_EQ (fresh->getUndoText(), controller->getUndoText());
    EXPECT_EQ (fresh->getRedoText(), controller->getRedoText());

    // The restored steps work: undo back to where the original started.
    while (fresh->undo()) {}
    // The first recorded action selected preset 3 from preset 0, so undoing every restored step
    // must end on preset 0.
    EXPECT_EQ (pm.currentPreset, 0);
}

// setState replaces the history instead of adding to it, so two restores of a two-step state still
// leave two steps.
TEST_F (StateXml, RestoringTwiceDoesNotPileUpSteps)
{
    controller->setParameterNormalised (thresholdIndex, 0.3f); step();
    controller->setParameterNormalised (ratioIndex, 0.6f);
    const auto text = stateText (*controller);

    auto fresh = makeController();
    restore (*fresh, text);
    restore (*fresh, text);
    EXPECT_EQ (fresh->getHistory().size(), 2);
}

TEST_F (StateXml, StateNamesItsActiveSlotAndTheDefaultsFollow)
{
    controller->setParameterNormalised (thresholdIndex, 0.3f);
    // Storing to slot 13 gives it preset number 1003, and the state names the active preset by
    // that number.
    controller->storeUserPreset (13, "Thirteen");
    ASSERT_EQ (manager().presetNumber (13), 1003);
    const auto text = stateText (*controller);
    ASSERT_TRUE (text.contains ("active=\"1003\""));

    // The fresh instance has the stored preset from the settings file; its values
    // become the defaults.
    auto fresh = makeController();
    // The fresh instance finds preset 13 in the settings file that the store wrote, selects it and
    // takes its saved values as the parameters' defaults.
    restore (*fresh, text);
    auto& pm = fresh->getParamManager();
    EXPECT_EQ (pm.currentPreset, 13);
    EXPECT_EQ (pm.getPresetName (13), "Thirteen");
    EXPECT_NE (pm.workingBank[13].savedValues[thresholdIndex], 0.0);
    EXPECT_EQ (pm.getAt (thresholdIndex).getDefaultValue(), pm.workingBank[13].savedValues[thresholdIndex]);
}

TEST_F (StateXml, PartialStateChangesOnlyTheNamedParameters)
{
    const auto before = values();
    // A root with _Partial_ set changes only the attributes it names: softKnee becomes 5.0 and
    // every other value stays as it was.
    restore (*controller, "<NVQQuelmont _Partial_=\"1\" softKneeParam=\"5.0\"/>");

    auto expected = before;
    expected[softKneeIndex] = 5.0;
    EXPECT_EQ (values(), expected);
}

TEST_F (StateXml, PartialStateLeavesTheBankAsItIs)
{
    // The edit on preset 0 marks that bank entry changed before preset 3 is chosen. The partial
    // restore must keep both its values and its changed flag.
    controller->setParameterNormalised (thresholdIndex, 0.3f);
    controller->selectPreset (3);
    const auto edited = manager().workingBank[0];
    ASSERT_TRUE (edited.changed);

    restore (*controller, "<NVQQuelmont _Partial_=\"1\" softKneeParam=\"5.0\"/>");
    EXPECT_EQ (manager().workingBank[0].values, edited.values);
    EXPECT_TRUE (manager().workingBank[0].changed);
}

//==============================================================================
// A whole state names only the presets changed since its bank was loaded: it gives
// back the bank it was saved with, whatever was done to the instance before, as if it
// were restored into an instance created now. Hosts set values, choose a program and
// hand over the state in orders of their own (Ardour sets every value on the program
// that is current, then chooses the saved one).
struct BeforeTheRestore
{
    const char* name;
    // act runs on the target instance before the restore. Any instance it builds uses the same
    // settings file in the temporary home.
    std::function<void (StateController&)> act;
};

void PrintTo (const BeforeTheRestore& before, std::ostream* out)    { *out << before.name; }

class RestoreAfter : public StateXml,
                     public ::testing::WithParamInterface<BeforeTheRestore>
{
protected:
    /** Both hold the same bank, values, defaults and A/B slots. */
    static void expectSameState (StateController& restored, StateController& fresh)
    {
        // Compares each bank entry's name, values, saved values and flags, each parameter's value
        // and default, and the A/B slot state.
        auto& r = restored.getParamManager();
        auto& f = fresh.getParamManager();
        EXPECT_EQ (r.currentPreset, f.currentPreset);

        for (int slot = 0; slot < f.getNumPresets(); ++slot)
        {
            SCOPED_TRACE ("slot " + std::to_string (slot));
            const auto& a = r.workingBank[(size_t) slot];
            const auto& b = f.workingBank[(size_t) slot];
            EXPECT_EQ (a.name, b.name);
            EXPECT_EQ (a.values, b.values);
            EXPECT_EQ (a.savedValues, b.savedValues);
            EXPECT_EQ (a.changed, b.changed);
            EXPECT_EQ (a.inUse, b.inUse);
        }

        for (int i = 0; i < productParameterCount; ++i)
        {
            EXPECT_EQ (r.getAt (i).getValue(), f.getAt (i).getValue()) << i;
            EXPECT_EQ (r.getAt (i).getDefaultValue(), f.getAt (i).getDefaultValue()) << i;
        }

        EXPECT_EQ (r.bActive, f.bActive);
        EXPECT_EQ (r.linked, f.linked);
        EXPECT_EQ (r.slotA.values, f.slotA.values);
        EXPECT_EQ (r.slotB.values, f.slotB.values);
    }
};

TEST_P (RestoreAfter, GivesBackWhatAnInstanceCreatedNowGivesBack)
{
    // Saved on preset 3, edited, after preset 5 was edited and left.
    controller->selectPreset (5);                              step();
    controller->setParameterNormalised (ratioIndex, 0.7f);     step();
    controller->selectPreset (3);                              step();
    controller->setParameterNormalised (thresholdIndex, 0.3f); step();
    const auto saved = stateText (*controller);

    // The state is saved on preset 3 after edits to presets 5 and 3. target runs the case's
    // actions and is then restored, while fresh is created afterwards and restored from the same
    // text. Both read the same settings file, so any difference comes from state the actions left
    // behind.
    auto target = makeController();
    GetParam().act (*target);
    restore (*target, saved);

    auto fresh = makeController();
    restore (*fresh, saved);

    expectSameState (*target, *fresh);
    EXPECT_EQ (stateText (*target), stateText (*fresh));

    auto& pm = target->getParamManager();
    // Preset 0 was never edited, so it must not be marked changed, while preset 5's edit travels
    // in the state with its exact ratio value.
    EXPECT_FALSE (pm.workingBank[0].changed);
    EXPECT_TRUE (pm.workingBank[5].changed);
    EXPECT_EQ (pm.workingBank[5].valueAt (ratioIndex), manager().workingBank[5].valueAt (ratioIndex));
}

// Host value changes around choosing the preset, edits to another preset, a visit to B and changes
// to the settings file by a second instance must all leave no trace after the restore.
INSTANTIATE_TEST_SUITE_P (StateXml, RestoreAfter, ::testing::Values (
    BeforeTheRestore { "values set by the host on the default preset, then the saved preset chosen",
                       [] (StateController& c)
                       {
                           c.setParameterFromHost (thresholdIndex, 0.9f);
                           c.setParameterFromHost (attackIndex, 0.1f);
                           c.selectPresetIfUsable (3);
                       } },
    BeforeTheRestore { "the saved preset chosen, then values set by the host",
                       [] (StateController& c)
                       {
                           c.selectPresetIfUsable (3);
                           c.setParameterFromHost (releasePeakIndex, 0.9f);
                       } },
    BeforeTheRestore { "another preset edited in the editor and left",
                       [] (StateController& c)
                       {
                           c.selectPreset (7);
                           c.setParameterNormalised (makeUpIndex, 0.8f);
                           c.renamePreset (7, "Seventh, renamed");
                           c.selectPreset (1);
                       } },
    BeforeTheRestore { "B switched to and edited, then A",
                       [] (StateController& c)
                       {
                           c.switchToB();
                           c.setParameterNormalised (softKneeIndex, 0.6f);
                           c.switchToA();
                       } },
    BeforeTheRestore { "a user preset stored, then deleted by another instance",
                       [] (StateController& c)
                       {
                           c.setParameterNormalised (thresholdIndex, 0.2f);
                           ASSERT_TRUE (c.storeUserPreset (12, "Mine").wasOk());

                           // A second controller on the same settings file selects the stored
                           // preset 12 and deletes it before the restore.
                           StateController other (createParamManager(), "NVQ Quelmont.conf");
                           other.selectPreset (12);
                           ASSERT_TRUE (other.deleteCurrentUserPreset().wasOk());
                       } },
    BeforeTheRestore { "a user preset stored by another instance meanwhile",
                       [] (StateController&)
                       {
                           StateController other (createParamManager(), "NVQ Quelmont.conf");
                           other.setParameterNormalised (ratioIndex, 0.4f);
                           ASSERT_TRUE (other.storeUserPreset (14, "Theirs").wasOk());
                       } }));

TEST_F (StateXml, ForeignStateResetsToTheFactoryBank)
{
    controller->selectPreset (6);
    controller->setParameterNormalised (thresholdIndex, 0.1f);
    // resetToFactoryState discards preset 6 and the edit: preset 0 becomes current, threshold
    // reads 0.0 and the slots are linked again.
    controller->resetToFactoryState();

    EXPECT_EQ (manager().currentPreset, 0);
    EXPECT_EQ (parameter (thresholdIndex).getValue(), 0.0);
    EXPECT_TRUE (manager().linked);
}

//==============================================================================
// Saved states come from hosts' project files: anything may be in them.
TEST_F (StateXml, HostileStatesRunClean)
{
    // Builds two large states: 10000 preset entries whose numbers cycle over 40 values with NaN
    // thresholds, and 10000 undo entries with out-of-range operations, indices and numbers.
    juce::MemoryOutputStream manyPresets, manySteps;
    manyPresets << "<NVQQuelmont><presets active=\"1\">";
    manySteps << "<NVQQuelmont><undo>";

    for (int i = 0; i < 10000; ++i)
    {
        manyPresets << "<preset _No_=\"" << (i % 40 + 990) << "\" _Name_=\"p" << i << "\" thresholdParam=\"nan\"/>";
        manySteps << "<ui op=\"" << (i % 12) << "\" pi=\"" << (i * 7919 % 50 - 10)
                  << "\" nv=\"1e300\" n=\"2147483647\" p0=\"-5\" v0=\"nan\"/>";
    }

    manyPresets << "</presets></NVQQuelmont>";
    manySteps << "</undo></NVQQuelmont>";

    // Single states with NaN, infinities and huge numbers, contradictory A/B flags, extreme
    // integers and digit strings too long for an int or a double.
    const juce::String states[] {
        "<NVQQuelmont thresholdParam=\"nan\" ratioParam=\"1e300\" attackParam=\"-inf\"><logical thresholdParam=\"nan\" "
        "softKneeParam=\"1e999\"/></NVQQuelmont>",
        "<NVQQuelmont><presets active=\"-2147483648\"/><A _Active_=\"0\" _Linked_=\"0\" thresholdParam=\"1e300\"/>"
        "<B _Active_=\"1\"/></NVQQuelmont>",
        "<NVQQuelmont><presets active=\"2147483647\"><preset _No_=\"2147483647\"/><preset _No_=\"-5\"/></presets></NVQQuelmont>",
        "<NVQQuelmont><undo><ui op=\"8\" n=\"2147483648\" p0=\"0\" v0=\"0.5\"/><ui op=\"3\"/><ui op=\"5\" ab=\"0\"/>"
        "<ui op=\"6\" pvl3=\"inf\"/><ui op=\"1\" pi=\"99\" nv=\"0.5\"/><ui op=\"2\" pi=\"-7\"/><ui op=\"99\" active=\"1\"/></undo></NVQQuelmont>",
        // Digit strings that overflow a naive number reader.
        "<NVQQuelmont><presets active=\"99999999999999999999\"><preset _No_=\"-99999999999999999999\" _Name_=\"x\">"
        "<logical ratioParam=\"0e3083418579\"/></preset></presets><undo><ui op=\"8\" n=\"2\" p0=\"\" v0=\"0e3083418579\"/>"
        "<ui op=\"1\" pi=\"3\" nv=\"1e99999999999999999999\"/></undo></NVQQuelmont>",
        manyPresets.toString(),
        manySteps.toString(),
    };

    // Each state goes into a new instance, and undo and redo run to both ends so every restored
    // step is applied. Every value must then be finite and in range, the preset between 0 and 19
    // and the history below capacity, and getState must still run.
    for (auto& text : states)
    {
        auto c = makeController();
        restore (*c, text);

        while (c->undo()) {}
        while (c->redo()) {}
        while (c->undo()) {}

        for (int i = 0; i < productParameterCount; ++i)
        {
            const auto v = c->getParamManager().getAt (i).getValue();
            ASSERT_TRUE (std::isfinite (v)) << i;
            ASSERT_GE (v, c->getParamManager().getAt (i).getMinimum()) << i;
            ASSERT_LE (v, c->getParamManager().getAt (i).getMaximum()) << i;
        }

        EXPECT_TRUE (juce::isPositiveAndBelow (c->getParamManager().currentPreset, 20));
        EXPECT_LE (c->getHistory().size(), UndoHistory::capacity - 1);
        // The text is discarded; the call only checks that saving after such a restore completes.
        stateText (*c);
    }
}
