#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quelmont::dsp
{

/** One instruction-set path of the engine's block kernels. */
struct SimdPath
{
    std::string name;
    int64_t target = 0;
};

/** Every path this processor can run, best first. The engine takes the best one at
    its first block; tests and benchmarks restrict it to measure each path. */
std::vector<SimdPath> availableSimdPaths();

/** Runs the kernels on the given path only; 0 returns to the best. Not for the audio thread. */
void restrictSimdPath (int64_t target);

} // namespace quelmont::dsp
