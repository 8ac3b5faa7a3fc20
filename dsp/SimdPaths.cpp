#include "SimdPaths.h"

#include <hwy/highway.h>
#include <hwy/targets.h>

namespace quelmont::dsp
{

std::vector<SimdPath> availableSimdPaths()
{
    std::vector<SimdPath> paths;

    for (auto target : hwy::SupportedAndGeneratedTargets())
        paths.push_back ({ hwy::TargetName (target), target });

    return paths;
}

void restrictSimdPath (int64_t target)
{
    hwy::SetSupportedTargetsForTest (target);
    hwy::GetChosenTarget().Update (hwy::SupportedTargets());   // the kernels follow the new set from here on
}

} // namespace quelmont::dsp
