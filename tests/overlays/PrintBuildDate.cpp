// Prints the build date, for the test that compiles it as a reproducible build does.

#include "overlays/BuildDate.h"

#include <cstdio>

int main()
{
    std::puts (quelmont::getBuildDate().c_str());
    return 0;
}
