#include "app/metadata/UprightThumbnail.h"

#include "platform/imageio/ImageSource.h"

#include <memory>

namespace qz {

QImage uprightThumbnail(const QString &path, int maxPixelSize, QString *error)
{
    QString reason;
    const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(path, &reason);
    QImage thumbnail;
    if (source && source->count() > 0) {
        ImageSource::ThumbnailOptions options;
        options.maxPixelSize = maxPixelSize;
        options.createFromImageIfAbsent = true;
        options.withTransform = true;
        thumbnail = source->createThumbnailAtIndex(0, options);
    }
    if (thumbnail.isNull() && error)
        *error = source ? source->errorString() : reason;
    return thumbnail;
}

} // namespace qz
