#pragma once

// Reduction of a rendered page to pure black and white.

#include <QImage>

namespace rastrel {

// A pixel becomes white when its brightness (the largest of red, green and blue) is above 0.5 or
// its alpha is below 0.9; otherwise black. Components run from 0 to 1.
bool thresholdsToWhite(double red, double green, double blue, double alpha);

// Every pixel of the bitmap replaced by opaque white or opaque black by the rule above. The answer
// is an opaque RGB image of the same size.
QImage reduceToBlackAndWhite(const QImage &bitmap);

} // namespace rastrel
