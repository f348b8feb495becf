#pragma once

// The eight selection handles around an item layer's frame and the frame a handle drag makes.
// Handles are 8 x 8 point squares just outside the frame, y up, numbered 0 top left, 1 top middle,
// 2 top right, 3 right middle, 4 bottom right, 5 bottom middle, 6 bottom left, 7 left middle.

#include <QPointF>
#include <QRectF>

#include <array>

namespace qz::lighttable {

using HandleRects = std::array<QRectF, 8>;

inline constexpr double kHandleSize = 8.0;

// Fills the eight handle rectangles of the frame; nothing without an array.
void dragHandleRects(HandleRects *rects, const QRectF &frame);
HandleRects dragHandleRects(const QRectF &frame);

// The index of the first handle (in index order) containing the point, minX <= x < maxX and
// minY <= y < maxY; -1 when none does or without rectangles.
int LTHitTestHandles(const HandleRects *rects, const QPointF &point);

// The frame a drag of the handle by the whole delta makes of the initial frame, keeping its aspect
// ratio; the fixed side or corner stays. The frame never gets narrower or lower than one handle
// (8 points, aspect kept) unless it started smaller, and then it does not shrink. Another index
// answers the initial frame.
QRectF resizedFrame(const QRectF &initial, int handle, const QPointF &delta);

} // namespace qz::lighttable
