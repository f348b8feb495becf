#pragma once

// The overlay over every item layer of the canvas. Its contents are drawn by its delegate (the
// canvas); it never takes a hit, so clicks and touches reach the items under it.

#include "app/lighttable/LTLayer.h"

namespace qz::lighttable {

class LTOverlayLayer final : public LTLayer
{
public:
    bool containsPoint(const QPointF &) const override { return false; }
};

} // namespace qz::lighttable
