#include "HostedPlugin.h"
#include "HostedValues.h"

namespace quelmont::host
{
namespace
{

//==============================================================================
// Programs the host chooses while no editor is open. The plug-in tells the host from a
// message thread of its own once the host's call returned; the host's parameter values
// and its listeners follow, as for an edit.

class HostWithoutEditor : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin, 44100.0, 512);
        heard = std::make_unique<HeardValues> (*plugin);
    }

    void TearDown() override
    {
        heard.reset();
        plugin.reset();
        HostTest::TearDown();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HeardValues> heard;
};

TEST_F (HostWithoutEditor, ProgramTheHostChoosesIsToldBack)
{
    for (const auto& program : factoryPrograms)
    {
        SCOPED_TRACE (program.name);
        const auto before = hostValues (*plugin);
        heard->clear();

        chooseProgramFromHost (*plugin, program.index);

        EXPECT_TRUE (pumpUntil ([&] { return hostShowsProgram (*plugin, program) && hostShowsOwnValues (*plugin); }));
        EXPECT_TRUE (hostShowsProgram (*plugin, program));
        EXPECT_TRUE (hostShowsOwnValues (*plugin));
        EXPECT_TRUE (heard->heardEveryChangeSince (before));
    }
}

} // namespace
} // namespace quelmont::host
