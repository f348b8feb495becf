/*
 * Forwards two calls to the settings helpers and produces one watermarked preview itself. The
 * preview path opens the file, settles which properties to use, decodes the first image and hands
 * it to a renderer created for that call. An empty path, a source that cannot be opened or an
 * image that cannot be decoded ends the call early with a null image.
 */
#include "engine/pipeline/qzlLibrary.h"

#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/wmkFormatUtils.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/imageio/ImageSource.h"

#include <QFileInfo>
#include <QUrl>

namespace qz {

namespace {
constexpr double kPreviewSide = 800;
const QString kJpegType = QStringLiteral("public.jpeg");
} // namespace

bool qzlLibrary::importImbeddedGraphics(const QVariantMap &document)
{
    return wmkFormatUtils::importImbeddedGraphics(document);
}

QStringList qzlLibrary::getListOfWatermarkFromDirector(const QString &folder)
{
    return wmkResourcePaths::getListOfWatermarkFromDirector(folder);
}

QImage qzlLibrary::copyCGImage800x800Watermarked(const QVariantMap &watermark, const QString &imagePath,
                                                 const QString &fileFormat, const QVariantMap &metadata,
                                                 const QVariantMap &forFile, qint64 total)
{
    Q_UNUSED(total)
    if (imagePath.isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("CFURLCreateWithFileSystemPath failed: %1").arg(imagePath);
        return {};
    }
    // Needed only for the log line below; the file itself is opened by its path.
    const QUrl url = QUrl::fromLocalFile(imagePath);
    QString error;
    std::unique_ptr<qz::ImageSource> source = qz::ImageSource::createWithFile(imagePath, &error);
    if (!source) {
        QZ_LOG(lcPipeline) << QStringLiteral("CGImageSourceCreateWithURL failed %1").arg(url.toString());
        return {};
    }
    // An empty map counts as not given, so a caller cannot ask for a preview without metadata by
    // passing one.
    const QVariantMap properties = metadata.isEmpty() ? source->propertiesAtIndex(0) : metadata;
    // A source that opens but holds no images yields a null image here, so it shares the error
    // branch with a failed decode; the logged count tells the two apart.
    const QImage image = source->count() > 0 ? source->createImageAtIndex(0) : QImage();
    if (image.isNull()) {
        QZ_LOG(lcPipeline) << QStringLiteral("copyCGImage800x800Watermarked srcUrl %1, can't read input image. (count %2, status %3)")
                                  .arg(imagePath)
                                  .arg(source->count())
                                  .arg(int(source->status()));
        return {};
    }
    DrawWatermark renderer(DrawWatermarkSettings::captureShared());
    qz::QuazelFiltering filter;   // the pipeline's filter object; the preview only needs it to exist
    QImage preview;
    // The result comes back through &preview, which starts out null. The renderer gets the bare
    // file name, not the path, and the same limit of 800 for both sides.
    renderer.copyPreviewImageForSrcImage(image, properties, forFile, QFileInfo(imagePath).fileName(), watermark, nullptr,
                                         1, 1, fileFormat.isEmpty() ? kJpegType : fileFormat, &preview, true, 0,
                                         kPreviewSide, kPreviewSide);
    return preview;
}

} // namespace qz
