#pragma once

#include <juce_core/juce_core.h>

namespace quelmont::testing
{

/** How many threads of this process carry that name now. A new thread takes the name
    of the one that started it. */
inline int countThreadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trimEnd() == name)
            ++count;

    return count;
}

} // namespace quelmont::testing
