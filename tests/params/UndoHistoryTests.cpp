/*
 * Exercises UndoHistory, a bounded ring of UndoItem steps with a cursor that separates undoable
 * steps from redoable ones. The helpers build an eight-parameter ParamList and single steps. walk
 * rewinds a history to its oldest step and then replays it forward, so a test can compare the
 * whole step list and the cursor position at once. The tests cover ring overflow, cursor moves
 * that store a replacement item, merging parameter changes into one step, undo and redo texts
 * built from a ParamList and a preset-name function, removal of a deleted preset's steps, and XML
 * save and load, including malformed and out-of-range input.
 */
#include "params/UndoHistory.h"
#include "params/ParameterTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace quelmont::params;

namespace
{
    // Every history and list in these tests is built for this many parameters. Preset value
    // vectors come back padded to this length, and indices from 8 upward are rejected on load.
    constexpr int numParameters = 8;

    // Builds a generic Parameter whose identifier and display name are both name, with a range
    // from 0 to maximum.
    std::unique_ptr<Parameter> plain (const char* name, const char* unit, double maximum, int decimals)
    {
        return std::make_unique<Parameter> (name, name, unit, 0.0, maximum, 0.0, decimals, "", 0u);
    }

    // Texts by position: Threshold -60 + 60 p (one decimal), Bypass Off/On, Mode the
    // item at 5 p, Knee 16 p (one decimal), the others 100 p as whole numbers.
    std::unique_ptr<ParamList> makeList()
    {
        // The order matters: describe and the several-parameter texts look parameters up by index,
        // and the describe cases use indices 0 to 6.
        auto list = std::make_unique<ParamList> (numParameters);
        list->set (0, std::make_unique<DecibelParameter> ("thresh", "Threshold", "dB", -60.0, 0.0, 0.0, ""));
        list->set (1, std::make_unique<BooleanParameter> ("bypass", "Bypass", "", "Off|On", 0u));
        list->set (2, std::make_unique<DiscreteParameter> ("mode", "Mode", "", 0, 5, 1,
                                                           "Mono|Stereo|Sum|Diff|Left|Right", 0u));
        list->set (3, plain ("Knee", "dB", 16.0, 1));
        list->set (4, plain ("Mix", "%", 100.0, 0));
        list->set (5, plain ("Width", "%", 100.0, 0));
        list->set (6, plain ("Depth", "", 100.0, 0));
        list->set (7, plain ("Gain", "dB", 100.0, 0));
        return list;
    }

    // Preset-name lookup handed to describe and to the undo and redo texts. Only slot 12 has a
    // custom name, which the selection cases expect to see.
    juce::String presetName (int slot)
    {
        return slot == 12 ? "My Bus" : "Preset " + juce::String (slot);
    }

    // Sets only the kind and leaves every other field at its default, so each test adds just the
    // fields it checks.
    UndoItem step (int kind)
    {
        UndoItem item;
        item.kind = kind;
        return item;
    }

    // A selection step; its presetIndex is the slot that the undo text names through presetName.
    UndoItem selection (int slot)
    {
        auto item = step (UndoItem::presetSelect);
        item.presetIndex = slot;
        return item;
    }

    //==========================================================================
    /** The steps of a history oldest first, and how many of them can be undone. */
    struct Walk
    {
        std::vector<UndoItem> steps;
        // Number of steps before the cursor; steps.size() minus this is the number of redo steps.
        int undoable = 0;
    };

    // Works on the history it is given by value, moving that history's cursor to the start and
    // then to the end.
    Walk walk (UndoHistory history)
    {
        Walk result;

        // Passing stepBeforeCursor as the replacement stores each step back unchanged, so
        // rewinding does not alter what is recorded.
        while (history.canUndo())
        {
            history.stepBack (history.stepBeforeCursor());
            ++result.undoable;
        }

        // Replays from the oldest step and records each step before moving past it, so steps ends
        // up oldest first.
        while (history.canRedo())
        {
            result.steps.push_back (history.stepAtCursor());
            history.stepForward (history.stepAtCursor());
        }

        return result;
    }

    // Just the kinds, oldest first, for comparing a walk with a list of expected kinds.
    std::vector<int> kindsOf (const Walk& w)
    {
        std::vector<int> kinds;

        for (const auto& s : w.steps)
            kinds.push_back (s.kind);

        return kinds;
    }

    // The tests dereference the result without a check, so every string passed here must be
    // well-formed XML.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        return juce::parseXML (text);
    }
}

//==============================================================================
TEST (UndoHistoryRing, KeepsTheNewest255Steps)
{
    UndoHistory history (numParameters);

    // Pushes capacity selections with slots 0 to capacity - 1. The expected size and newest slot,
    // both 255, mean the ring keeps one step fewer than capacity, so slot 0 is pushed out.
    for (int slot = 0; slot < UndoHistory::capacity; ++slot)
        history.pushPresetSelect (slot);

    EXPECT_EQ (history.size(), 255);

    const auto w = walk (history);
    ASSERT_EQ (w.steps.size(), 255u);
    // Every kept step is undoable because the cursor sits after the newest push.
    EXPECT_EQ (w.undoable, 255);
    EXPECT_EQ (w.steps.front().presetIndex, 1);     // the first push is gone
    EXPECT_EQ (w.steps.back().presetIndex, 255);
}

TEST (UndoHistoryRing, PushAfterUndoDiscardsRedo)
{
    UndoHistory history (numParameters);
    history.pushPresetSelect (1);
    history.pushPresetSelect (2);
    history.pushPresetSelect (3);

    // Two undos leave only select 1 before the cursor. The push then drops selects 2 and 3 instead
    // of keeping them as redo steps.
    history.stepBack (history.stepBeforeCursor());
    history.stepBack (history.stepBeforeCursor());
    history.pushABSwitch (true);

    EXPECT_FALSE (history.canRedo());
    const auto w = walk (history);
    EXPECT_EQ (kindsOf (w), (std::vector<int> { UndoItem::presetSelect, UndoItem::abSwitch }));
    EXPECT_EQ (w.steps[0].presetIndex, 1);
    EXPECT_EQ (w.undoable, 2);
}

TEST (UndoHistoryRing, UndoAndRedoMoveTheCursorAndStoreTheReplacement)
{
    UndoHistory history (numParameters);
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.stepBeforeCursor().kind, UndoItem::disabled);
    EXPECT_EQ (history.stepAtCursor().kind, UndoItem::disabled);

    history.pushParameterChange (3, 0.25f);
    EXPECT_TRUE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_FLOAT_EQ (history.stepBeforeCursor().normalisedValue, 0.25f);

    // Undo: the current value (0.75) takes the place of the step.
    auto current = history.stepBeforeCursor();
    // stepBack stores its argument in the slot it moves over, so stepAtCursor now returns 0.75
    // rather than the pushed 0.25. The caller supplies the value that a redo will restore.
    current.normalisedValue = 0.75f;
    history.stepBack (current);
    EXPECT_FALSE (history.canUndo());
    EXPECT_TRUE (history.canRedo());
    EXPECT_FLOAT_EQ (history.stepAtCursor().normalisedValue, 0.75f);

    // Redo: the value before the redo (0.25) goes back in.
    current.normalisedValue = 0.25f;
    // stepForward likewise stores its argument in the slot it passes, here putting 0.25 back.
    history.stepForward (current);
    EXPECT_TRUE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_FLOAT_EQ (history.stepBeforeCursor().normalisedValue, 0.25f);

    // Nothing to undo or redo: the cursor stays.
    history.stepForward (step (UndoItem::abSwitch));
    // The redo above had no step to move over and changed nothing. This undo reaches the start,
    // and the next one must neither move nor store its abSwitch; the parameter kind still at the
    // cursor confirms that.
    history.stepBack (history.stepBeforeCursor());
    history.stepBack (step (UndoItem::abSwitch));
    EXPECT_EQ (history.size(), 1);
    EXPECT_EQ (history.stepAtCursor().kind, UndoItem::parameter);
}

TEST (UndoHistoryRing, DropNewestMovesTheCursorToTheNewEnd)
{
    UndoHistory history (numParameters);
    // Dropping from an empty history is a no-op.
    history.dropNewest();
    EXPECT_TRUE (history.isEmpty());

    history.pushPresetSelect (1);
    history.pushPresetSelect (2);
    history.pushPresetSelect (3);
    history.stepBack (history.stepBeforeCursor());
    history.stepBack (history.stepBeforeCursor());

    // With the cursor after select 1, dropping select 3 leaves select 2 as the newest step. The
    // cursor moves to the new end, so select 2 becomes undoable again.
    history.dropNewest();
    EXPECT_EQ (history.size(), 2);
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.stepBeforeCursor().presetIndex, 2);

    history.dropNewest();
    history.dropNewest();
    EXPECT_TRUE (history.isEmpty());
    EXPECT_FALSE (history.canUndo());
}

TEST (UndoHistoryRing, TypedPushesFillTheirFields)
{
    juce::uint32 clockTime = 777;
    // The clock function supplies the time stamp of every push and merge; the tests change
    // clockTime to control it.
    UndoHistory history (numParameters, [&] { return clockTime; });

    // Two values for eight parameters: the step pads the rest with zeros, as the expected vector
    // below shows.
    history.pushPresetValues ("Vocals", { 1.0, 2.0 });
    history.pushCopyAToB ({ 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0 }, false);
    // A linked copy keeps no values; the given 3.0 is dropped, as the empty vector expected below
    // shows.
    history.pushCopyBToA ({ 3.0 }, true);
    history.pushRename ("Old");

    const auto w = walk (history);
    ASSERT_EQ (w.steps.size(), 4u);

    for (const auto& s : w.steps)
        EXPECT_EQ (s.time, 777u);

    EXPECT_EQ (w.steps[0].presetName, "Vocals");
    EXPECT_EQ (w.steps[0].values, (std::vector<double> { 1.0, 2.0, 0, 0, 0, 0, 0, 0 }));   // one per parameter
    EXPECT_EQ (w.steps[1].values, (std::vector<double> { 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0 }));
    EXPECT_FALSE (w.steps[1].wasLinked);
    EXPECT_TRUE (w.steps[2].wasLinked);
    EXPECT_TRUE (w.steps[2].values.empty());
    EXPECT_EQ (w.steps[3].presetName, "Old");
}

//==============================================================================
TEST (UndoHistoryGrouping, MergeTurnsAParameterStepIntoSeveral)
{
    juce::uint32 clockTime = 1000;
    UndoHistory history (numParameters, [&] { return clockTime; });

    // Merging needs a step before the cursor; with none, it does not push a step of its own.
    history.mergeParameter (1, 0.5f);       // nothing to merge into
    EXPECT_TRUE (history.isEmpty());

    history.pushParameterChange (3, 0.25f);
    EXPECT_EQ (history.stepBeforeCursor().time, 1000u);

    // The kept 0.25 is what the step restores, so a later change to the same parameter only
    // refreshes the time.
    clockTime = 1010;
    history.mergeParameter (3, 0.9f);       // the same parameter: only stamped
    EXPECT_EQ (history.stepBeforeCursor().kind, UndoItem::parameter);
    EXPECT_FLOAT_EQ (history.stepBeforeCursor().normalisedValue, 0.25f);
    EXPECT_EQ (history.stepBeforeCursor().time, 1010u);

    clockTime = 1020;
    // A different parameter turns the step into a severalParameters step. Its map holds the
    // earlier entry {3: 0.25} plus the new {0: 0.5}.
    history.mergeParameter (0, 0.5f);
    clockTime = 1030;
    history.mergeParameter (3, 0.8f);       // already held: keeps its older value
    history.mergeParameter (6, 0.1f);

    // All merges stay in the one step, and its time is that of the last merge, 1030.
    EXPECT_EQ (history.size(), 1);
    const auto& s = history.stepBeforeCursor();
    EXPECT_EQ (s.kind, UndoItem::severalParameters);
    EXPECT_EQ (s.parameterValues, (std::map<int, float> { { 0, 0.5f }, { 3, 0.25f }, { 6, 0.1f } }));
    EXPECT_EQ (s.time, 1030u);
    EXPECT_TRUE (s.refersToParameter (6));
    EXPECT_FALSE (s.refersToParameter (1));
}

TEST (UndoHistoryGrouping, RefreshTimeStampsTheStepBeforeTheCursor)
{
    juce::uint32 clockTime = 5;
    UndoHistory history (numParameters, [&] { return clockTime; });

    // Refreshing an empty history is a no-op.
    history.refreshTime();
    EXPECT_TRUE (history.isEmpty());

    history.pushParameterChange (2, 0.2f);
    history.pushABSwitch (false);
    // Only the step before the cursor is stamped: here the abSwitch, and after the undo below, the
    // parameter step.
    clockTime = 4000;
    history.refreshTime();
    EXPECT_EQ (history.stepBeforeCursor().time, 4000u);
    EXPECT_EQ (history.now(), 4000u);

    history.stepBack (history.stepBeforeCursor());
    clockTime = 4100;
    history.refreshTime();
    EXPECT_EQ (history.stepBeforeCursor().time, 4100u);
    EXPECT_EQ (history.stepBeforeCursor().kind, UndoItem::parameter);
}

//==============================================================================
namespace
{
    // One describe input with its expected text; name labels a failing expectation.
    struct DescribeCase
    {
        const char* name;
        UndoItem item;
        const char* text;
    };

    // position is the normalised value, which the parameter at index turns into display text.
    UndoItem parameterStep (int index, float position)
    {
        auto item = step (UndoItem::parameter);
        item.parameterIndex = index;
        item.normalisedValue = position;
        return item;
    }

    UndoItem severalStep (std::map<int, float> values)
    {
        auto item = step (UndoItem::severalParameters);
        item.parameterValues = std::move (values);
        return item;
    }

    UndoItem namedStep (int kind, const char* name)
    {
        auto item = step (kind);
        item.presetName = name;
        return item;
    }

    // Sets both flags to the same value, so one helper serves the abSwitch and copy cases
    // whichever flag each kind reads.
    UndoItem flaggedStep (int kind, bool flag)
    {
        auto item = step (kind);
        item.isB = flag;
        item.wasLinked = flag;
        return item;
    }

    // Worked values: Threshold at 2/3 is -60 + 60 × 2/3 = -20.0 dB, Mode at 0.6 is item 5 × 0.6 =
    // 3 (Diff), and Knee at 0.25 is 16 × 0.25 = 4.0 dB. Depth has no unit, so no suffix follows
    // its value. The expected several-parameter texts list entries by ascending index whatever
    // order they are given in. They name at most six entries and end with " <...>" when there are
    // more, which is why Depth is missing from the seven-parameter text. Disabled and unknown
    // kinds describe as empty text.
    const std::vector<DescribeCase> describeCases
    {
        { "disabled",         step (UndoItem::disabled),         "" },
        { "unknown kind",     step (42),                         "" },
        { "threshold",        parameterStep (0, 2.0f / 3.0f),    "Change \"Threshold\" parameter value back to -20.0 dB" },
        { "no unit",          parameterStep (1, 1.0f),           "Change \"Bypass\" parameter value back to On" },
        { "choice",           parameterStep (2, 0.6f),           "Change \"Mode\" parameter value back to Diff" },
        { "percent",          parameterStep (4, 0.5f),           "Change \"Mix\" parameter value back to 50 %" },
        { "selection",        selection (12),                    "Change the current preset back to \"My Bus\"" },
        { "preset values",    namedStep (UndoItem::presetValues, "Vocals"), "Restore \"Vocals\" preset values" },
        { "switch to A",      flaggedStep (UndoItem::abSwitch, false), "Restore A/B back to A" },
        { "switch to B",      flaggedStep (UndoItem::abSwitch, true),  "Restore A/B back to B" },
        { "copy A>B",         flaggedStep (UndoItem::copyAToB, false), "Restore overwritten values by copy A>B operation" },
        { "copy A>B linked",  flaggedStep (UndoItem::copyAToB, true),  "Revert A>B to initial state" },
        { "copy B>A",         flaggedStep (UndoItem::copyBToA, false), "Restore overwritten values by copy B>A operation" },
        { "copy B>A linked",  flaggedStep (UndoItem::copyBToA, true),  "Revert B>A to initial state" },
        { "rename",           namedStep (UndoItem::presetRename, "Old Name"), "Restore the preset name back to \"Old Name\"" },
        { "two parameters",   severalStep ({ { 3, 0.25f }, { 0, 0.5f } }),
          "Change \"Threshold\" to -30.0 dB and \"Knee\" to 4.0 dB" },
        { "six parameters",   severalStep ({ { 0, 0.5f }, { 1, 1.0f }, { 2, 0.2f }, { 3, 0.25f }, { 4, 0.5f }, { 6, 0.75f } }),
          "Change \"Threshold\" to -30.0 dB and \"Bypass\" to On and \"Mode\" to Stereo and \"Knee\" to 4.0 dB"
          " and \"Mix\" to 50 % and \"Depth\" to 75" },
        { "seven parameters", severalStep ({ { 0, 0.5f }, { 1, 1.0f }, { 2, 0.2f }, { 3, 0.25f }, { 4, 0.5f }, { 5, 0.25f }, { 6, 0.75f } }),
          "Change \"Threshold\" to -30.0 dB and \"Bypass\" to On and \"Mode\" to Stereo and \"Knee\" to 4.0 dB"
          " and \"Mix\" to 50 % and \"Width\" to 25 % <...>" },
    };
}

TEST (UndoHistoryTexts, DescribesEveryKind)
{
    const auto list = makeList();
    // The history holds no steps: describe takes the item, while the list supplies names and value
    // texts.
    const UndoHistory history (numParameters);

    for (const auto& c : describeCases)
        EXPECT_EQ (history.describe (c.item, *list, presetName), juce::String (c.text)) << c.name;
}

TEST (UndoHistoryTexts, UndoAndRedoTextsDescribeTheStepsAroundTheCursor)
{
    const auto list = makeList();
    UndoHistory history (numParameters);
    // Both texts are empty when there is no step on that side of the cursor.
    EXPECT_EQ (history.getUndoText (*list, presetName), "");
    EXPECT_EQ (history.getRedoText (*list, presetName), "");

    history.pushPresetSelect (12);
    history.pushABSwitch (true);
    // The undo text describes the step before the cursor, and the redo text the step at it.
    EXPECT_EQ (history.getUndoText (*list, presetName), "Restore A/B back to B");
    EXPECT_EQ (history.getRedoText (*list, presetName), "");

    history.stepBack (history.stepBeforeCursor());
    EXPECT_EQ (history.getUndoText (*list, presetName), "Change the current preset back to \"My Bus\"");
    EXPECT_EQ (history.getRedoText (*list, presetName), "Restore A/B back to B");

    // With the cursor at the start there is nothing left to undo, so the undo text is empty again.
    history.stepBack (history.stepBeforeCursor());
    EXPECT_EQ (history.getUndoText (*list, presetName), "");
}

//==============================================================================
namespace
{
    // A step reduced to its kind and, for selections, the slot it holds.
    struct Spec
    {
        int kind;
        int slot = 0;    // kind 2 only
    };

    // Short names for the kinds, so that each case table row fits on one line.
    constexpr int P = UndoItem::parameter, S = UndoItem::presetSelect, V = UndoItem::presetValues,
                  A = UndoItem::abSwitch, C = UndoItem::copyAToB, D = UndoItem::copyBToA,
                  R = UndoItem::presetRename, M = UndoItem::severalParameters;

    // deleted is the slot passed to forgetPreset and fallback the slot it must return. remaining
    // lists the steps left afterwards, oldest first.
    struct ForgetCase
    {
        const char* name;
        std::vector<Spec> steps;    // oldest first
        int undone;                 // steps undone before the preset is deleted
        int deleted;
        int fallback;
        std::vector<Spec> remaining;
    };

    // Every kind gets the same parameter fields, so steps in a case differ only in kind and slot.
    UndoItem fromSpec (const Spec& spec)
    {
        auto item = step (spec.kind);
        item.presetIndex = spec.slot;
        item.parameterIndex = 1;
        item.parameterValues = { { 1, 0.5f } };
        return item;
    }

    // The cases read a selection step as holding the preset that was current before it. Take 7 → 4
    // → 12 in the last case: S7 and the change made in 4 stay, S4 and the change made in 12 go,
    // and 4 is returned. With no selection at all, every preset step counts as made in the deleted
    // preset, only A/B steps stay, and 0 is returned.
    const std::vector<ForgetCase> forgetCases
    {
        { "empty history", {}, 0, 12, 0, {} },
        { "no selection: every preset step goes, A/B steps stay",
          { { P }, { V }, { A }, { R }, { C }, { M }, { D } }, 0, 12, 0, { { A }, { C }, { D } } },
        { "steps in the deleted preset go with the selection into it",
          { { P }, { S, 3 }, { P }, { V }, { R }, { M } }, 0, 12, 3, { { P } } },
        { "a selection followed by A/B steps stays",
          { { S, 3 }, { P }, { A }, { C }, { D }, { P } }, 0, 12, 3, { { S, 3 }, { A }, { C }, { D } } },
        { "redo steps are discarded",
          { { P }, { S, 3 }, { P }, { P } }, 2, 12, 3, { { P } } },
        { "a selection away from the deleted preset goes",
          { { S, 12 }, { P }, { S, 3 }, { P } }, 0, 12, 3, { { P } } },
        { "several visits of the deleted preset",
          { { S, 3 }, { P }, { S, 12 }, { P }, { S, 5 }, { P } }, 0, 12, 5, { { S, 3 }, { P } } },
        { "selections back and forth collapse",
          { { P }, { S, 5 }, { P }, { S, 12 }, { S, 5 }, { P } }, 0, 12, 5, { { P } } },
        { "the fallback is the newest other selection",
          { { S, 7 }, { P }, { S, 4 }, { P } }, 0, 12, 4, { { S, 7 }, { P } } },
    };
}

TEST (UndoHistoryForgetPreset, RemovesTheStepsOfTheDeletedPreset)
{
    for (const auto& c : forgetCases)
    {
        UndoHistory history (numParameters);

        for (const auto& s : c.steps)
            history.push (fromSpec (s));

        // Undone steps become redo steps, which the cases expect forgetPreset to discard.
        for (int i = 0; i < c.undone; ++i)
            history.stepBack (history.stepBeforeCursor());

        // forgetPreset returns the slot to fall back to; both cases without a selection step
        // expect 0.
        EXPECT_EQ (history.forgetPreset (c.deleted), c.fallback) << c.name;

        const auto w = walk (history);
        // Every remaining step must be undoable, which means the cursor ends after the newest kept
        // step.
        EXPECT_EQ (w.undoable, (int) c.remaining.size()) << c.name;
        ASSERT_EQ (w.steps.size(), c.remaining.size()) << c.name;

        for (size_t i = 0; i < c.remaining.size(); ++i)
        {
            EXPECT_EQ (w.steps[i].kind, c.remaining[i].kind) << c.name << " step " << i;

            // Only selections carry a slot worth comparing; every other Spec leaves slot at 0.
            if (c.remaining[i].kind == S)
            {
                EXPECT_EQ (w.steps[i].presetIndex, c.remaining[i].slot) << c.name << " step " << i;
            }
        }
    }
}

TEST (UndoHistoryForgetPreset, RebuildsAWrappedRing)
{
    UndoHistory history (numParameters);

    // Even i pushes B. The 302 pushes in all overflow the 255-step ring, so forgetPreset works on
    // a ring that has wrapped.
    for (int i = 0; i < 300; ++i)
        history.pushABSwitch (i % 2 == 0);

    history.pushPresetSelect (3);
    history.pushParameterChange (0, 0.5f);

    // 255 steps: 253 switches, the selection and the change.
    EXPECT_EQ (history.forgetPreset (12), 3);
    // The selection of 3 into preset 12 and the change after it both go, leaving the 253 switches
    // with the cursor at the end.
    EXPECT_EQ (history.size(), 253);
    EXPECT_FALSE (history.canRedo());

    // A push after the rebuild must land after the newest switch, with the oldest kept switch
    // still first.
    history.pushPresetSelect (4);
    const auto w = walk (history);
    ASSERT_EQ (w.steps.size(), 254u);
    EXPECT_EQ (w.steps.front().kind, UndoItem::abSwitch);
    EXPECT_FALSE (w.steps.front().isB);         // the oldest kept is push 48 of 302 (i = 47)
    EXPECT_TRUE (w.steps[1].isB);
    EXPECT_EQ (w.steps.back().presetIndex, 4);
}

//==============================================================================
TEST (UndoHistoryXml, WritesTheActiveMarkAndReadsItBack)
{
    UndoHistory history (numParameters);
    history.pushParameterChange (2, 0.5f);
    history.pushPresetSelect (12);
    const auto betweenDigits = std::nextafter (2.345, 3.0);   // beyond JUCE's 16 digits
    // Three values are given but eight are written, pvl0 to pvl7, one per parameter.
    history.pushPresetValues ("Vocals", { -20.0, 1.5, betweenDigits });
    // The undo leaves the cursor between the selection and the preset-values step.
    history.stepBack (history.stepBeforeCursor());

    juce::XmlElement state ("NVQQuelmont");
    // Adds an undo child to state with one ui element per step, oldest first.
    history.saveToXml (state);

    const auto* undo = state.getChildByName ("undo");
    ASSERT_NE (undo, nullptr);
    ASSERT_EQ (undo->getNumChildElements(), 3);

    const auto* first = undo->getChildElement (0);
    const auto* second = undo->getChildElement (1);
    const auto* third = undo->getChildElement (2);

    EXPECT_EQ (first->getTagName(), "ui");
    EXPECT_EQ (first->getStringAttribute ("op"), "1");
    EXPECT_EQ (first->getStringAttribute ("pi"), "2");
    EXPECT_EQ (first->getDoubleAttribute ("nv"), 0.5);
    EXPECT_FALSE (first->hasAttribute ("active"));

    EXPECT_EQ (second->getStringAttribute ("op"), "2");
    EXPECT_EQ (second->getStringAttribute ("pi"), "12");
    // The active mark sits on the last step before the cursor; the steps on either side of it
    // carry none.
    EXPECT_EQ (second->getStringAttribute ("active"), "1");

    EXPECT_EQ (third->getStringAttribute ("op"), "3");
    EXPECT_EQ (third->getStringAttribute ("pn"), "Vocals");
    EXPECT_EQ (third->getStringAttribute ("ab"), "0");
    EXPECT_EQ (third->getDoubleAttribute ("pvl0"), -20.0);
    EXPECT_EQ (third->getDoubleAttribute ("pvl1"), 1.5);
    EXPECT_TRUE (third->hasAttribute ("pvl7"));
    EXPECT_FALSE (third->hasAttribute ("pvl8"));
    EXPECT_FALSE (third->hasAttribute ("active"));

    UndoHistory loaded (numParameters);
    // Reading the mark back puts the cursor after the second step again.
    loaded.loadFromXml (state);
    const auto w = walk (loaded);
    EXPECT_EQ (kindsOf (w), (std::vector<int> { P, S, V }));
    EXPECT_EQ (w.undoable, 2);     // one redo step
    EXPECT_EQ (w.steps[2].presetName, "Vocals");
    // The value between digits must come back exactly, so the saved text has to keep enough digits
    // to identify the double.
    EXPECT_EQ (w.steps[2].values, (std::vector<double> { -20.0, 1.5, betweenDigits, 0, 0, 0, 0, 0 }));
}

TEST (UndoHistoryXml, EverythingUndoneReadsBackWithTheCursorAtTheEnd)
{
    UndoHistory history (numParameters);
    history.pushABSwitch (true);
    history.pushRename ("Old");
    history.stepBack (history.stepBeforeCursor());
    // Both steps undone: the cursor sits before the first step.
    history.stepBack (history.stepBeforeCursor());

    juce::XmlElement state ("NVQQuelmont");
    history.saveToXml (state);
    // With nothing before the cursor, no mark is written. Loading such text puts the cursor after
    // the newest step, so the two undone steps come back as undoable.
    EXPECT_FALSE (state.toString().contains ("active"));

    UndoHistory loaded (numParameters);
    loaded.loadFromXml (state);
    EXPECT_EQ (loaded.size(), 2);
    EXPECT_TRUE (loaded.canUndo());
    EXPECT_FALSE (loaded.canRedo());
}

TEST (UndoHistoryXml, SaveLoadSaveGivesTheSameText)
{
    UndoHistory history (numParameters);
    history.pushParameterChange (7, 0.1f);
    // A slot above 1000, a name with characters that XML must escape, and a disabled step all go
    // through the round trip below.
    history.pushPresetSelect (1003);
    history.pushPresetValues ("A \"quoted\" & <odd> name", { 0.1, -1e-7, 123456.789, 0, 0, 0, 0, 1 });
    history.pushABSwitch (true);
    history.pushCopyAToB ({ 1, 2, 3, 4, 5, 6, 7, 8 }, false);
    history.pushCopyBToA ({}, true);
    history.pushRename ("Before");
    history.push (severalStep ({ { 0, 0.3f }, { 5, 0.123456789f } }));
    history.push (step (UndoItem::disabled));
    // Two undos leave the several-parameter step and the disabled step as redo steps, so the mark
    // lands on the rename.
    history.stepBack (history.stepBeforeCursor());
    history.stepBack (history.stepBeforeCursor());

    juce::XmlElement saved ("NVQQuelmont");
    history.saveToXml (saved);

    UndoHistory loaded (numParameters);
    loaded.loadFromXml (saved);
    juce::XmlElement again ("NVQQuelmont");
    loaded.saveToXml (again);

    // The same text after a second save shows that loading keeps everything saving writes, the
    // mark included.
    EXPECT_EQ (again.toString(), saved.toString());

    const auto w = walk (loaded);
    EXPECT_EQ (kindsOf (w), (std::vector<int> { P, S, V, A, C, D, R, M, UndoItem::disabled }));
    EXPECT_EQ (w.undoable, 7);
    EXPECT_EQ (w.steps[0].normalisedValue, 0.1f);
    EXPECT_EQ (w.steps[1].presetIndex, 1003);
    EXPECT_EQ (w.steps[2].presetName, "A \"quoted\" & <odd> name");
    EXPECT_EQ (w.steps[2].values[2], 123456.789);
    EXPECT_TRUE (w.steps[3].isB);
    EXPECT_EQ (w.steps[4].values, (std::vector<double> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_TRUE (w.steps[5].wasLinked);
    EXPECT_EQ (w.steps[6].presetName, "Before");
    EXPECT_EQ (w.steps[7].parameterValues, (std::map<int, float> { { 0, 0.3f }, { 5, 0.123456789f } }));
}

TEST (UndoHistoryXml, LoadingAddsAfterTheCursor)
{
    UndoHistory history (numParameters);
    history.pushPresetSelect (1);
    history.pushPresetSelect (2);
    history.stepBack (history.stepBeforeCursor());

    // The expected kinds show that the first child matching undo, here UNDO, is read, and that the
    // later undo element's step never appears. Loading appends after the cursor, so the undone
    // select 2 is gone.
    history.loadFromXml (*parse ("<s><other/><UNDO><ui op=\"4\" is_b=\"1\"/></UNDO><undo><ui op=\"7\"/></undo></s>"));

    const auto w = walk (history);
    EXPECT_EQ (kindsOf (w), (std::vector<int> { S, A }));
    EXPECT_EQ (w.steps[0].presetIndex, 1);
    EXPECT_TRUE (w.steps[1].isB);
    EXPECT_EQ (w.undoable, 2);

    // Text without an undo child leaves the history as it was.
    history.loadFromXml (*parse ("<s><nothing/></s>"));
    EXPECT_EQ (history.size(), 2);
}

//==============================================================================
namespace
{
    // uiElements go inside an undo element. kinds are the expected kinds, oldest first, and check,
    // when set, inspects the loaded steps.
    struct HostileCase
    {
        const char* name;
        juce::String uiElements;
        std::vector<int> kinds;
        std::function<void (const std::vector<UndoItem>&)> check;
    };

    // The values expected for a preset-values or unlinked copy step whose pvl attributes are all
    // missing or unusable.
    const std::vector<double> zeros (numParameters, 0.0);

    // In every case each ui element yields one step, kind 0 when it cannot be read, so the step
    // count matches the element count.
    const std::vector<HostileCase> hostileCases
    {
        { "unknown kinds are empty steps",
          "<ui op=\"9\" pi=\"1\"/><ui op=\"-1\"/><ui op=\"abc\"/><ui/><ui op=\"99999999999999999999\"/>",
          { 0, 0, 0, 0, 0 }, {} },
        { "entry counts are bounded by the parameters",
          "<ui op=\"8\" n=\"2147483648\" p0=\"1\" v0=\"0.5\"/>"
          "<ui op=\"8\" n=\"2147483647\" p0=\"2\" v0=\"0.25\" p1=\"3\" v1=\"0.75\"/>"
          "<ui op=\"8\" n=\"-2147483648\" p0=\"1\" v0=\"0.5\"/>"
          "<ui op=\"8\" n=\"1\" p0=\"1\" v0=\"0.5\" p1=\"2\" v1=\"0.5\"/>"
          "<ui op=\"8\" n=\"3\" p0=\"4\" v0=\"0.5\" v1=\"0.5\" p2=\"5\"/>",
          { M, M, 0, M, M },
          [] (const std::vector<UndoItem>& s)
          {
              // A count beyond int range, or at its maximum, still reads just the pairs present.
              // The negative count gives kind 0, and count 1 reads only pair 0.
              EXPECT_EQ (s[0].parameterValues, (std::map<int, float> { { 1, 0.5f } }));
              EXPECT_EQ (s[1].parameterValues, (std::map<int, float> { { 2, 0.25f }, { 3, 0.75f } }));
              EXPECT_EQ (s[3].parameterValues, (std::map<int, float> { { 1, 0.5f } }));
              EXPECT_EQ (s[4].parameterValues, (std::map<int, float> { { 4, 0.5f } }));    // half entries are skipped
          } },
        { "bad parameter indices",
          "<ui op=\"1\" pi=\"-1\" nv=\"0.5\"/><ui op=\"1\" pi=\"8\" nv=\"0.5\"/>"
          "<ui op=\"1\" pi=\"4294967303\" nv=\"0.5\"/><ui op=\"1\" pi=\"7\" nv=\"0.5\"/>"
          "<ui op=\"8\" n=\"3\" p0=\"-3\" v0=\"0.1\" p1=\"100\" v1=\"0.2\" p2=\"2\" v2=\"0.3\"/>"
          "<ui op=\"8\" n=\"2\" p0=\"8\" v0=\"0.1\" p1=\"-1\" v1=\"0.2\"/>",
          { 0, 0, 0, P, M, 0 },
          [] (const std::vector<UndoItem>& s)
          {
              // Only index 7 lies inside 0 to 7. The indices -1, 8 and 4294967303, which is 2^32 +
              // 7, all give kind 0, as does the several step with no valid entry.
              EXPECT_EQ (s[3].parameterIndex, 7);
              EXPECT_EQ (s[4].parameterValues, (std::map<int, float> { { 2, 0.3f } }));
          } },
        { "numbers that are not finite read as 0",
          "<ui op=\"1\" pi=\"1\" nv=\"NaN\"/><ui op=\"1\" pi=\"1\" nv=\"1e999\"/>"
          "<ui op=\"1\" pi=\"1\" nv=\"1e300\"/><ui op=\"1\" pi=\"1\" nv=\"-inf\"/>"
          "<ui op=\"3\" pvl0=\"nan\" pvl1=\"1e999\" pvl2=\"-1e999\" pvl3=\"inf\" pvl4=\"2.5\"/>"
          "<ui op=\"8\" n=\"3\" p0=\"0\" v0=\"nan\" p1=\"1\" v1=\"1e999\" p2=\"2\" v2=\"0.5\"/>"
          "<ui op=\"8\" n=\"1\" p0=\"0\" v0=\"1e39\"/>",
          { P, P, P, P, V, M, 0 },
          [] (const std::vector<UndoItem>& s)
          {
              // Infinities, NaN, and 1e300 (finite as a double but beyond float range) all load as
              // 0.
              for (int i = 0; i < 4; ++i)
                  EXPECT_EQ (s[(size_t) i].normalisedValue, 0.0f) << i;

              // Preset values are zeroed one by one, so 2.5 survives among the non-finite
              // neighbours.
              EXPECT_EQ (s[4].values, (std::vector<double> { 0, 0, 0, 0, 2.5, 0, 0, 0 }));
              // In a several step a non-finite entry is dropped rather than zeroed. The 1e39 entry
              // is past float range and leaves the last step with no entry, hence kind 0.
              EXPECT_EQ (s[5].parameterValues, (std::map<int, float> { { 2, 0.5f } }));
          } },
        { "missing values are 0",
          "<ui op=\"3\" pn=\"x\" pvl0=\"1.5\"/><ui op=\"5\" ab=\"0\"/><ui op=\"6\"/>"
          "<ui op=\"5\" ab=\"1\" pvl0=\"3\"/><ui op=\"3\" ab=\"1\"/><ui op=\"1\"/><ui op=\"2\"/>",
          { V, C, D, C, V, P, S },
          [] (const std::vector<UndoItem>& s)
          {
              // The single pvl0 is kept and the other seven are padded with zeros.
              EXPECT_EQ (s[0].values, (std::vector<double> { 1.5, 0, 0, 0, 0, 0, 0, 0 }));
              EXPECT_EQ (s[1].values, zeros);
              EXPECT_EQ (s[2].values, zeros);
              // ab=1 on a copy makes it linked, and its pvl0 is dropped.
              EXPECT_TRUE (s[3].wasLinked);
              EXPECT_TRUE (s[3].values.empty());
              EXPECT_EQ (s[4].values, zeros);       // a preset's values are never linked
              // A parameter or selection step with no attributes gets index 0 and value 0.
              EXPECT_EQ (s[5].parameterIndex, 0);
              EXPECT_EQ (s[5].normalisedValue, 0.0f);
              EXPECT_EQ (s[6].presetIndex, 0);
          } },
    };
}

TEST (UndoHistoryXml, HostileStepsLoadAsSafeSteps)
{
    for (const auto& c : hostileCases)
    {
        UndoHistory history (numParameters);
        // Each case wraps its elements in the undo child of a fresh history.
        history.loadFromXml (*parse ("<s><undo>" + c.uiElements + "</undo></s>"));

        const auto w = walk (history);
        EXPECT_EQ (kindsOf (w), c.kinds) << c.name;
        EXPECT_EQ (w.undoable, (int) c.kinds.size()) << c.name;

        // check indexes steps by position, so it runs only when the count matches.
        if (c.check != nullptr && w.steps.size() == c.kinds.size())
            c.check (w.steps);

        juce::XmlElement saved ("s");
        history.saveToXml (saved);
        // Whatever was read, saving must not write a NaN or an infinity.
        EXPECT_FALSE (saved.toString().containsIgnoreCase ("nan")) << c.name;
        EXPECT_FALSE (saved.toString().containsIgnoreCase ("inf")) << c.name;
    }
}

namespace
{
    // Element k holds pi k, counting from 1. undoable and redoable count the kept steps on each
    // side of the cursor.
    struct ManyStepsCase
    {
        const char* name;
        int elements;
        int active;         // 1-based element with "active", 0 for none
        int undoable;
        int redoable;
    };

    // Only elements - 254 to elements survive, which for 300 elements is 46 to 300. A mark on 100
    // leaves 100 - 45 = 55 undoable and 200 redo, a mark on 46 leaves 1, and a mark on 45 or
    // earlier puts the cursor at the start. With no mark every kept step is undoable.
    const std::vector<ManyStepsCase> manyStepsCases
    {
        { "no mark",                        10000, 0,     255, 0 },
        { "mark on the newest",             10000, 10000, 255, 0 },
        { "mark inside the kept steps",     300,   100,   55,  200 },
        { "mark on the oldest kept step",   300,   46,    1,   254 },
        { "mark on the newest lost step",   300,   45,    0,   255 },
        { "mark pushed out long ago",       10000, 3,     0,   255 },
    };
}

TEST (UndoHistoryXml, ManyStepsKeepTheNewestAndACursorInsideTheRing)
{
    for (const auto& c : manyStepsCases)
    {
        std::string text = "<s><undo>";

        // Element k selects slot k, so each step's presetIndex tells which element it came from.
        for (int k = 1; k <= c.elements; ++k)
            text += "<ui op=\"2\" pi=\"" + std::to_string (k) + (k == c.active ? "\" active=\"1\"/>" : "\"/>");

        UndoHistory history (numParameters);
        history.loadFromXml (*parse (text + "</undo></s>"));

        const auto w = walk (history);
        ASSERT_EQ (w.steps.size(), 255u) << c.name;
        // The oldest kept element is number elements - 254.
        EXPECT_EQ (w.steps.front().presetIndex, c.elements - 254) << c.name;
        EXPECT_EQ (w.steps.back().presetIndex, c.elements) << c.name;
        EXPECT_EQ (w.undoable, c.undoable) << c.name;
        EXPECT_EQ ((int) w.steps.size() - w.undoable, c.redoable) << c.name;
    }
}

TEST (UndoHistoryXml, TheLastActiveMarkWins)
{
    UndoHistory history (numParameters);
    // Marks on elements 1 and 3: the later one sets the cursor, giving 3 undoable steps.
    history.loadFromXml (*parse ("<s><undo><ui op=\"4\" active=\"1\"/><ui op=\"4\"/><ui op=\"4\" active=\"1\"/>"
                                 "<ui op=\"4\"/></undo></s>"));
    EXPECT_EQ (walk (history).undoable, 3);
}
