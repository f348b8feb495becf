#pragma once

// Images for the codec tests: a photograph-like picture (gradients, texture and grain in the
// middle tones, the same on every run) written to a file.

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qz::test {

inline QImage photographLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t grain = 12345;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            grain = grain * 1664525U + 1013904223U;
            const int noise = static_cast<int>(grain >> 28U) - 8;
            const double wave = 30.0 * std::sin(x / 9.0) * std::cos(y / 13.0);
            const int base = 60 + (x * 120) / std::max(1, width) + (y * 30) / std::max(1, height);
            const int blue = std::clamp(static_cast<int>(base + wave) + noise, 0, 255);
            const int green = std::clamp(200 - (y * 100) / std::max(1, height) + noise, 0, 255);
            const int red = std::clamp(90 + static_cast<int>(wave) + noise, 0, 255);
            row[x] = qRgb(red, green, blue);
        }
    }
    return image;
}

inline bool writePhotographLike(const QString &path, int width, int height)
{
    return photographLike(width, height).save(path);
}

} // namespace qz::test
