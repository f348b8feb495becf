/*
 * Computes where the copies of a staggered tile pattern go. One path fills a grid from steps and
 * leftovers already set in it, keeping row numbers that origins() then drops; the other is a free
 * function deriving counts and centring from the image, margins and gap.
 */
#include "engine/drawing/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace qz {

void TileGrid::placeBrickRows(const QRectF &rect, float firstY, float offsetX)
{
    float y = firstY;
    for (int row = 0; row < rows; ++row, y += stepY) {
        // Even rows start half a step further in: extraX 10, stepX 40 and offsetX 5 give 30, odd
        // rows 10.
        float x = row % 2 == 0 ? std::ceil((extraX + stepX) / 2 + offsetX) : std::ceil(extraX / 2 + offsetX);
        rowStarts.append(x);
        for (int column = 0; column < columns; ++column) {
            places.append({row, QPointF(rect.x() + x, rect.y() + y)});
            x += stepX;
            // Tested after the append, so a row keeps its first tile even when that starts beyond
            // rowEnd.
            if (x > rowEnd)
                break;
        }
    }
}

QList<QPointF> TileGrid::origins() const
{
    QList<QPointF> origins;
    origins.reserve(places.size());
    for (const TilePlace &tile : places)
        origins.append(tile.place);
    return origins;
}

QList<QPointF> rendererTilePlaces(RendererTiles kind, const QRectF &rect, const QPointF &offset, const QSizeF &tile,
                                  double gap, bool atLeastOne)
{
    QList<QPointF> places;
    const float g = float(gap);
    const float tw = float(tile.width()) + g, th = float(tile.height()) + g;
    const float aw = float(rect.width() - 2 * offset.x()), ah = float(rect.height() - 2 * offset.y());
    // The negated tests also reject NaN, before the divisions below.
    if (!(tw > 0) || !(th > 0) || !(aw > 0) || !(ah > 0))
        return places;
    const bool vectorArt = kind == RendererTiles::VectorArt;
    // The last tile needs no gap for VectorArt: width 110, tile 30, gap 10 gives 3 columns,
    // otherwise 2.
    int columns = int((vectorArt ? aw + g : aw) / tw);
    int rows = int(ah / th);
    if (atLeastOne) {
        // A tile that fits between the margins is drawn there, although its gap does not.
        columns = std::max(columns, 1);
        rows = std::max(rows, 1);
    }
    // Leftover without the trailing gap, halved to centre the block; negative when a forced tile
    // exceeds the room.
    const float ex = aw - (float(columns) * tw - g), ey = ah - (float(rows) * th - g);
    double y = rect.y() + offset.y() + double(ey) / 2;
    for (int row = 0; row < rows; ++row, y += double(th)) {
        const bool odd = row % 2 == 1;
        double x = rect.x() + offset.x() + double(ex) / 2 + (odd ? double(tw) / 2 : 0.0);
        for (int column = 0; column < columns; ++column) {
            places.append(QPointF(x, y));
            x += double(tw);
            const bool past = vectorArt ? x - rect.x() > double(aw - tw - g) : x - rect.x() - offset.x() > double(aw - tw);
            if (odd && past)
                break;
        }
    }
    return places;
}

} // namespace qz
