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
// A program the host chooses, as Ardour does: the host holds its own lock while it
// sets the program parameter, and a host that is called back from inside that call, or
// from a thread other than its UI thread, deadlocks or races. The host must still end
// up holding every value of the program.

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

enum class Editor { never, open, hidden, shownAgain, closedAgain };

void PrintTo (Editor editor, std::ostream* out)
{
    const char* names[] { "no editor", "editor open", "editor hidden", "editor shown again", "editor closed again" };
    *out << names[(int) editor];
}

std::string editorCaseName (const ::testing::TestParamInfo<Editor>& editor)
{
    const char* names[] { "WithoutEditor", "WithEditorOpen", "WithEditorHidden", "WithEditorShownAgain", "AfterEditorClosed" };
    return names[(int) editor.param];
}

class HostChoosesProgram : public FreshHome,
                           public ::testing::WithParamInterface<Editor>
{
};

TEST_P (HostChoosesProgram, HostHearsEveryValueAfterItsCallOnItsUiThread)
{
    SdkHost host (QUELMONT_VST3_BUNDLE_PATH);
    ASSERT_EQ (host.error(), "");

    // An editor lends the plug-in the host's run loop. Hidden (its window closed in
    // Ardour, whose generic controls the user then works with), the host's thread is
    // still the plug-in's message thread but nothing runs the plug-in's messages there;
    // closed for good, the plug-in is back on a message thread of its own.
    if (GetParam() != Editor::never)
    {
        ASSERT_TRUE (host.openEditor());
    }

    if (GetParam() == Editor::hidden || GetParam() == Editor::shownAgain)
        host.hideEditor();

    if (GetParam() == Editor::shownAgain)
    {
        ASSERT_TRUE (host.openEditor());
    }

    if (GetParam() == Editor::closedAgain)
        host.closeEditor();

    host.takeHandlerCalls();
    const auto threshold = host.productParameters()[0];
    const auto ratio = host.productParameters()[3];
    const auto outGain = host.productParameters()[11];

    for (const auto& program : factoryPrograms)
    {
        SCOPED_TRACE (program.name);
        host.chooseProgram (program.index);

        EXPECT_TRUE (host.runUntil ([&] { return host.differencesFromOwnValues().empty(); }));
        EXPECT_EQ (host.differencesFromOwnValues(), "");
        EXPECT_EQ (host.hostText (host.programParameter()), program.name);
        EXPECT_EQ (host.hostText (threshold), program.threshold);
        EXPECT_EQ (host.hostText (ratio), program.ratio);
        EXPECT_EQ (host.hostText (outGain), program.outGain);

        for (const auto& call : host.takeHandlerCalls())
        {
            EXPECT_FALSE (call.insideHostCall) << call.what << " of parameter " << call.id << " inside the host's call";
            EXPECT_TRUE (call.onUiThread) << call.what << " of parameter " << call.id << " off the host's UI thread";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Editors, HostChoosesProgram,
                          ::testing::Values (Editor::never, Editor::open, Editor::hidden, Editor::shownAgain,
                                            Editor::closedAgain),
                          editorCaseName);

// Without an editor the host hears the program's values with the next block. A value
// the host sets itself before that block is newer than the program's and stays.
class HostSetsValue : public FreshHome {};

TEST_F (HostSetsValue, AfterAProgramBeforeTheNextBlockItStays)
{
    SdkHost host (QUELMONT_VST3_BUNDLE_PATH);
    ASSERT_EQ (host.error(), "");
    const auto threshold = host.productParameters()[0];

    host.holdAudio();
    host.chooseProgram (factoryPrograms[0].index);
    host.setParameter (threshold, host.valueForText (threshold, "-23.0"));
    host.resumeAudio();

    EXPECT_TRUE (host.runUntil ([&] { return host.differencesFromOwnValues().empty(); }));
    EXPECT_EQ (host.differencesFromOwnValues(), "");
    EXPECT_EQ (host.hostText (threshold), "-23.0");
    EXPECT_EQ (host.hostText (host.productParameters()[3]), factoryPrograms[0].ratio);
}

} // namespace
} // namespace quelmont::host::sdk
