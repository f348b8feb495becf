#pragma once

// How much room a drawn item needs: the smallest text still read as text, and the largest scale
// at which an item still lies wholly inside the image. A drawer shrinks its item to that scale
// instead of letting the image cut it off; where even the smallest legible size does not fit, it
// draws nothing and says there is no room.

#include <functional>

namespace qz {

// The smallest height of a line of text, in pixels of the output image, that is still read as
// text (a line of 8 pixels holds capitals about 6 pixels high).
inline constexpr double kSmallestLegibleLineHeight = 8.0;

// The largest factor in [0, scale] at which fits answers YES, to within a thousandth of the
// scale; scale itself when it fits, 0 when no factor does. fits must answer YES for every factor
// below one that fits (a smaller item never fits worse).
double largestFittingScale(double scale, const std::function<bool(double factor)> &fits);

} // namespace qz
