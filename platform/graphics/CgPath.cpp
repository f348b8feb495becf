/*
 * Turns lines, curves, arcs and closed shapes into elements of one QPainterPath, the only state
 * held here. Round shapes end in appendArc, which writes cubic curves: the arc methods work out a
 * start angle and a signed sweep for it, while ellipses and rounded rectangles hand it a unit
 * circle with a scaling transform. Stored points are already transformed, so code that combines
 * the current point with new input must undo the transform first.
 */
#include "platform/graphics/CgPath.h"

#include "platform/graphics/GraphicsLog.h"

#include <cmath>
#include <numbers>

namespace qz {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Counts elements instead of asking QPainterPath::isEmpty(), which is also true for a lone move,
// and a lone move is a valid start. Without this test Qt would begin the line or curve at an
// implicit (0, 0).
bool requireCurrentPoint(const QPainterPath &path, const char *operation)
{
    if (path.elementCount() > 0)
        return true;
    QZ_LOG(lcGraphics) << QStringLiteral("%1: no current point.").arg(QLatin1String(operation));
    return false;
}

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}
} // namespace

CgPath::CgPath(const QPainterPath &path)
    : m_path(path)
{
}

void CgPath::moveToPoint(const QPointF &point, const QTransform &m)
{
    m_path.moveTo(m.map(point));
}

void CgPath::addLineToPoint(const QPointF &point, const QTransform &m)
{
    if (requireCurrentPoint(m_path, "addLineToPoint"))
        m_path.lineTo(m.map(point));
}

void CgPath::addCurveToPoint(const QPointF &control1, const QPointF &control2, const QPointF &end,
                             const QTransform &m)
{
    if (requireCurrentPoint(m_path, "addCurveToPoint"))
        m_path.cubicTo(m.map(control1), m.map(control2), m.map(end));
}

void CgPath::addQuadCurveToPoint(const QPointF &control, const QPointF &end, const QTransform &m)
{
    if (requireCurrentPoint(m_path, "addQuadCurveToPoint"))
        m_path.quadTo(m.map(control), m.map(end));
}

void CgPath::closeSubpath()
{
    // isEmpty() is true for a lone move as well, so closing right after a first move changes
    // nothing.
    if (!m_path.isEmpty())
        m_path.closeSubpath();
}

QPointF CgPath::currentPoint() const
{
    return hasCurrentPoint() ? m_path.currentPosition() : QPointF();
}

QRectF CgPath::boundingBox() const
{
    return m_path.controlPointRect();
}

QRectF CgPath::pathBoundingBox() const
{
    return m_path.boundingRect();
}

bool CgPath::containsPoint(const QPointF &point, bool evenOdd) const
{
    // Qt keeps the fill rule inside the path, so it is set on a copy. The point must be in the
    // space the path is stored in.
    QPainterPath p = m_path;
    p.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return p.contains(point);
}

CgPath CgPath::transformed(const QTransform &m) const
{
    return CgPath(m.map(m_path));
}

// With connect false the caller must already have put the current point on the start of the arc,
// since the first cubic begins wherever the path stands. The points are computed on a true circle
// and then mapped; an affine m maps a cubic exactly, so a scaling m yields an elliptical arc.
void CgPath::appendArc(const QPointF &center, double radius, double startAngle, double sweep, const QTransform &m,
                       bool connect)
{
    const QPointF start(center.x() + radius * std::cos(startAngle), center.y() + radius * std::sin(startAngle));
    if (connect) {
        if (hasCurrentPoint())
            m_path.lineTo(m.map(start));
        else
            m_path.moveTo(m.map(start));
    }
    // A zero sweep still keeps the connecting line or move made above.
    if (sweep == 0.0)
        return;
    // Cubic pieces of at most a quarter turn each.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    // The 1e-9 above stops rounding in the division from adding a piece: a sweep of pi / 2 gives 1
    // piece, 2 pi gives 4, and 1.6, just over a quarter turn, gives 2.
    const double step = sweep / pieces;
    // Handle length as a fraction of the radius. For a quarter turn k = 4/3 * tan(pi / 8) =
    // 0.5523, so a unit arc from angle 0 has its handles at (1, 0.5523) and (0.5523, 1). A
    // negative sweep makes k negative, which points the handles the other way.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = startAngle;
    for (int i = 0; i < pieces; ++i) {
        // The last piece ends at the exact final angle, not at a sum of rounded steps.
        const double b = (i == pieces - 1) ? startAngle + sweep : a + step;
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        const QPointF c1(center.x() + radius * (ca - k * sa), center.y() + radius * (sa + k * ca));
        const QPointF c2(center.x() + radius * (cb + k * sb), center.y() + radius * (sb - k * cb));
        const QPointF end(center.x() + radius * cb, center.y() + radius * sb);
        m_path.cubicTo(m.map(c1), m.map(c2), m.map(end));
        a = b;
    }
}

void CgPath::addArc(const QPointF &center, double radius, double startAngle, double endAngle, bool clockwise,
                    const QTransform &m)
{
    // The sweep takes the sign of the direction. From 0 to -pi / 2 counter-clockwise, delta is -pi
    // / 2 and the sweep becomes 3 pi / 2; clockwise it stays -pi / 2. Equal angles give 0, and so
    // just the line or move to the start.
    const double delta = endAngle - startAngle;
    double sweep;
    if (!clockwise) {
        // A full turn must be caught before fmod, which would reduce 2 pi to 0 and draw no arc.
        // Several turns count as one.
        if (delta >= kTwoPi) {
            sweep = kTwoPi;
        } else {
            sweep = std::fmod(delta, kTwoPi);
            if (sweep < 0)
                sweep += kTwoPi;
        }
    } else {
        if (delta <= -kTwoPi) {
            sweep = -kTwoPi;
        } else {
            sweep = std::fmod(delta, kTwoPi);
            if (sweep > 0)
                sweep -= kTwoPi;
        }
    }
    appendArc(center, radius, startAngle, sweep, m, true);
}

void CgPath::addRelativeArc(const QPointF &center, double radius, double startAngle, double delta,
                            const QTransform &m)
{
    // Unlike addArc, delta is used as it stands: 4 pi goes round twice, in 8 cubics.
    appendArc(center, radius, startAngle, delta, m, true);
}

void CgPath::addArcToPoint(const QPointF &point1, const QPointF &point2, double radius, const QTransform &m)
{
    if (!requireCurrentPoint(m_path, "addArcToPoint"))
        return;
    bool invertible = false;
    // The current point is stored mapped, so it is taken back to the space of point1 and point2,
    // where the circle is round. If m cannot be undone, a line to point1 is all that is added.
    const QTransform inverse = m.inverted(&invertible);
    if (!invertible) {
        m_path.lineTo(m.map(point1));
        return;
    }
    const QPointF p0 = inverse.map(m_path.currentPosition());
    const QPointF v1 = p0 - point1;
    const QPointF v2 = point2 - point1;
    const double l1 = length(v1);
    const double l2 = length(v2);
    const double cross = v1.x() * v2.y() - v1.y() * v2.x();
    // cross is l1 * l2 times the sine of the corner's angle, so the last test does not depend on
    // the lengths. It keeps out corners where tan(half) or the length of the bisector would be
    // zero and the divisions below would fail.
    if (radius == 0.0 || l1 == 0.0 || l2 == 0.0 || std::abs(cross) <= 1e-12 * l1 * l2) {
        m_path.lineTo(m.map(point1));
        return;
    }
    const QPointF u1 = v1 / l1;
    const QPointF u2 = v2 / l2;
    const double cosTheta = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const double half = std::acos(cosTheta) / 2.0;
    // Example: from (0, 0) round (10, 0) towards (10, 10) with radius 2, half is pi / 4 and the
    // distance 2, so t1 = (8, 0), t2 = (10, 2), the centre is (8, 2) and the arc runs from -pi / 2
    // to 0.
    const double tangentDistance = radius / std::tan(half);
    const QPointF t1 = point1 + u1 * tangentDistance;
    const QPointF t2 = point1 + u2 * tangentDistance;
    QPointF bisector = u1 + u2;
    bisector /= length(bisector);
    const QPointF center = point1 + bisector * (radius / std::sin(half));
    m_path.lineTo(m.map(t1));
    const double a0 = std::atan2(t1.y() - center.y(), t1.x() - center.x());
    const double a1 = std::atan2(t2.y() - center.y(), t2.x() - center.x());
    double sweep = a1 - a0;
    // Two atan2 results can differ by up to 2 pi, but the arc inside a corner is less than half a
    // turn, so the short way round is chosen.
    while (sweep > std::numbers::pi)
        sweep -= kTwoPi;
    while (sweep < -std::numbers::pi)
        sweep += kTwoPi;
    appendArc(center, radius, a0, sweep, m, false);
}

void CgPath::addRect(const QRectF &rect, const QTransform &m)
{
    // After this top() is the smaller y, the lower edge in y-up space: (10, 10, -4, -6) starts at
    // (6, 4).
    const QRectF r = rect.normalized();
    m_path.moveTo(m.map(QPointF(r.left(), r.top())));
    m_path.lineTo(m.map(QPointF(r.right(), r.top())));
    m_path.lineTo(m.map(QPointF(r.right(), r.bottom())));
    m_path.lineTo(m.map(QPointF(r.left(), r.bottom())));
    m_path.closeSubpath();
}

void CgPath::addRects(const QList<QRectF> &rects, const QTransform &m)
{
    for (const QRectF &r : rects)
        addRect(r, m);
}

void CgPath::addLines(const QList<QPointF> &points, const QTransform &m)
{
    if (points.isEmpty())
        return;
    m_path.moveTo(m.map(points.first()));
    for (qsizetype i = 1; i < points.size(); ++i)
        m_path.lineTo(m.map(points.at(i)));
}

void CgPath::addEllipseInRect(const QRectF &rect, const QTransform &m)
{
    const QRectF r = rect.normalized();
    const QPointF c = r.center();
    // Ellipse as a unit circle scaled into the rectangle, starting at its right-most point.
    QTransform unit;
    unit.translate(c.x(), c.y());
    unit.scale(r.width() / 2.0, r.height() / 2.0);
    // unit acts first, then m: for the rectangle (0, 0, 10, 4) the point (1, 0) becomes (10, 2)
    // and m maps that.
    const QTransform full = unit * m;
    m_path.moveTo(full.map(QPointF(1, 0)));
    appendArc(QPointF(0, 0), 1.0, 0.0, kTwoPi, full, false);
    m_path.closeSubpath();
}

void CgPath::addRoundedRect(const QRectF &rect, double cornerWidth, double cornerHeight, const QTransform &m)
{
    const QRectF r = rect.normalized();
    // The normalized sides are not negative, so the upper bound given to std::clamp does not fall
    // below 0. A corner width of 8 on a side of 10 becomes 5, which leaves no straight part.
    const double cw = std::clamp(cornerWidth, 0.0, r.width() / 2.0);
    const double ch = std::clamp(cornerHeight, 0.0, r.height() / 2.0);
    if (cw <= 0.0 || ch <= 0.0) {
        addRect(r, m);
        return;
    }
    // Each corner is a quarter of a unit circle scaled to (cw, ch) about its centre.
    auto corner = [&](double cx, double cy, double from) {
        QTransform t;
        t.translate(cx, cy);
        t.scale(cw, ch);
        appendArc(QPointF(0, 0), 1.0, from, std::numbers::pi / 2, t * m, false);
    };
    // Goes counter-clockwise in y-up space from the lower end of the right side. Each line must
    // stop exactly where the next arc begins, because corner() does not connect; the order and the
    // start angles belong together.
    m_path.moveTo(m.map(QPointF(r.right(), r.top() + ch)));
    m_path.lineTo(m.map(QPointF(r.right(), r.bottom() - ch)));
    corner(r.right() - cw, r.bottom() - ch, 0.0);
    m_path.lineTo(m.map(QPointF(r.left() + cw, r.bottom())));
    corner(r.left() + cw, r.bottom() - ch, std::numbers::pi / 2);
    m_path.lineTo(m.map(QPointF(r.left(), r.top() + ch)));
    corner(r.left() + cw, r.top() + ch, std::numbers::pi);
    m_path.lineTo(m.map(QPointF(r.right() - cw, r.top())));
    corner(r.right() - cw, r.top() + ch, 3 * std::numbers::pi / 2);
    m_path.closeSubpath();
}

void CgPath::addPath(const CgPath &other, const QTransform &m)
{
    if (other.isEmpty())
        return;
    // The mapped path is a separate value, so a path can be appended to itself without the loop
    // running into elements it has just added.
    const QPainterPath mapped = m.map(other.m_path);
    // Append element by element so an open last subpath of this path stays as it is.
    for (int i = 0; i < mapped.elementCount(); ++i) {
        const QPainterPath::Element e = mapped.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            m_path.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            m_path.lineTo(e);
            break;
        case QPainterPath::CurveToElement: {
            // Qt stores a cubic as a CurveToElement followed by two data elements; both are read
            // ahead here and then skipped.
            const QPainterPath::Element c2 = mapped.elementAt(i + 1);
            const QPainterPath::Element end = mapped.elementAt(i + 2);
            m_path.cubicTo(e, c2, end);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

} // namespace qz
