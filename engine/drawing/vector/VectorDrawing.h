#pragma once

// What drawing a VectorImage into a rectangle amounts to, independent of the drawing target: a
// shadow set once before the paths, then one fill and/or stroke per fitted outline, in order.
// VectorImage::prepareDrawing() makes it; a drawing target carries it out.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <optional>

class QPainter;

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

// Carries out a drawing with a painter, in the painter's current coordinate system. Fill comes
// before stroke; with a shadow, every fill and every stroke casts its own, as each drawing call of
// a bitmap context does. This is the one place where vector pictures meet the drawing backend.
void paintVectorDrawing(QPainter &painter, const VectorDrawing &drawing);
