#pragma once

// Turning decoded pixels upright for the EXIF orientation they were stored with.

#include <QImage>

namespace qz::imageio {

// The image turned upright for an EXIF orientation 1 to 8 (other values leave it as it is). The
// pixels are moved exactly: mirrored and turned by quarter turns, never resampled.
QImage orientedImage(const QImage &image, int orientation);

} // namespace qz::imageio
