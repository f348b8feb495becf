// One image of a batch run: load it with its properties, name it, resize it into a new bitmap,
// note duplicates, draw the watermark's items, write it with its metadata and its copies, and
// report in the progress panel and the history log.
//
// Loading: the image layer decodes the pixels as stored and reports the EXIF orientation in the
// properties. The resizing step turns the pixels upright while it scales them (the file's
// orientation is handed to it), so every item is drawn on upright pixels and every output carries
// orientation 1.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/metadata/OutputMetaData.h"
#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/OVKSH1hash.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/DebugLog.h"
#include "platform/core/MainThread.h"
#include "platform/graphics/CgContext.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/ImageInfoPanelTarget.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <exception>
#include <optional>
#include <utility>

namespace {


const QString kItemKind = QStringLiteral("watermarkType_iOS");

} // namespace

QString DrawWatermark::bitmapDigest(const QImage &pixels)
{
    try {
        return OVKSH1hash::SH1NSDataCreate(pixels.constBits(), quint32(pixels.sizeInBytes()),
                                           QStringLiteral("bitmap SH1 hash"));
    } catch (const std::exception &e) {
        QZ_LOG(lcPipeline) << QStringLiteral("exception SH1NSData: %1").arg(QString::fromUtf8(e.what()));
        return QString();
    }
}

void DrawWatermark::noteRunDigest(const QString &digest, const QString &path, RunState &run)
{
    if (digest.isEmpty())
        return;
    const auto found = run.digests.constFind(digest);
    if (found != run.digests.constEnd())
        wkmLogging::addToLog(QStringLiteral("\t\tDuplicate of:\t%1 ***\n").arg(found.value()), logfile);
    else
        run.digests.insert(digest, path);
}

void DrawWatermark::endRunRecord(RunState &run)
{
    ++counter;
    mMetadata.clear();
    if (abortNow)
        run.stopWalk = true;
    else
        run.firstImage = false;
}

void DrawWatermark::workOnOneImage(const QVariantMap &record, RunState &run)
{
    const DrawWatermarkSettings &s = m_settings;
    OuputProgressPanel *panel = run.panel;
    QVariantMap working = record;
    const QString path = record.value(QStringLiteral("path")).toString();

    // G.1 to G.3: the input and its image.
    std::unique_ptr<qz::ImageSource> source;
    QImage image;
    bool readable = false;
    if (!path.isEmpty()) {
        wkmLogging::addToLog(QStringLiteral("\tProcessing: %1\n").arg(path), logfile);
        if (!QDir::isAbsolutePath(path))
            QZ_LOG(lcPipeline) << QStringLiteral("Bad input: CFURLCreateWithFileSystemPath('%1', kCFURLPOSIXPathStyle, false); failed").arg(path);
        else
            readable = true;
    }
    if (!readable) {
        QZ_LOG(lcPipeline) << QStringLiteral("Bad input: %1").arg(path);
        endRunRecord(run);
        return;
    }
    mMetadata = record.value(QStringLiteral("metaData")).toMap();
    QString sourceError;
    source = qz::ImageSource::createWithFile(path, &sourceError);
    if (source && source->count() > 0)
        image = source->createImageAtIndex(0);
    if (!source || (source->count() == 0 && image.isNull())) {
        wkmLogging::addToLog(QStringLiteral("\t\tImage Source Error unreadable input: %1\n").arg(path), logfile);
        QZ_LOG(lcPipeline) << QStringLiteral("Bad input: file://%1. CGImageSourceCreateWithURL(srcUrl, NULL); failed").arg(path);
        qz::ui::beep();
        endRunRecord(run);
        return;
    }
    if (image.isNull()) {
        wkmLogging::addToLog(QStringLiteral("\t\tImage Source Error unreadable input: %1\n").arg(path), logfile);
        QZ_LOG(lcPipeline) << QStringLiteral("Bad input: %1. CGImageSourceCreateImageAtIndex(imageOrgSource, index, options); failed").arg(path);
        qz::ui::beep();
        endRunRecord(run);
        return;
    }

    // G.4 to G.8: analysis and naming.
    const QString name = QFileInfo(path).completeBaseName();
    if (mMetadata.isEmpty())
        mMetadata = source->propertiesAtIndex(0);
    const int colorModel = getSrcImageData(image, mMetadata);
    const int fileOrientation = DrawWatermarkMetaData::orientation(mMetadata);
    QZ_LOG_IF(qz::DebugDrawing, lcPipeline)
        << QStringLiteral("workOnCurrentList:\n%1 qz::kCGImagePropertyOrientation %2 (1=landscape, 8= rotate 90%")
               .arg(QFileInfo(path).fileName()).arg(fileOrientation);
    // G.6: the information panel shows the input (a widget: from the main thread only).
    if (ImageInfoPanelTarget *info = imageInfoPanelTarget();
        info && qz::onMainThread())
        info->setURL(path, source.get(), mMetadata);
    findRunFaces(image, name, working, run);
    const QVariantMap properties = makeOutputTIFFMetaData(s, run.iptc);
    outputFileName = runOutputName(working, run);
    QZ_LOG_IF(qz::DebugOutput, lcPipeline)
        << QStringLiteral("file src: %1,  Name: %2, Output: %3").arg(path, name, outputFileName);

    // G.9 to G.11: the output bitmap, turned upright while it is scaled.
    orientation = fileOrientation;
    const QRectF rect = setupResizing(QRectF(0, 0, 0, 0), s.resizingPictures(), s.resizeType(), s.resizingWidth(),
                                      s.resizingHeight());
    // Without a thumbnail to make, the decoded pixels become the output bitmap without a copy.
    std::unique_ptr<qz::CgContext> bitmap =
        newBITMAP(rect, colorModel, s.thumbnails() ? image : std::exchange(image, QImage()));
    orientation = 1;
    if (!bitmap) {
        wkmLogging::addToLog(QStringLiteral("\t\tError: CGBitmapContextCreateImage failed.\n"), logfile);
        QZ_LOG(lcPipeline) << QStringLiteral("Error: File: '%1' CGBitmapContextCreateImage failed.").arg(outputFileName);
        qz::ui::beep();
    } else {
        // H.1: the digest of the resized pixels, before any item is drawn.
        noteRunDigest(bitmapDigest(bitmap->bitmap()), path, run);

        // H.2 to H.5: the items.
        if (s.watermarkImages())
            drawRunItems(rect, bitmap.get(), working, run);
        else
            loadMetaDataForRun(run);   // the hidden text's tags still need this image's groups

        // H.6 to H.9: the output image and its copies.
        QImage output = bitmap->makeImage();
        QImage sepia;
        QImage grey;
        if (!output.isNull())
            output = enhanceRunOutput(output, bitmap.get(), properties, &sepia, &grey, run);
        bitmap.reset();
        if (abortNow || (panel && panel->canceled())) {
            run.stopWalk = true;
            return;
        }

        // I: writing.
        writeRunOutputs(output, sepia, grey, record, working, properties, run);
        if (abortNow || (panel && panel->canceled())) {
            run.stopWalk = true;
            return;
        }
    }

    // G.12: the thumbnail, from the loaded source image.
    if (s.thumbnails()) {
        const QString base = s.thumbnailsSeparateFolder() ? run.thumbnailFolder : run.outputFolder;
        if (writeRunThumbnail(outputFileName, base, image, record, run)) {
            QZ_LOG(lcPipeline) << QStringLiteral("error writting thumbnail: %1").arg(base);
            run.stopWalk = true;
            return;
        }
    }
    endRunRecord(run);
}
