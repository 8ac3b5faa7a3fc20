#include "ProductFacts.h"
#include "SdkHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

class FreshHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/quelmont-home-XXXXXX";
        ASSERT_NE (::mkdtemp (folder), nullptr);
        home = folder;
        ::setenv ("HOME", folder, 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }

    void TearDown() override
    {
        std::filesystem::remove_all (home);
    }

    std::filesystem::path home;
};

/** The editors of the module while the host hands one instance a program or a state. */
enum class Editors { none, open, hidden, shownAgain, closedAgain, anotherOpen, anotherClosed };

void PrintTo (Editors editors, std::ostream* out)
{
    const char* names[] { "no editor", "its editor open", "its editor hidden", "its editor shown again",
                          "its editor closed again", "another instance's editor open",
                          "another instance's editor closed" };
    *out << names[(int) editors];
}

std::string editorsCaseName (const ::testing::TestParamInfo<Editors>& editors)
{
    const char* names[] { "WithoutEditor", "WithEditorOpen", "WithEditorHidden", "WithEditorShownAgain",
                          "AfterEditorClosed", "WithAnotherInstancesEditorOpen", "AfterAnotherInstancesEditorClosed" };
    return names[(int) editors.param];
}

/** Two instances of one module; the host hands `chosen` its programs and states. */
class TwoInstances : public FreshHome,
                     public ::testing::WithParamInterface<Editors>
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
        const auto editors = GetParam();
        chosen = editors == Editors::anotherOpen || editors == Editors::anotherClosed ? second.get() : first.get();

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
        const auto editors = GetParam();
        return editors == Editors::open || editors == Editors::shownAgain || editors == Editors::anotherOpen;
    }

    /** Runs the host's loop until it shows the plug-in's values and has taken the
        output parameter changes of the next block; every call the plug-in made
        meanwhile came after the host's call, on its UI thread when it lent one. */
    void expectHostShowsOwnValuesToldAfterItsCalls()
    {
        const auto block = chosen->blocksProcessed();
        EXPECT_TRUE (chosen->runUntil ([&] { return chosen->blocksTaken() > block + 1
                                                    && chosen->differencesFromOwnValues().empty(); }));
        EXPECT_EQ (chosen->differencesFromOwnValues(), "");

        for (auto* host : { first.get(), second.get() })
        {
            for (const auto& call : host->takeHandlerCalls())
            {
                EXPECT_FALSE (call.insideHostCall) << call.what << " of parameter " << call.id << " inside the host's call";

                if (editorLendsRunLoop())
                {
                    EXPECT_TRUE (call.onUiThread) << call.what << " of parameter " << call.id << " off the host's UI thread";
                }
            }
        }
    }

    void expectHostShows (const FactoryProgram& program)
    {
        const auto& ids = chosen->productParameters();
        EXPECT_EQ (chosen->hostText (ids[0]), program.threshold);
        EXPECT_EQ (chosen->hostText (ids[3]), program.ratio);
        EXPECT_EQ (chosen->hostText (ids[11]), program.outGain);
    }

    std::unique_ptr<SdkModule> module;
    std::unique_ptr<SdkHost> first, second;
    SdkHost* chosen = nullptr;
};

using HostChoosesProgram = TwoInstances;

TEST_P (HostChoosesProgram, HostShowsEveryValueToldAfterItsCall)
{
    for (const auto& program : factoryPrograms)
    {
        SCOPED_TRACE (program.name);
        chosen->chooseProgram (program.index);

        expectHostShowsOwnValuesToldAfterItsCalls();
        EXPECT_EQ (chosen->hostText (chosen->programParameter()), program.name);
        expectHostShows (program);
    }
}

// Ardour's own presets: the host saves the plug-in's state, and loads it back by
// handing it to the component and then to the controller, all under its lock.
using HostLoadsState = TwoInstances;

TEST_P (HostLoadsState, HostShowsEveryValueToldAfterItsCall)
{
    const auto& smasher = factoryPrograms[0];
    chosen->chooseProgram (smasher.index);
    expectHostShowsOwnValuesToldAfterItsCalls();
    const auto saved = chosen->saveState();

    const auto& defaultProgram = factoryPrograms.back();
    chosen->chooseProgram (defaultProgram.index);
    expectHostShowsOwnValuesToldAfterItsCalls();
    expectHostShows (defaultProgram);

    // The controller took the state: a host that hears otherwise hands it over again.
    EXPECT_EQ (chosen->loadState (saved), kResultOk);
    expectHostShowsOwnValuesToldAfterItsCalls();
    expectHostShows (smasher);
}

INSTANTIATE_TEST_SUITE_P (Editors, HostChoosesProgram,
                          ::testing::Values (Editors::none, Editors::open, Editors::hidden, Editors::shownAgain,
                                             Editors::closedAgain, Editors::anotherOpen, Editors::anotherClosed),
                          editorsCaseName);

INSTANTIATE_TEST_SUITE_P (Editors, HostLoadsState,
                          ::testing::Values (Editors::none, Editors::open, Editors::hidden, Editors::anotherOpen),
                          editorsCaseName);

//==============================================================================
// A value the host sets after a program, before the plug-in told it of the program's
// values, is the newer one and stays.
class HostSetsValue : public FreshHome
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

// With the editor open the program's values wait for the host's loop. The controller
// still holds the previous program's threshold when the host sets that same value
// back: the plug-in compares it with its own, not with the controller's older copy.
TEST_F (HostSetsValue, TheOneTheControllerStillHoldsBeforeTheHostWasToldOfAProgram)
{
    ASSERT_TRUE (host->openEditor());
    const auto threshold = host->productParameters()[0];
    const auto before = host->hostValue (threshold);
    const auto& smasher = factoryPrograms[0];

    host->holdAudio();
    host->chooseProgram (smasher.index);
    ASSERT_EQ (host->ownText (threshold), smasher.threshold);

    host->setParameter (threshold, before);
    EXPECT_EQ (host->ownText (threshold), "0.0");   // before the next block
    host->resumeAudio();

    EXPECT_TRUE (host->runUntil ([&] { return host->differencesFromOwnValues().empty(); }));
    EXPECT_EQ (host->differencesFromOwnValues(), "");
    EXPECT_EQ (host->hostText (threshold), "0.0");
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

class HostSetsValueBeforeTheBlock : public HostSetsValue,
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

    EXPECT_TRUE (host->runUntil ([&] { return host->blocksTaken() > block + 1
                                              && host->differencesFromOwnValues().empty(); }));
    EXPECT_EQ (host->differencesFromOwnValues(), "");
    EXPECT_EQ (host->hostText (threshold), "-23.0");
    EXPECT_EQ (host->hostText (host->productParameters()[3]), smasher.ratio);
}

INSTANTIATE_TEST_SUITE_P (Ways, HostSetsValueBeforeTheBlock,
                          ::testing::Values (SetBy::controller, SetBy::nextBlock, SetBy::both), setByCaseName);

} // namespace
} // namespace quelmont::host::sdk
