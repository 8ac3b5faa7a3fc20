#include "../reaper/ReaperHostFixture.h"

namespace quelmont::testing
{
namespace
{

// This program's name does not say REAPER: a host that answers REAPER's lookups
// still gets no binding, and the instance keeps its generated name.
TEST_F (ReaperHost, HostOtherThanReaperKeepsTheGeneratedName)
{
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
