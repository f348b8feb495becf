#pragma once

// A test picture whose four quarters have four colours (the top left one given; green, blue and
// yellow for the others), so that a turn or a flip of it shows.

#include <QColor>
#include <QImage>

namespace qz::lighttable::test {

inline QImage quarters(int width, int height, QColor topLeft)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            const bool top = y < height / 2;
            image.setPixelColor(x, y, top ? (left ? topLeft : QColor(Qt::green)) : (left ? QColor(Qt::blue) : QColor(Qt::yellow)));
        }
    }
    return image;
}

} // namespace qz::lighttable::test
