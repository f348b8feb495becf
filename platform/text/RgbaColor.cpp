/*
 * Stores colour channels unclamped and derives each channel from the number of components, so grey
 * and RGB colours are read through the same four accessors. Clamping happens only on the way to a
 * QColor for painting.
 */
#include "platform/text/RgbaColor.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {
double clamped(double value)
{
    // NaN needs its own test because std::clamp would hand it back unchanged.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}
} // namespace

RgbaColor RgbaColor::rgb(double red, double green, double blue, double alpha)
{
    return RgbaColor(QList<double>{red, green, blue, alpha});
}

RgbaColor RgbaColor::grey(double white, double alpha)
{
    return RgbaColor(QList<double>{white, alpha});
}

RgbaColor RgbaColor::fromQColor(const QColor &color)
{
    // The extended form keeps channels outside 0..1 and also converts colours held in other
    // models, such as HSV, to red, green and blue.
    const QColor extended = color.toExtendedRgb();
    return rgb(extended.redF(), extended.greenF(), extended.blueF(), extended.alphaF());
}

double RgbaColor::red() const
{
    return m_components.isEmpty() ? 0.0 : m_components.at(0);
}

double RgbaColor::green() const
{
    if (m_components.isEmpty())
        return 0.0;
    return m_components.size() == 4 ? m_components.at(1) : m_components.at(0);
}

double RgbaColor::blue() const
{
    if (m_components.isEmpty())
        return 0.0;
    return m_components.size() == 4 ? m_components.at(2) : m_components.at(0);
}

double RgbaColor::alpha() const
{
    if (m_components.isEmpty())
        return 0.0;
    if (m_components.size() == 4)
        return m_components.at(3);
    // A lone grey level has no alpha component and counts as opaque.
    return m_components.size() >= 2 ? m_components.at(1) : 1.0;
}

QColor RgbaColor::toQColor() const
{
    return QColor::fromRgbF(float(clamped(red())), float(clamped(green())), float(clamped(blue())),
                            float(clamped(alpha())));
}

QString RgbaColor::description() const
{
    if (m_components.isEmpty())
        return QStringLiteral("no components");
    if (m_components.size() == 4)
        return QStringLiteral("RGBA(%1, %2, %3, %4)").arg(red()).arg(green()).arg(blue()).arg(alpha());
    // For a grey colour, red() is the grey level itself.
    return QStringLiteral("Grey(%1, %2)").arg(red()).arg(alpha());
}

} // namespace qz
