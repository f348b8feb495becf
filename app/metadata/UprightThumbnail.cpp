#include "app/metadata/UprightThumbnail.h"

#include "app/metadata/AppMetadataLog.h"
#include "app/metadata/PictureRefusal.h"
#include "engine/pipeline/WindowDecodeLease.h"
#include "platform/imageio/DecodeCancel.h"

#include <QFileInfo>

#include <memory>

namespace qz {

QImage uprightThumbnail(const QString &path, int maxPixelSize, const std::atomic<bool> &dropped, QString *error,
                        QString *refusal)
{
    ImageSource::ThumbnailOptions options;
    options.maxPixelSize = maxPixelSize;
    options.createFromImageIfAbsent = true;
    options.withTransform = true;
    return budgetedThumbnail(path, options, dropped, error, refusal);
}

QImage budgetedThumbnail(const QString &path, const ImageSource::ThumbnailOptions &options,
                         const std::atomic<bool> &dropped, QString *error, QString *refusal)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    const QString givenUp = QStringLiteral("the thumbnail is no longer wanted");
    // A thumbnail no longer wanted stops its decode where it is, and its bytes go back at once.
    const DecodeCancel::Scope cancel(&dropped);
    // The file's bytes from before it is read, then all the picture holds at once.
    WindowDecodeLease lease = WindowDecodeLease::admitFile(qz::ImageSource::openingCost(path), &dropped);
    if (!lease)
        return fail(givenUp);
    QString reason;
    const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(path, &reason);
    if (!source || source->count() < 1)
        return fail(source ? source->errorString() : reason);
    if (!lease.raise(source->thumbnailCost(0, options), &dropped))
        return fail(givenUp);
    QZ_LOG_IF(DebugGeneral, lcAppMetadata) << QStringLiteral("Decoding %1 for a thumbnail").arg(path);
    const QImage thumbnail = source->createThumbnailAtIndex(0, options);
    if (thumbnail.isNull()) {
        if (refusal && !dropped.load())
            *refusal = decodeRefusal(*source, options.maxPixelSize);
        return fail(source->errorString());
    }
    return thumbnail;
}

} // namespace qz
