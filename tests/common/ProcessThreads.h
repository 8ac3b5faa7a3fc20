#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace quelmont::testing
{

/** How many threads of this process carry that name now. A new thread takes the name
    of the one that started it. Plain C++, for test programs without JUCE as well. */
inline int countThreadsNamed (const std::string& name)
{
    int count = 0;
    std::error_code error;

    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task", error))
    {
        std::ifstream comm (task.path() / "comm");
        std::string line;

        if (std::getline (comm, line) && line == name)
            ++count;
    }

    return count;
}

} // namespace quelmont::testing
