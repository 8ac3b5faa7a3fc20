#include "ScalableComp.h"

#include <functional>

namespace quelmont
{

void ScalableComp::setScale (float factor)
{
    // NaN compares unequal to everything, itself included, so it always lays out.
    if (std::equal_to<float>() (factor, scale))
        return;

    scale = factor;
    resized();
}

} // namespace quelmont
