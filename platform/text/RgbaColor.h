#pragma once

// A colour as its components, kept exactly as given: values outside 0..1 stay as they are, so a colour
// read from a document writes back unchanged. Text attributes, colour strings and archived colours
// share this type; drawers turn it into a QColor only when they paint.

#include <QColor>
#include <QList>
#include <QString>

namespace qz {

class RgbaColor
{
public:
    // No components: reads as 0 in every channel.
    RgbaColor() = default;

    // Red, green, blue and alpha (four components).
    static RgbaColor rgb(double red, double green, double blue, double alpha = 1.0);
    // A grey level and alpha (two components).
    static RgbaColor grey(double white, double alpha = 1.0);
    // The colour's red, green, blue and alpha in extended (unclamped) form.
    static RgbaColor fromQColor(const QColor &color);

    bool hasComponents() const { return !m_components.isEmpty(); }
    qsizetype componentCount() const { return m_components.size(); }
    const QList<double> &components() const { return m_components; }

    // The channels by one rule: four components are red, green, blue and alpha; any other count is
    // a grey level in component 0, repeated three times, with alpha in component 1 (1 when there is
    // none); a colour without components gives 0 in all four.
    double red() const;
    double green() const;
    double blue() const;
    double alpha() const;

    // For painting: each channel clamped to 0..1.
    QColor toQColor() const;

    // "RGBA(r, g, b, a)", "Grey(w, a)" or "no components"; for log lines.
    QString description() const;

    friend bool operator==(const RgbaColor &, const RgbaColor &) = default;

private:
    explicit RgbaColor(QList<double> components) : m_components(std::move(components)) {}
    QList<double> m_components;
};

} // namespace qz
