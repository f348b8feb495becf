#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

namespace qz {

// One place of a repeated mark's pattern: its row and the copy's origin on the image.
struct TilePlace {
    int row = 0;
    QPointF place;
};

// The pattern of a repeated mark: steps, the area inside the offsets, counts (-1 when they cannot
// be had), spare room and the copies' places, row by row.
struct TileGrid {
    float stepX = 0, stepY = 0, areaW = 0, areaH = 0, extraX = 0, extraY = 0, rowEnd = 0;
    int columns = -1;
    int rows = -1;
    QList<float> rowStarts;
    QList<TilePlace> places;

    // Lays the rows out like courses of bricks, from firstY down: the first, third, ... rows start
    // half a step further right; a row ends where a copy would start past rowEnd.
    void placeBrickRows(const QRectF &rect, float firstY, float offsetX);
};

} // namespace qz
