#include "BuildDate.h"

namespace quelmont
{

std::string formatBuildDate (const char* compilerDate, const char* compilerTime)
{
    std::string date (compilerDate);

    if (date.size() > 4 && date[4] == ' ')
        date[4] = '0';

    return date + ", " + compilerTime;
}

// The build compiles this file again whenever anything the plug-in is made of changes
// (overlays/CMakeLists.txt), so the date is always that of the latest build.
std::string getBuildDate()
{
    return formatBuildDate (__DATE__, __TIME__);
}

} // namespace quelmont
