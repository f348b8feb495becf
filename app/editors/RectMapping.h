#pragma once

// Transforms that map one rectangle onto another, scale outlines to a height above a point, and
// flip a y-down outline upright. Each sets the transform it is given and answers it.
//
//   QTransform transform;
//   qz::editors::mapFrom(transform, QRectF(0, 0, 10, 20), QRectF(5, 5, 20, 20)).map(QPointF(10, 20));   // (25, 25)

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace qz::editors {

// Scale W / w and H / h, no shear, translation (X - W / w * x, Y - H / h * y).
QTransform &mapFrom(QTransform &transform, const QRectF &source, const QRectF &destination);
// Maps the bounds onto the rectangle of the bounds' size scaled by toHeight / h (single precision),
// centred horizontally on the point and the distance above it.
QTransform &scaleBounds(QTransform &transform, const QRectF &bounds, float toHeight, float centeredDistance,
                        const QPointF &abovePoint);
// The same above the origin.
QTransform &scaleBounds(QTransform &transform, const QRectF &bounds, float toHeight, float centeredAboveOrigin);
// (1, 0, 0, -1) with translation (0, h): y becomes h - y.
QTransform &flipVertical(QTransform &transform, const QRectF &bounds);

} // namespace qz::editors
