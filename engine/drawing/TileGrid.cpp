#include "engine/drawing/TileGrid.h"

#include <cmath>

namespace qz {

void TileGrid::placeBrickRows(const QRectF &rect, float firstY, float offsetX)
{
    float y = firstY;
    for (int row = 0; row < rows; ++row, y += stepY) {
        float x = row % 2 == 0 ? std::ceil((extraX + stepX) / 2 + offsetX) : std::ceil(extraX / 2 + offsetX);
        rowStarts.append(x);
        for (int column = 0; column < columns; ++column) {
            places.append({row, QPointF(rect.x() + x, rect.y() + y)});
            x += stepX;
            if (x > rowEnd)
                break;
        }
    }
}

} // namespace qz
