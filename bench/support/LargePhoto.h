#pragma once

// A large photograph for the benchmarks: a sky-to-ground gradient with a grain of a few levels, as
// a camera's sensor leaves it, so that it compresses and decodes like a photograph, not like a
// flat colour. Written as a JPEG of quality 90 by the image layer.

#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace qz::bench {

inline bool makeLargePhoto(const QString &path, int width, int height)
{
    std::printf("making a %d x %d photograph in %s ...\n", width, height, qPrintable(path));
    std::fflush(stdout);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int base = 60 + 150 * y / height;
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const int shade = base + 40 * x / width + grain;
            row[x] = qRgb(std::clamp(shade + 20, 0, 255), std::clamp(shade, 0, 255), std::clamp(shade - 30, 0, 255));
        }
    }
    auto destination = ImageDestination::createWithData(kUTTypeJPEG);
    if (!destination)
        return false;
    destination->addImage(image, {{kCGImageDestinationLossyCompressionQuality, 0.9}});
    if (!destination->finalize())
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(destination->data()) == destination->data().size();
}

} // namespace qz::bench
