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
    // Why there is none; in the windows' words too, unless it is no longer wanted.
    const auto fail = [error, refusal, &dropped](const QString &reason, const QString &said) {
        if (error)
            *error = reason;
        if (refusal && !dropped.load())
            *refusal = said;
        return QImage();
    };
    const QString givenUp = QStringLiteral("the thumbnail is no longer wanted");
    // A thumbnail no longer wanted stops its decode where it is, and its bytes go back at once.
    const DecodeCancel::Scope cancel(&dropped);
    // The file's bytes from before it is read, then all the picture holds at once.
    WindowDecodeLease lease = WindowDecodeLease::admitFile(qz::ImageSource::openingCost(path), &dropped);
    if (!lease)
        return fail(givenUp, QString());
    QString opening;
    QString reason;
    const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(path, &opening, &reason);
    if (!source)
        return fail(opening, pictureRefusalText(reason));
    if (source->count() < 1)
        return fail(source->errorString(), pictureRefusalText(source->errorString()));
    if (!lease.raise(source->thumbnailCost(0, options), &dropped))
        return fail(givenUp, QString());
    QZ_LOG_IF(DebugGeneral, lcAppMetadata) << QStringLiteral("Decoding %1 for a thumbnail").arg(path);
    const QImage thumbnail = source->createThumbnailAtIndex(0, options);
    if (thumbnail.isNull())
        return fail(source->errorString(), decodeRefusal(*source, options.maxPixelSize));
    return thumbnail;
}

} // namespace qz
