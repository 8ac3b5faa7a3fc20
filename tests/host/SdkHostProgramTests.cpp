#include "ProductFacts.h"
#include "SdkFreshHome.h"
#include "SdkHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace quelmont::host::sdk
{
namespace
{

//==============================================================================
// Programs and states the host hands the plug-in, as Ardour does: the host holds its
// own lock while it is inside its call, and its handler takes that lock too, so a call
// back from inside deadlocks. The host must still end up showing every value the
// plug-in holds, told after its call returned: on its UI thread while an editor of the
// module lends the plug-in its run loop, else from the plug-in's own message thread.
// Right after it chose a program the host hands the controller its stored copies of
// the values it heard before, which are the previous program's: no edits, so the
// program stays.

/** The editors of the module while the host hands one instance a program or a state. */
enum class Editors { none, open, hidden, shownAgain, closedAgain, anotherOpen, anotherClosed };

enum class Transport { stopped, rolling };

void PrintTo (Transport transport, std::ostream* out)
{
    *out << (transport == Transport::rolling ? "transport rolling" : "transport stopped");
}

void PrintTo (Editors editors, std::ostream* out)
{
    const char* names[] { "no editor", "its editor open", "its editor hidden", "its editor shown again",
                          "its editor closed again", "another instance's editor open",
                          "another instance's editor closed" };
    *out << names[(int) editors];
}

using Arrangement = std::tuple<Editors, Transport>;

std::string arrangementCaseName (const ::testing::TestParamInfo<Arrangement>& arrangement)
{
    const char* editors[] { "WithoutEditor", "WithEditorOpen", "WithEditorHidden", "WithEditorShownAgain",
                            "AfterEditorClosed", "WithAnotherInstancesEditorOpen", "AfterAnotherInstancesEditorClosed" };
    const auto rolling = std::get<Transport> (arrangement.param) == Transport::rolling;
    return std::string (editors[(int) std::get<Editors> (arrangement.param)]) + (rolling ? "WhileRolling" : "");
}

/** Two instances of one module; the host hands `chosen` its programs and states. */
class TwoInstances : public FreshHome,
                     public ::testing::WithParamInterface<Arrangement>
{
protected:
    void SetUp() override
    {
        FreshHome::SetUp();
        module = std::make_unique<SdkModule> (QUELMONT_VST3_BUNDLE_PATH);
        ASSERT_EQ (module->error(), "");
        first = std::make_unique<SdkHost> (*module);
        ASSERT_EQ (first->error(), "");
        second = std::make_unique<SdkHost> (*module);
        ASSERT_EQ (second->error(), "");

        // An editor lends the plug-in the host's run loop. Hidden (its window closed in
        // Ardour, whose generic controls the user then works with), the view stays but
        // runs nothing; closed for good, the plug-in is back on a message thread of its
        // own. Editors of the first instance; the host works with the second one when
        // it is another instance's editor.
        const auto editors = std::get<Editors> (GetParam());
        chosen = editors == Editors::anotherOpen || editors == Editors::anotherClosed ? second.get() : first.get();
        other = chosen == first.get() ? second.get() : first.get();
        chosen->setPlaying (std::get<Transport> (GetParam()) == Transport::rolling);

        if (editors != Editors::none)
        {
            ASSERT_TRUE (first->openEditor());
        }

        if (editors == Editors::hidden || editors == Editors::shownAgain)
            first->hideEditor();

        if (editors == Editors::shownAgain)
        {
            ASSERT_TRUE (first->openEditor());
        }

        if (editors == Editors::closedAgain || editors == Editors::anotherClosed)
            first->closeEditor();

        first->takeHandlerCalls();
        second->takeHandlerCalls();
    }

    void TearDown() override
    {
        second.reset();
        first.reset();
        module.reset();
        FreshHome::TearDown();
    }

    bool editorLendsRunLoop() const
    {
        const auto editors = std::get<Editors> (GetParam());
        return editors == Editors::open || editors == Editors::shownAgain || editors == Editors::anotherOpen;
    }

    /** Runs the host's loop until it shows the plug-in's values and has taken the
        output parameter changes of the next block; every call the plug-in made
        meanwhile came after the host's call, on its UI thread when it lent one. What
        the plug-in called, by name. */
    std::vector<std::string> expectHostShowsOwnValuesToldAfterItsCalls()
    {
        const auto block = chosen->blocksProcessed();
        EXPECT_TRUE (chosen->runUntil ([&] { return chosen->blocksProcessed() > block + 1
                                                    && chosen->differencesFromOwnValues().empty(); }));
        EXPECT_EQ (chosen->differencesFromOwnValues(), "");
        std::vector<std::string> called;

        for (auto* host : { first.get(), second.get() })
        {
            for (const auto& call : host->takeHandlerCalls())
            {
                EXPECT_FALSE (call.insideHostCall) << call.what << " of parameter " << call.id << " inside the host's call";

                if (editorLendsRunLoop())
                {
                    EXPECT_TRUE (call.onUiThread) << call.what << " of parameter " << call.id << " off the host's UI thread";
                }

                if (host == chosen)
                    called.push_back (call.what);
            }
        }

        return called;
    }

    /** Both the host and the plug-in hold the program's values. */
    void expectBothHold (const FactoryProgram& program)
    {
        const auto& ids = chosen->productParameters();
        const std::pair<Vst::ParamID, const char*> values[] {
            { ids[0], program.threshold }, { ids[3], program.ratio }, { ids[11], program.outGain } };

        for (const auto& [id, text] : values)
        {
            EXPECT_EQ (chosen->hostText (id), text);
            EXPECT_EQ (chosen->ownText (id), text);
        }
    }

    std::unique_ptr<SdkModule> module;
    std::unique_ptr<SdkHost> first, second;
    SdkHost* chosen = nullptr;
    SdkHost* other = nullptr;
};

using HostChoosesProgram = TwoInstances;

TEST_P (HostChoosesProgram, OneAfterAnotherEachStaysAndTheHostIsToldAfterItsCall)
{
    for (const auto& program : factoryPrograms)
    {
        SCOPED_TRACE (program.name);
        chosen->chooseProgram (program.index);

        expectHostShowsOwnValuesToldAfterItsCalls();
        EXPECT_EQ (chosen->hostText (chosen->programParameter()), program.name);
        expectBothHold (program);
    }
}

// Ardour's own presets: the host saves the plug-in's state, and loads it back by
// handing it to the component and then to the controller, all under its lock. It
// learns the values from the controller, and hears none of them as an edit.
using HostLoadsState = TwoInstances;

TEST_P (HostLoadsState, HostShowsTheStatesValuesAndHearsNoEdit)
{
    for (const auto& program : { factoryPrograms[0], factoryPrograms.back() })
    {
        SCOPED_TRACE (program.name);

        // Saved by the other instance, so that no notice of a program of this one's is
        // still on its way.
        other->chooseProgram (program.index);
        EXPECT_TRUE (other->runUntil ([&] { return other->differencesFromOwnValues().empty(); }));
        const auto saved = other->saveState();

        // The controller took the state: a host that hears otherwise hands it over again.
        EXPECT_EQ (chosen->loadState (saved), kResultOk);
        const auto called = expectHostShowsOwnValuesToldAfterItsCalls();
        EXPECT_EQ (std::count (called.begin(), called.end(), "performEdit"), 0);
        expectBothHold (program);
    }
}

INSTANTIATE_TEST_SUITE_P (Arrangements, HostChoosesProgram,
                          ::testing::Combine (::testing::Values (Editors::none, Editors::open, Editors::hidden,
                                                                 Editors::shownAgain, Editors::closedAgain,
                                                                 Editors::anotherOpen, Editors::anotherClosed),
                                              ::testing::Values (Transport::stopped, Transport::rolling)),
                          arrangementCaseName);

INSTANTIATE_TEST_SUITE_P (Arrangements, HostLoadsState,
                          ::testing::Combine (::testing::Values (Editors::none, Editors::open, Editors::hidden,
                                                                 Editors::anotherOpen),
                                              ::testing::Values (Transport::stopped)),
                          arrangementCaseName);

//==============================================================================
/** One instance of the module, without an editor unless the test opens one. */
class OneInstance : public FreshHome
{
protected:
    void SetUp() override
    {
        FreshHome::SetUp();
        module = std::make_unique<SdkModule> (QUELMONT_VST3_BUNDLE_PATH);
        ASSERT_EQ (module->error(), "");
        host = std::make_unique<SdkHost> (*module);
        ASSERT_EQ (host->error(), "");
    }

    void TearDown() override
    {
        host.reset();
        module.reset();
        FreshHome::TearDown();
    }

    std::unique_ptr<SdkModule> module;
    std::unique_ptr<SdkHost> host;
};

using HostSetsValue = OneInstance;

// With the editor open the program's values wait for the host's loop. A value the host
// hands the controller meanwhile that equals the controller's copy, the previous
// program's (as Ardour hands back the copies it stored), is no edit: the program's
// value stays, and the host is told of it.
TEST_F (HostSetsValue, EqualToTheControllersCopyRightAfterAProgramItLosesToTheProgram)
{
    ASSERT_TRUE (host->openEditor());
    const auto threshold = host->productParameters()[0];
    const auto before = host->hostValue (threshold);
    const auto& smasher = factoryPrograms[0];

    host->holdAudio();
    host->chooseProgram (smasher.index);
    host->setParameterOnController (threshold, before);
    EXPECT_EQ (host->ownText (threshold), smasher.threshold);
    host->resumeAudio();

    EXPECT_TRUE (host->runUntil ([&] { return host->differencesFromOwnValues().empty(); }));
    EXPECT_EQ (host->differencesFromOwnValues(), "");
    EXPECT_EQ (host->hostText (threshold), smasher.threshold);
    EXPECT_EQ (host->hostText (host->productParameters()[3]), smasher.ratio);
}

// Without an editor, a program chosen off the plug-in's message thread also goes to the
// host as output parameter changes of the next block. A value the host sets before that
// block, on the controller or with the block itself, replaces the program's pending one
// there, also after the host was told of the program.
enum class SetBy { controller, nextBlock, both };

std::string setByCaseName (const ::testing::TestParamInfo<SetBy>& way)
{
    const char* names[] { "OnTheController", "WithTheNextBlock", "Both" };
    return names[(int) way.param];
}

class HostSetsValueBeforeTheBlock : public OneInstance,
                                    public ::testing::WithParamInterface<SetBy>
{
};

TEST_P (HostSetsValueBeforeTheBlock, ThatCarriesAProgramsValues)
{
    const auto threshold = host->productParameters()[0];
    const auto value = host->valueForText (threshold, "-23.0");
    const auto& smasher = factoryPrograms[0];

    host->holdAudio();
    host->chooseProgram (smasher.index);
    ASSERT_TRUE (host->runUntil ([&] { return host->hostText (host->productParameters()[3]) == smasher.ratio; }));

    if (GetParam() == SetBy::controller)
        host->setParameterOnController (threshold, value);
    else if (GetParam() == SetBy::nextBlock)
        host->automateParameter (threshold, value);
    else
        host->setParameter (threshold, value);

    const auto block = host->blocksProcessed();
    host->resumeAudio();

    EXPECT_TRUE (host->runUntil ([&] { return host->blocksProcessed() > block + 1
                                              && host->differencesFromOwnValues().empty(); }));
    EXPECT_EQ (host->differencesFromOwnValues(), "");
    EXPECT_EQ (host->hostText (threshold), "-23.0");
    EXPECT_EQ (host->hostText (host->productParameters()[3]), smasher.ratio);
}

INSTANTIATE_TEST_SUITE_P (Ways, HostSetsValueBeforeTheBlock,
                          ::testing::Values (SetBy::controller, SetBy::nextBlock, SetBy::both), setByCaseName);

//==============================================================================
// Programs and states handed over in quick succession without an editor: the plug-in's
// own message thread tells the host of a program while the host hands over the next
// states. Telling sets nothing, so the plug-in ends holding the last state or program,
// and the host comes to show it.
using HostHandsOverInQuickSuccession = OneInstance;

TEST_F (HostHandsOverInQuickSuccession, TheLastStateOrProgramIsWhatBothHold)
{
    std::vector<std::vector<char>> states;

    for (const auto& program : factoryPrograms)
    {
        host->chooseProgram (program.index);
        ASSERT_TRUE (host->runUntil ([&] { return host->differencesFromOwnValues().empty(); }));
        states.push_back (host->saveState());
    }

    const auto count = factoryPrograms.size();

    for (size_t round = 0; round < 300; ++round)
    {
        // Every round starts with a program whose notice runs on, and ends with the
        // next state, or with a state and then the next program.
        const auto next = (round + 1) % count;
        const auto endsWithProgram = round % 2 == 1;
        host->chooseProgram (factoryPrograms[round % count].index);

        for (size_t i = 1; i <= count; ++i)
            host->loadState (states[(round + i + (endsWithProgram ? 0 : 1)) % count]);

        if (endsWithProgram)
            host->chooseProgram (factoryPrograms[next].index);

        const auto& last = factoryPrograms[next];
        SCOPED_TRACE (std::string ("round ") + std::to_string (round) + ", last " + last.name);
        ASSERT_EQ (host->ownText (host->productParameters()[3]), last.ratio);
        ASSERT_TRUE (host->runUntil ([&] { return host->differencesFromOwnValues().empty(); }));

        const auto& ids = host->productParameters();

        for (auto index : { 0, 3, 11 })
            ASSERT_EQ (host->ownText (ids[(size_t) index]), host->hostText (ids[(size_t) index]));

        ASSERT_EQ (host->ownText (ids[0]), last.threshold);
        ASSERT_EQ (host->ownText (ids[3]), last.ratio);
        ASSERT_EQ (host->ownText (ids[11]), last.outGain);
    }
}

//==============================================================================
// A state names only the programs changed since its bank was loaded: a program edited
// before the host hands one over is as shipped again, as in an instance created now.
using HostHandsOverAState = OneInstance;

TEST_F (HostHandsOverAState, ProgramsEditedBeforeAreAsShippedAgain)
{
    const auto& smasher = factoryPrograms[0];
    const auto ratio = host->productParameters()[3];
    const auto shipped = host->saveState();
    const auto choose = [this] (int program)
    {
        host->chooseProgram (program);
        ASSERT_TRUE (host->runUntil ([&] { return host->differencesFromOwnValues().empty(); }))
            << "program " << program << ": " << host->differencesFromOwnValues();
    };

    choose (smasher.index);
    // The edit, and a whole block that carries it, before the next program.
    host->setParameter (ratio, host->valueForText (ratio, "3.0"));
    const auto block = host->blocksProcessed();
    ASSERT_TRUE (host->runUntil ([&] { return host->blocksProcessed() > block + 1; }));
    choose (factoryPrograms.back().index);
    choose (smasher.index);
    ASSERT_EQ (host->ownText (ratio), "3.0");
    choose (factoryPrograms.back().index);

    EXPECT_EQ (host->loadState (shipped), kResultOk);
    ASSERT_TRUE (host->runUntil ([&] { return host->differencesFromOwnValues().empty(); }));
    choose (smasher.index);
    EXPECT_EQ (host->ownText (ratio), smasher.ratio);
    EXPECT_EQ (host->hostText (ratio), smasher.ratio);
}

//==============================================================================
// The host removes an instance right after it handed over a program or a state: a
// notice of the plug-in's own message thread, or a restart it posted, may be inside the
// host's handler or still queued. Teardown waits for the one running and cancels the
// queued ones: nothing runs into the controller or the processor after they went.
using HostTearsDown = OneInstance;

TEST_F (HostTearsDown, WaitsForAValueBeingToldInsideItsHandler)
{
    const auto held = host->holdNextCallOffUiThread();
    host->chooseProgram (factoryPrograms[0].index);
    ASSERT_TRUE (host->runUntil ([&] { return held->inside.load(); }));

    host.reset();
    EXPECT_TRUE (held->returnedBeforeHandlerWasRemoved);
    EXPECT_TRUE (held->returnedBeforeControllerWent);
}

TEST_F (HostTearsDown, RightAfterAProgramOrAState)
{
    host->chooseProgram (factoryPrograms[0].index);
    ASSERT_TRUE (host->runUntil ([&] { return host->differencesFromOwnValues().empty(); }));
    const auto state = host->saveState();
    host.reset();

    for (size_t cycle = 0; cycle < 40; ++cycle)
    {
        SdkHost instance (*module);
        ASSERT_EQ (instance.error(), "");

        if (cycle % 2 == 0)
            instance.chooseProgram (factoryPrograms[cycle / 2 % factoryPrograms.size()].index);
        else
            EXPECT_EQ (instance.loadState (state), kResultOk);
    }
}

} // namespace
} // namespace quelmont::host::sdk
