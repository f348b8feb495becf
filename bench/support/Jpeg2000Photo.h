#pragma once

// A photograph as a JPEG 2000 file for the benchmarks: the large photograph of LargePhoto.h,
// encoded by the image layer's own JPEG 2000 encoder in one tile. A picture of 8000 x 6000 takes a
// minute or more.

#include "bench/support/LargePhoto.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <memory>

namespace qz::bench {

inline bool writeJpeg2000Photo(const QString &path, int width, int height)
{
    std::printf("making a JPEG 2000 of %d x %d in %s (once, a minute or more) ...\n", width, height, qPrintable(path));
    std::fflush(stdout);
    const QString photo = path + QStringLiteral(".source.jpg");
    if (!makeLargePhoto(photo, width, height))
        return false;
    const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(photo);
    QFile::remove(photo);
    const QImage image = source ? source->createImageAtIndex(0) : QImage();
    const std::unique_ptr<ImageDestination> destination = ImageDestination::createWithFile(path, kUTTypeJPEG2000);
    if (image.isNull() || !destination)
        return false;
    destination->addImage(image);
    return destination->finalize();
}

} // namespace qz::bench
