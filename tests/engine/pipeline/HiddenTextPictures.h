#pragma once

// Pictures that are hard on hidden text, the same on every run: the text's blocks lie in the top
// rows of an image, so each picture puts its hardest parts there. Warm shadows and bright
// highlights (blue near 0 and 255), line art on white, and a photo under a hard black-and-white
// text banner.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qz::test {

// Grain of a few levels, as a camera's sensor leaves it.
class Grain
{
public:
    int next()
    {
        m_state = m_state * 1664525U + 1013904223U;
        return static_cast<int>(m_state >> 28U) - 8;
    }

private:
    std::uint32_t m_state = 2463534242U;
};

// Warm light: orange and skin tones, deep brown shadows, blown-out highlights and specular spots,
// with hard edges between them.
inline QImage warmPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    Grain grain;
    const double scale = std::max(1, std::min(width, height)) / 480.0;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int g = grain.next();
            const double u = x / scale;
            const double v = y / scale;
            const double wave = std::sin(u / 17.0) * std::cos(v / 11.0);
            int r, gr, b;
            if (std::fmod(u + 0.6 * v, 140.0) < 40.0) {
                // Shadow stripes: dark brown, the blue at or near nothing.
                r = 45 + static_cast<int>(20 * wave);
                gr = 22 + static_cast<int>(10 * wave);
                b = static_cast<int>(6 * wave);
            } else if (std::fmod(u * 0.7 + v, 90.0) < 18.0) {
                // Highlights: sky and reflections at the top of the range.
                r = 252;
                gr = 250;
                b = 250 + static_cast<int>(8 * wave);
            } else {
                r = 225 + static_cast<int>(25 * wave);
                gr = 130 + static_cast<int>(50 * wave);
                b = 40 + static_cast<int>(35 * wave);
            }
            if (std::hypot(std::fmod(u, 64.0) - 32.0, std::fmod(v, 48.0) - 24.0) < 4.0)
                r = gr = b = 255; // specular spots
            row[x] = qRgb(std::clamp(r + g, 0, 255), std::clamp(gr + g, 0, 255), std::clamp(b + g, 0, 255));
        }
    }
    return image;
}

// Thin black and red strokes, circles and hatching on pure white.
inline QImage lineArt(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double step = std::max(6.0, std::min(width, height) / 40.0);
    painter.setPen(QPen(Qt::black, std::max(1.0, step / 6)));
    for (double x = 0; x < width + height; x += step * 1.7)
        painter.drawLine(QPointF(x, 0), QPointF(x - height, height));
    painter.setPen(QPen(QColor(200, 20, 20), std::max(1.0, step / 4)));
    for (double r = step; r < std::max(width, height); r += step * 2.3)
        painter.drawEllipse(QPointF(width * 0.3, height * 0.2), r, r * 0.6);
    painter.setPen(QPen(Qt::black, 1));
    for (double y = step / 2; y < height; y += step * 3.1)
        painter.drawLine(QPointF(0, y), QPointF(width, y + step));
    return image;
}

// A warm photo under a black banner with bold white letters across its top.
inline QImage bannerPhoto(int width, int height)
{
    QImage image = warmPhoto(width, height);
    QPainter painter(&image);
    const int band = std::max(16, height / 5);
    painter.fillRect(0, 0, width, band, Qt::black);
    painter.fillRect(0, band, width, std::max(2, band / 8), Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(8, band * 2 / 3));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, width, band), Qt::AlignCenter,
                     QStringLiteral("BREAKING NEWS \u2014 HARD EDGES EVERYWHERE \u2014 BREAKING NEWS \u2014 1234567890"));
    return image;
}

} // namespace qz::test
