#include "engine/drawing/DrawingRoom.h"

#include <cmath>

namespace qz {

double largestFittingScale(double scale, const std::function<bool(double factor)> &fits)
{
    if (!(scale > 0.0) || !std::isfinite(scale))
        return 0.0;
    if (fits(scale))
        return scale;
    double low = 0.0;
    double high = scale;
    // Halving ten times leaves the answer within a thousandth of the scale.
    for (int step = 0; step < 10; ++step) {
        const double middle = (low + high) / 2.0;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

} // namespace qz
