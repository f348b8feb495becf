#pragma once

// Mirrored and turned copies of an image. The source is never changed.

#include <QImage>

namespace qz {

// Mirrored left to right; the same size.
QImage imageFlipH(const QImage &image);
// Mirrored top to bottom; the same size.
QImage imageFlipV(const QImage &image);
// Turned by the angle in degrees, positive counter-clockwise as seen (y up), about the centre of
// the result. An odd multiple of 90 degrees exchanges width and height; every other angle keeps
// the source's size (corners turned out of it are clipped, uncovered ones stay transparent).
// Multiples of 90 degrees move pixels exactly.
QImage imageRotatedByDegrees(const QImage &image, double degrees);

} // namespace qz
