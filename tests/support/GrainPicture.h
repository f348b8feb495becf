#pragma once

// A picture of grain (every pixel a pseudo-random colour, the same for every call): its encoded
// file does not compress, so its size and its read show.
//
//     const QImage picture = qz::test::grainPicture(1600, 1200);   // opaque RGB32

#include <QImage>

namespace qz::test {

inline QImage grainPicture(int width, int height, QImage::Format format = QImage::Format_RGB32, int alpha = 255)
{
    QImage picture(width, height, format);
    quint32 state = 7;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = (state & 0x00ffffffu) | (quint32(alpha) << 24);
        }
    }
    return picture;
}

} // namespace qz::test
