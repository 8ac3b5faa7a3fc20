// The About text's build date: the compiler's date and time in the product's form.

#include "overlays/BuildDate.h"

#include <gtest/gtest.h>

TEST (BuildDate, WritesTheCompilersDateWithATwoDigitDay)
{
    struct Case { const char* date; const char* time; const char* written; };
    const Case cases[] = {
        { "Jul 31 2021", "02:15:57", "Jul 31 2021, 02:15:57" },
        { "Sep  9 2001", "01:46:40", "Sep 09 2001, 01:46:40" },
        { "Jan  1 2030", "23:59:59", "Jan 01 2030, 23:59:59" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (quelmont::formatBuildDate (c.date, c.time), c.written) << c.date;
}
