#pragma once

// One outline of a vector picture with its own colours and line width.

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <optional>

namespace qz {

class svgPath
{
public:
    // Primitive kinds: a general outline, an ellipse, a rectangle.
    static constexpr int kGeneral = '?';
    static constexpr int kEllipse = 'e';
    static constexpr int kRectangle = 'r';

    // A new path as the readers make it: stroke opaque black, fill opaque white, width 0.5,
    // identity transform, general kind, empty outline.
    svgPath();

    int primitiveType() const { return m_primitiveType; }
    void setPrimitiveType(int type) { m_primitiveType = type; }

    // The transform stored with the path; drawing does not apply it.
    const QTransform &cgTransform() const { return m_cgTransform; }
    void setCgTransform(const QTransform &transform) { m_cgTransform = transform; }

    const QPainterPath &cgPath() const { return m_cgPath; }
    void setCgPath(const QPainterPath &path) { m_cgPath = path; }

    // No value means the path has no colour of its own.
    const std::optional<QColor> &fillColor() const { return m_fillColor; }
    void setFillColor(const std::optional<QColor> &color) { m_fillColor = color; }
    const std::optional<QColor> &strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const std::optional<QColor> &color) { m_strokeColor = color; }

    float strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(float width) { m_strokeWidth = width; }

    // "{{x, y}, {w, h}} - CGPathIsEmpty 0, strokeWidth:  1"
    QString description() const;

private:
    int m_primitiveType = kGeneral;
    QTransform m_cgTransform;
    QPainterPath m_cgPath;
    std::optional<QColor> m_fillColor;
    std::optional<QColor> m_strokeColor;
    float m_strokeWidth = 0.5f;
};

// A rectangle in the "{{x, y}, {width, height}}" form used by descriptions and log lines.
QString vectorRectText(const QRectF &rect);

} // namespace qz
