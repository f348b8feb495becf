#pragma once

// The unsharp mask: the picture plus `intensity` times its difference from a Gaussian blur of
// standard deviation `radius` pixels, which raises the contrast across edges. Alpha is kept.

#include <QImage>

namespace qz::filters {

// A sharpened copy (ARGB32, or RGB32 for an opaque source); a radius or intensity of 0 or less
// answers the picture unchanged. A null image for a null image.
QImage unsharpMask(const QImage &image, double radius, double intensity);

} // namespace qz::filters
