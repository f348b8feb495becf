#pragma once

// A HEIC photograph for the benchmarks: a sky over a field, encoded by heif-enc (Debian package
// libheif-examples) at quality 50 from a PNG of 8 bits a channel, or of 16 at 10 bits, as phones
// write their 10-bit pictures. A picture of 8000 x 6000 takes a minute or more.

#include "bench/support/OutsideTool.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

#include <cstdio>

namespace qz::bench {

inline bool writeGradientHeic(const QString &path, int width, int height, bool tenBits)
{
    std::printf("making a %d-bit HEIC of %d x %d in %s with heif-enc (once, a minute or more) ...\n",
                tenBits ? 10 : 8, width, height, qPrintable(path));
    std::fflush(stdout);
    const QString source = path + QStringLiteral(".source.png");
    QImage image(width, height, tenBits ? QImage::Format_RGBX64 : QImage::Format_RGB32);
    if (image.isNull())
        return false;
    {
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, image.height());
        sky.setColorAt(0, QColor(70, 120, 190));
        sky.setColorAt(1, QColor(190, 150, 90));
        painter.fillRect(image.rect(), sky);
    }
    if (!image.save(source, "PNG"))
        return false;
    image = QImage();
    const bool made = runTool(QStringLiteral("heif-enc"), QStringLiteral("libheif-examples"),
                              {QStringLiteral("-q"), QStringLiteral("50"), QStringLiteral("-o"), path, source});
    QFile::remove(source);
    return made;
}

} // namespace qz::bench
