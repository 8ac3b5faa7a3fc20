#pragma once

#include <vector>

namespace quelmont
{

//==============================================================================
/** A monotone cubic (Fritsch-Carlson) interpolation through points with increasing
    x: between two points the curve never leaves the range of their y values. */
class CubicSpline
{
public:
    std::vector<double> x, y, slopes;

    /** Slopes for the current points; call after changing x or y. */
    void computeSlopes();

    /** The curve at u on segment i (the last segment for larger i); 0 with fewer
        than two points. */
    double evaluate (double u, int segment) const;

    int size() const noexcept   { return (int) x.size(); }
};

} // namespace quelmont
