/*
 * Builds and reads QColor values for the drawing context, giving zeros when an invalid colour is
 * read. Numbers coming in pass through unit(), so no colour made here has a component outside
 * 0..1.
 */
#include "platform/graphics/CgColor.h"

#include <QtGui/qrgb.h>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {
double unit(double v)
{
    // NaN has to be caught first, because std::clamp() would hand it back unchanged.
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

QColor CgColor::rgba(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)), float(unit(alpha)));
}

QColor CgColor::gray(double white, double alpha)
{
    return rgba(white, white, white, alpha);
}

QColor CgColor::clear()
{
    return rgba(0, 0, 0, 0);
}

QColor CgColor::withAlpha(const QColor &color, double alpha)
{
    if (!color.isValid())
        return QColor();
    QColor c = color;
    c.setAlphaF(float(unit(alpha)));
    return c;
}

double CgColor::alpha(const QColor &color)
{
    return color.isValid() ? color.alphaF() : 0.0;
}

std::array<double, 4> CgColor::components(const QColor &color)
{
    if (!color.isValid())
        return {0.0, 0.0, 0.0, 0.0};
    const QColor c = color.toRgb();
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

unsigned int CgColor::premultipliedPixel(const QColor &color)
{
    if (!color.isValid())
        return 0;
    // Half-transparent red comes out as 0x80800000, its red scaled by the alpha.
    return qPremultiply(color.toRgb().rgba());
}

} // namespace qz
