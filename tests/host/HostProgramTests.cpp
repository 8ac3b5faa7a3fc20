#include "HostedPlugin.h"
#include "HostedValues.h"

namespace quelmont::host
{
namespace
{

class HostedPrograms : public HostTest {};

// Without an editor, a Linux host's thread is not the plug-in's message thread: the
// plug-in tells the host from its own message thread, which runs beside the host's.
TEST_F (HostedPrograms, ProgramTheHostChoosesIsToldBackToTheHost)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 44100.0, 512);
    HeardValues heard (*plugin);

    for (const auto& program : factoryPrograms)
    {
        SCOPED_TRACE (program.name);
        const auto before = hostValues (*plugin);
        heard.clear();

        chooseProgramFromHost (*plugin, program.index);

        EXPECT_TRUE (pumpUntil ([&] { return hostShowsOwnValues (*plugin) && heard.heardEveryChangeSince (before); }));
        EXPECT_TRUE (hostShowsProgram (*plugin, program));
        EXPECT_TRUE (hostShowsOwnValues (*plugin));
        EXPECT_TRUE (heard.heardEveryChangeSince (before));
    }
}

} // namespace
} // namespace quelmont::host
