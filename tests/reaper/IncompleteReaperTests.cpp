#include "ReaperHostFixture.h"

namespace quelmont::testing
{
namespace
{

// REAPER binds its function table once per process, so a REAPER without
// GetCursorPosition has a program of its own.
TEST_F (ReaperHost, WithoutGetCursorPositionThePluginIgnoresTracksAndTakes)
{
    FakeReaper::offersCursorPosition = false;
    FakeReaper::trackName = "Bass";
    FakeReaper::hasTake = true;
    FakeReaper::takeName = "Verse 1";

    RawVst2Plugin plugin (FakeReaper::callback);
    ASSERT_NE (plugin.getEffect(), nullptr);
    prepare (plugin);

    EXPECT_EQ (savedInstanceName (plugin), "NVQ Quelmont (1)");
}

} // namespace
} // namespace quelmont::testing
