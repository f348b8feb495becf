#pragma once

// Colours of the drawing context. A colour is a QColor held by value; an invalid QColor stands for
// "no colour" (a null colour reference), which paints nothing and, as a shadow colour, switches
// the shadow off. Components are kept as the floating values they were made from.

#include <QColor>

#include <array>

namespace qz {

class CgColor
{
public:
    CgColor() = delete;

    // A colour from red, green, blue and alpha in 0..1 (values outside are clamped).
    static QColor rgba(double red, double green, double blue, double alpha = 1.0);
    // A grey from a white level and alpha in 0..1.
    static QColor gray(double white, double alpha = 1.0);
    // Fully transparent black.
    static QColor clear();
    // The same colour with another alpha; no colour stays no colour.
    static QColor withAlpha(const QColor &color, double alpha);
    // The alpha of a colour; 0 for no colour.
    static double alpha(const QColor &color);
    // Red, green, blue and alpha; all four 0 for no colour.
    static std::array<double, 4> components(const QColor &color);
    // The premultiplied 32-bit pixel the colour paints as (0 for no colour).
    static unsigned int premultipliedPixel(const QColor &color);
};

} // namespace qz
