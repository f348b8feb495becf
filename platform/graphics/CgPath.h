#pragma once

// A path with the construction rules of the Core Graphics model: coordinates are y-up, angles
// are radians counted counter-clockwise from the positive x axis, arcs join the current point
// with a straight line, and "arc to point" rounds the corner at the first point towards the second.
// Every adding operation takes a transform that is applied to the new geometry before it is
// stored (the identity by default), so a path can be built in one space and kept in another; the
// drawing context keeps its current path in device space this way.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace qz {

class CgPath
{
public:
    CgPath() = default;
    explicit CgPath(const QPainterPath &path);

    void moveToPoint(const QPointF &point, const QTransform &m = QTransform());
    // The following need a current point; without one they log and add nothing.
    void addLineToPoint(const QPointF &point, const QTransform &m = QTransform());
    void addCurveToPoint(const QPointF &control1, const QPointF &control2, const QPointF &end,
                         const QTransform &m = QTransform());
    void addQuadCurveToPoint(const QPointF &control, const QPointF &end, const QTransform &m = QTransform());
    // Rounds the corner at point1 (coming from the current point, going towards point2) with a
    // circle of the radius; ends at the tangent point on the way to point2. Collinear points or a
    // radius of 0 add a straight line to point1.
    void addArcToPoint(const QPointF &point1, const QPointF &point2, double radius,
                       const QTransform &m = QTransform());
    void closeSubpath();

    // Arc of a circle from startAngle to endAngle; clockwise picks the direction in y-up space.
    // Starts with a line from the current point, or a move when there is none.
    void addArc(const QPointF &center, double radius, double startAngle, double endAngle, bool clockwise,
                const QTransform &m = QTransform());
    // Arc of a circle from startAngle turning by delta (positive: counter-clockwise).
    void addRelativeArc(const QPointF &center, double radius, double startAngle, double delta,
                        const QTransform &m = QTransform());
    // A closed rectangle: move to the lower-left corner, lines counter-clockwise (y up).
    void addRect(const QRectF &rect, const QTransform &m = QTransform());
    void addRects(const QList<QRectF> &rects, const QTransform &m = QTransform());
    // Move to the first point, lines to the others.
    void addLines(const QList<QPointF> &points, const QTransform &m = QTransform());
    // The ellipse inscribed in the rectangle, a closed subpath of four curves.
    void addEllipseInRect(const QRectF &rect, const QTransform &m = QTransform());
    // A rectangle with elliptical corners of the given width and height (clamped to half the sides).
    void addRoundedRect(const QRectF &rect, double cornerWidth, double cornerHeight,
                        const QTransform &m = QTransform());
    // Appends every element of another path.
    void addPath(const CgPath &other, const QTransform &m = QTransform());

    // True when the path has no elements at all (a lone move is an element).
    bool isEmpty() const { return m_path.elementCount() == 0; }
    bool hasCurrentPoint() const { return m_path.elementCount() > 0; }
    // The current point; (0, 0) when there is none.
    QPointF currentPoint() const;
    // Smallest rectangle holding every point and control point.
    QRectF boundingBox() const;
    // Smallest rectangle holding the path's outline (control points excluded).
    QRectF pathBoundingBox() const;
    bool containsPoint(const QPointF &point, bool evenOdd) const;

    CgPath transformed(const QTransform &m) const;
    const QPainterPath &painterPath() const { return m_path; }
    void clear() { m_path = QPainterPath(); }

private:
    void appendArc(const QPointF &center, double radius, double startAngle, double sweep, const QTransform &m,
                   bool connect);

    QPainterPath m_path;
};

} // namespace qz
