/*
 * Writes all nine matrix entries in each case, so what the given transform held before is
 * replaced, not combined; both scaleBounds forms end in mapFrom.
 */
#include "app/editors/RectMapping.h"

namespace qz::editors {

QTransform &mapFrom(QTransform &transform, const QRectF &source, const QRectF &destination)
{
    // The source's width and height are divisors and must not be zero.
    const qreal sx = destination.width() / source.width();
    const qreal sy = destination.height() / source.height();
    transform.setMatrix(sx, 0, 0, 0, sy, 0, destination.x() - sx * source.x(), destination.y() - sy * source.y(), 1);
    return transform;
}

QTransform &scaleBounds(QTransform &transform, const QRectF &bounds, float toHeight, float centeredDistance,
                        const QPointF &abovePoint)
{
    // Bounds of 50 x 20 brought to height 10 scale by 0.5 to 25 x 10; above a point at x 100 the
    // left edge lies at 87.5.
    const float scale = toHeight / float(bounds.height());
    const qreal width = qreal(scale) * bounds.width();
    const qreal height = qreal(scale) * bounds.height();
    return mapFrom(transform, bounds,
                   QRectF(abovePoint.x() - width / 2, abovePoint.y() + qreal(centeredDistance), width, height));
}

QTransform &scaleBounds(QTransform &transform, const QRectF &bounds, float toHeight, float centeredAboveOrigin)
{
    return scaleBounds(transform, bounds, toHeight, centeredAboveOrigin, QPointF(0, 0));
}

QTransform &flipVertical(QTransform &transform, const QRectF &bounds)
{
    transform.setMatrix(1, 0, 0, 0, -1, 0, 0, bounds.height(), 1);
    return transform;
}

} // namespace qz::editors
