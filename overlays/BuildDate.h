#pragma once

#include <string>

namespace quelmont
{

/** When this build was made, as "Mmm dd yyyy, hh:mm:ss" ("Jul 31 2021, 02:15:57"): the
    compiler's clock as it compiled the build, or SOURCE_DATE_EPOCH in UTC when a
    reproducible build sets it. */
std::string getBuildDate();

/** The compiler's __DATE__ and __TIME__ in that form. __DATE__ pads a one-digit day
    with a space ("Sep  9 2001"); here it is padded with a zero ("Sep 09 2001"). */
std::string formatBuildDate (const char* compilerDate, const char* compilerTime);

} // namespace quelmont
