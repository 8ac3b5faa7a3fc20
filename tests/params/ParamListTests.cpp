/*
 * Tests ParamList, a fixed-size table of owned Parameter objects addressed by int index. An index
 * outside the table, or a slot never filled, yields one shared fallback parameter with id
 * "invalid" and range 0..1. The list's index-based helpers go through that same lookup. Further
 * tests cover replacing entries, building default stops and marking every entry for the editor.
 */
#include "params/ParamList.h"
#include "params/ParameterTypes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quelmont::params;

namespace
{
    std::unique_ptr<Parameter> plain (const char* id, double maximum)
    {
        // A continuous parameter from 0 to maximum with default 0, no decimals, no choices and no
        // flags; the id doubles as the name.
        return std::make_unique<Parameter> (id, id, "", 0.0, maximum, 0.0, 0, "", 0u);
    }

    std::unique_ptr<ParamList> makeList()
    {
        auto list = std::make_unique<ParamList> (3);
        list->set (0, plain ("a", 100.0));
        list->set (1, std::make_unique<DiscreteParameter> ("b", "B", "", 0, 3, 2, "", 0u));
        list->set (2, plain ("c", 10.0));
        return list;
    }
}

TEST (ParamList, BadIndicesGiveTheFallbackParameter)
{
    ParamList list (2);
    list.set (0, plain ("a", 100.0));

    // Covers a negative index, an unfilled slot (1), one past the end (2), a far index and the
    // most negative int.
    for (int index : { -1, 1, 2, 1000, std::numeric_limits<int>::min() })
    {
        const auto& p = list.getAt (index);
        EXPECT_EQ (p.getID(), "invalid") << index;
        EXPECT_EQ (p.getName(), "invalid") << index;      // an empty name shows the id
        EXPECT_TRUE (p.getUnit().isEmpty()) << index;
        EXPECT_EQ (p.getMinimum(), 0.0) << index;
        EXPECT_EQ (p.getMaximum(), 1.0) << index;
        EXPECT_EQ (p.getFlags(), 0u) << index;
        // Every bad index returns the very same object, not a fresh copy.
        EXPECT_EQ (&p, &ParamList::getInvalidParameter()) << index;
    }

    EXPECT_EQ (list.getAt (0).getID(), "a");
    EXPECT_EQ (list.size(), 2);
}

TEST (ParamList, IndexOperationsUseTheFallbackForBadIndices)
{
    auto list = makeList();
    list->getAt (2).setValue (7.0, true);

    EXPECT_EQ (list->getValue (2), 7.0);
    EXPECT_EQ (list->getIntValue (1), 2);
    EXPECT_EQ (list->getMinimumInt (0), 0);
    // Test-and-clear reports the bit once; the second call finds it cleared.
    EXPECT_TRUE (list->testAndClearChangeFlags (2, ChangeBits::dsp));
    EXPECT_FALSE (list->testAndClearChangeFlags (2, ChangeBits::dsp));

    float position = 0.0f;
    // 25 on the 0..100 parameter sits at position 0.25.
    EXPECT_TRUE (list->getNormalisedForText (0, "25", position));
    EXPECT_EQ (position, 0.25f);

    // Writes to the fallback are harmless; reads stay inside its range.
    list->getAt (-1).setValue (5.0, true);
    list->getAt (99).setValueFromText ("nan");
    // The 5.0 written above lies beyond the fallback's maximum of 1, so reading it back clamps.
    EXPECT_LE (list->getValue (-1), 1.0);
    EXPECT_GE (list->getValue (99), 0.0);
    EXPECT_EQ (list->getIntValue (-5), list->getAt (-5).getIntValue());
    EXPECT_FALSE (list->getNormalisedForText (42, "abc", position));
}

TEST (ParamList, SetReplacesAndIgnoresBadIndices)
{
    auto list = makeList();
    list->set (2, plain ("replacement", 1.0));
    EXPECT_EQ (list->getAt (2).getID(), "replacement");

    // Indices outside 0..size-1 are dropped, so entry 3 still reads as the fallback.
    list->set (3, plain ("outside", 1.0));
    list->set (-1, plain ("outside", 1.0));
    EXPECT_EQ (list->getAt (3).getID(), "invalid");

    // A negative size gives an empty list rather than a failure.
    ParamList negative (-4);
    EXPECT_EQ (negative.size(), 0);
    EXPECT_EQ (negative.getAt (0).getID(), "invalid");
}

TEST (ParamList, DefaultStopsForContinuousParametersUpToTheFirstGap)
{
    ParamList list (4);
    list.set (0, plain ("a", 100.0));
    list.set (1, std::make_unique<DiscreteParameter> ("b", "B", "", 0, 3, 2, "", 0u));
    list.set (3, plain ("d", 100.0));

    EXPECT_FALSE (list.areStopsBuilt());
    list.buildDefaultStops();
    EXPECT_TRUE (list.areStopsBuilt());

    // Range 0..100 in steps of 10 gives 11 stops, both ends included.
    EXPECT_EQ (list.getAt (0).getStops().size(), 11u);   // every 10
    EXPECT_TRUE (list.getAt (1).getStops().empty());     // stepped
    EXPECT_TRUE (list.getAt (3).getStops().empty());     // after the empty entry 2
}

TEST (ParamList, MarkAllForEditor)
{
    auto list = makeList();
    // Only the editor bit is raised on each entry; the dsp and host bits stay clear.
    list->markAllForEditor();

    for (int i = 0; i < list->size(); ++i)
    {
        EXPECT_TRUE (list->testAndClearChangeFlags (i, ChangeBits::editor));
        EXPECT_FALSE (list->getAt (i).hasChangeFlags (ChangeBits::dsp | ChangeBits::host));
    }
}
