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
    // The copies' origins, row by row.
    QList<QPointF> origins() const;
};

// The pattern of the marks the renderer places itself (vector clip art and arc text): tiles of
// size tile at a pitch of tile + gap over the image less the offsets on both sides, the grid
// centred in that area, rows from the bottom; the second, fourth, ... rows start half a pitch
// further right and may end early. Vector art counts the gap once more across (the last tile of a
// row needs none) and ends a shifted row once the next tile would start past the area less a
// pitch and a gap, counted from the image's edge; arc text ends it once the next tile would start
// past the area less a pitch, counted from the area's edge (so that offsets do not stop a row
// short of tiles that fit). atLeastOne draws one column and row where the gap leaves none. No
// places where the pitch or the area is not positive.
enum class RendererTiles { VectorArt, ArcText };
QList<QPointF> rendererTilePlaces(RendererTiles kind, const QRectF &rect, const QPointF &offset, const QSizeF &tile,
                                  double gap, bool atLeastOne);

} // namespace qz
