#pragma once

// Fills a path with a soft drop shadow cast at an angle.

#include <QPainterPath>

namespace qz {
class CgContext;
}

namespace qz::editors {

// Fills the path in the context with its fill colour, casting a shadow of blur 3 in black at 0.3
// opacity, offset by the distance at the angle (degrees, counter-clockwise from the x axis, in the
// context's y-up device space). The context's state is as before afterwards.
void fillWithShadowAtDegrees(const QPainterPath &path, CgContext &context, float degrees, float withDistance);

} // namespace qz::editors
