#pragma once

// What drawing a VectorImage into a rectangle amounts to, independent of the drawing target: a
// shadow set once before the paths, then one fill and/or stroke per fitted outline, in order.
// VectorImage::prepareDrawing() makes it; VectorImage::Draw() carries it out on a bitmap context.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <optional>

namespace qz {

struct VectorShadow
{
    QColor color;
    QPointF offset; // device space, y up, as the bitmap context takes shadow offsets
    double blur = 0;
};

struct VectorDrawStep
{
    QPainterPath outline; // fitted into the target rectangle, winding fill rule
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    float lineWidth = 1;
};

struct VectorDrawing
{
    std::optional<VectorShadow> shadow; // stays set for every step
    QList<VectorDrawStep> steps;
};

} // namespace qz
