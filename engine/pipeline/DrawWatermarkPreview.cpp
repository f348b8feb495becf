// The single-image preview: one image drawn with a watermark the way a batch output would look,
// upright by its own orientation, handed back as an image or encoded with the output metadata into
// memory. Nothing is written, and no enhancement, duplicate check, colour copy, thumbnail or
// hidden text is made.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/RunDiagnostics.h"
#include "engine/settings/WatermarkItemKind.h"
#include "engine/drawing/DrawLocationNames.h"
#include "engine/metadata/OutputMetaData.h"
#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/FileCatalog.h"
#include "engine/pipeline/LoadOperation.h"
#include "engine/pipeline/OutputBitmap.h"
#include "engine/pipeline/OutputSizing.h"
#include "engine/pipeline/PreviewDrawHook.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UserInteraction.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace qz {

namespace {

// Lets a log line take a map pointer that may be null: null gives the text "(null)", so a caller
// that passed no map can be told from one that passed an empty one.
QString propertiesText(const QVariantMap *map)
{
    return map ? RunDiagnostics::describe(*map) : QStringLiteral("(null)");
}

} // namespace

// Decodes the first picture at its stored size and, as a side effect, replaces mMetadata with that
// picture's properties. An empty path or a file that cannot be opened gives a null image and
// leaves mMetadata as it was.
QImage DrawWatermark::createSrcCGImageAndMetaDataFor(const QString &path)
{
    if (path.isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("%1: CFURLCreateWithFileSystemPath failed: %2")
                                  .arg(QStringLiteral("DrawWatermark"), path);
        return {};
    }
    QString error;
    std::unique_ptr<qz::ImageSource> source = qz::ImageSource::createWithFile(path, &error);
    if (!source) {
        QZ_LOG(lcPipeline) << QStringLiteral("CGImageSourceCreateWithURL failed %1 (%2)")
                                  .arg(QUrl::fromLocalFile(path).toString(), error);
        return {};
    }
    // Set before the decode, so mMetadata already belongs to this file even when the image
    // returned below is null.
    mMetadata = source->propertiesAtIndex(0);
    return source->createImageAtIndex(0);
}

// Builds the file's record from its catalog entry and from mMetadata, which is handed over by
// address. The caller must therefore have put the metadata of this same path into mMetadata first.
// Any failure gives an empty map, which callers treat as "no record".
QVariantMap DrawWatermark::loadFileInfoForPath(const QString &path, qz::QuazelFiltering *filter)
{
    QString fileRef;
    bool wasAliased = false;
    if (!qz::LoadOperation::openFileRef(path, &fileRef, &wasAliased)) {
        QZ_LOG(lcPipeline) << QStringLiteral("openFileRef failed");
        return {};
    }
    qz::FileCatalogInfo catalog;
    if (const int status = qz::readFileCatalogInfo(fileRef, catalog); status != 0) {
        QZ_LOG(lcPipeline) << QStringLiteral("FSGetCatalogInfo failed %1").arg(status);
        return {};
    }
    // Without a filter both formatters are passed as null; the record is still requested.
    const std::optional<qz::FileInfo> record =
        qz::LoadOperation::buildInfoDict(path, filter ? &filter->formatterDate() : nullptr,
                                         filter ? &filter->formatterTime() : nullptr, fileRef, catalog, &mMetadata);
    return record.value_or(QVariantMap());
}

// Passes an empty admission callback, so the memory question below is skipped and the picture is
// decoded without asking.
DrawWatermark::PreviewSource DrawWatermark::loadPreviewSource(const QString &path, bool resize, double resizeWidth,
                                                              double resizeHeight)
{
    return loadPreviewSource(path, resize, resizeWidth, resizeHeight, {});
}

// Opens the file, works out the size the preview will have, asks admit about the memory and only
// then decodes. Everything found goes into the returned PreviewSource; mMetadata is not touched. A
// null image with error text is a failure, while a null image without it can mean that admit
// refused or that the decode was cancelled.
DrawWatermark::PreviewSource DrawWatermark::loadPreviewSource(const QString &path, bool resize, double resizeWidth,
                                                              double resizeHeight, const PreviewAdmission &admit)
{
    if (path.isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("%1: CFURLCreateWithFileSystemPath failed: %2")
                                  .arg(QStringLiteral("DrawWatermark"), path);
        return {};
    }
    QString error;
    // Kept apart from the result proper, so that a file that cannot be opened hands back the error
    // text filled in by createWithFile and nothing else.
    PreviewSource unopened;
    const std::unique_ptr<qz::ImageSource> source = qz::ImageSource::createWithFile(path, &error, &unopened.error);
    if (!source) {
        QZ_LOG(lcPipeline) << QStringLiteral("CGImageSourceCreateWithURL failed %1 (%2)")
                                  .arg(QUrl::fromLocalFile(path).toString(), error);
        return unopened;
    }
    PreviewSource loaded;
    loaded.metadata = source->propertiesAtIndex(0);
    // The metadata read above still goes back with the error, only the image stays null.
    if (source->count() < 1) {
        loaded.error = source->errorString();   // no picture in the file
        return loaded;
    }
    // A missing or unreadable size converts to 0. That turns the reduced decode off below, so such
    // a picture is decoded in full rather than scaled from a zero size.
    const quint64 storedWidth = loaded.metadata.value(qz::kCGImagePropertyPixelWidth).toULongLong();
    const quint64 storedHeight = loaded.metadata.value(qz::kCGImagePropertyPixelHeight).toULongLong();
    const bool reduced = resize && storedWidth > 0 && storedHeight > 0;
    // The size setupResizing will give the preview, which fits the image into the box.
    const OutputSizing::Result size = reduced
        ? OutputSizing::outputSize(storedWidth, storedHeight, DrawWatermarkMetaData::orientation(loaded.metadata), true,
                                   0, resizeWidth, resizeHeight)
        : OutputSizing::Result{double(storedWidth), double(storedHeight), {}};
    // The lower limit for the long side of a reduced decode. With 0 no reduction is asked for; the
    // same value goes into the size query and the memory estimate, so both speak of the same
    // decode.
    const int minLongSide =
        reduced ? OutputSizing::reducedDecodeLongSide(storedWidth, storedHeight, size.outputWidth, size.outputHeigh) : 0;
    const QSize decoded = source->decodedSize(0, minLongSide);
    // A decode the image layer refuses holds nothing: it fails below with its own words.
    if (admit && qz::ImageSource::decodedSizeAllowed(decoded.width(), decoded.height(), 4)) {
        // What the picture holds on its way to the drawn bitmap, and a copy of the drawn picture
        // (fitted where it is shown).
        const qint64 outputPixels = qint64(size.outputWidth) * qint64(size.outputHeigh);
        // The estimate adds 4 bytes for each output pixel to what the decode and bitmap hold: for
        // a 1920 by 1080 preview that is 2,073,600 pixels, so 8,294,400 bytes on top. The sides
        // are cut to whole numbers and widened to 64 bits before they are multiplied, since 50,000
        // by 50,000 would already overflow a 32-bit int.
        const qint64 bytes = OutputBitmap::pictureBytes(*source, minLongSide, int(size.outputWidth),
                                                        int(size.outputHeigh),
                                                        DrawWatermarkMetaData::orientation(loaded.metadata))
            + 4 * outputPixels;
        // A refusal is no error: the metadata goes back with a null image and no text, before any
        // picture memory is taken by the decode.
        if (!admit(bytes))
            return loaded;
    }
    if (reduced) {
        loaded.image = OutputBitmap::decodeForOutput(*source, 0, storedWidth, storedHeight, size.outputWidth,
                                                     size.outputHeigh);
    } else {
        loaded.image = source->createImageAtIndex(0);
    }
    if (loaded.image.isNull() && !qz::DecodeCancel::requested()) {   // a preview nobody wants is no failure
        loaded.error = source->errorString();
        QZ_LOG(lcPipeline) << QStringLiteral("Preview: %1 cannot be decoded: %2").arg(path, loaded.error);
    }
    return loaded;
}

// Loads and draws in one go, without an admission check. The resize values go to both steps and
// have to match, because the first picks the decode size from them and the second the size of the
// bitmap.
QByteArray DrawWatermark::copyPreviewImageForPath(const QString &path, const QVariantMap &watermark,
                                                  qz::QuazelFiltering *filter, QVariantMap *iptc, quint64 total,
                                                  const QString &outputFormat, QImage *cgImageReturned, bool resize,
                                                  double resizeWidth, double resizeHeight)
{
    return copyPreviewImageForLoadedSource(loadPreviewSource(path, resize, resizeWidth, resizeHeight), path, watermark,
                                           filter, iptc, total, outputFormat, cgImageReturned, resize, resizeWidth,
                                           resizeHeight);
}

// Takes the source by value so that its image and metadata can be moved on instead of copied.
// mMetadata serves as the hand-over to loadFileInfoForPath and is cleared on each way out after it
// has been set. When there is no image or no record, the result is empty and cgImageReturned is
// not written.
QByteArray DrawWatermark::copyPreviewImageForLoadedSource(PreviewSource loaded, const QString &path,
                                                          const QVariantMap &watermark, qz::QuazelFiltering *filter,
                                                          QVariantMap *iptc, quint64 total,
                                                          const QString &outputFormat, QImage *cgImageReturned,
                                                          bool resize, double resizeWidth, double resizeHeight)
{
    const QString name = QFileInfo(path).completeBaseName();
    if (loaded.image.isNull())
        return {};
    // Has to come before loadFileInfoForPath, which builds the record with mMetadata.
    mMetadata = std::move(loaded.metadata);
    const QVariantMap record = loadFileInfoForPath(path, filter);
    if (record.isEmpty()) {
        mMetadata.clear();
        return {};
    }
    // Copied after the record was built, so the drawing gets the metadata as that call left it.
    const QVariantMap metadata = mMetadata;
    // The exchange leaves loaded.image null, so this function keeps no second reference to the
    // pixels. QImage shares its data, and another holder would force a full copy at the first
    // write.
    const QByteArray result = copyPreviewImageForSrcImage(std::exchange(loaded.image, QImage()), metadata, record,
                                                          name, watermark, iptc, 1, total, outputFormat,
                                                          cgImageReturned, resize, 0, resizeWidth, resizeHeight);
    mMetadata.clear();
    return result;
}

// Sets up the run state, does the metadata pre-pass, draws into a bitmap and hands the picture
// back in one of two ways. With cgImageReturned the picture goes there and the returned bytes are
// empty even on success, so such a caller must test the image; without it, empty bytes mean
// failure. The naming, counter and orientation members are overwritten on the way, so they hold
// this preview's values afterwards.
QByteArray DrawWatermark::copyPreviewImageForSrcImage(QImage srcImage, const QVariantMap &metadata,
                                                      const QVariantMap &forFile, const QString &srcFileName,
                                                      const QVariantMap &watermark, QVariantMap *iptc,
                                                      quint64 indexCount, quint64 totalCount,
                                                      const QString &outputFormat, QImage *cgImageReturned,
                                                      bool resize, qint64 resizeType, double resizeWidth,
                                                      double resizeHeight)
{
    // A reference, not a copy: the pre-pass below may switch mIPTCembeded on in m_settings, and
    // the later reads through s must see that.
    const DrawWatermarkSettings &s = m_settings;
    // The start state. A preview without a watermark draws no items; unlike a switch of the
    // settings, that does not reach the next preview or batch run.
    mMetadata = metadata;
    counter = indexCount;
    watermarkGraphic = QImage();
    wmkIOStype = 0;
    RunState run;
    run.wtk = watermark;
    run.watermarkName = watermark.isEmpty() ? QStringLiteral("NA") : watermark.value(QStringLiteral("Name")).toString();
    QVariantMap ownAdditions;
    // From here on run.iptc is never null. The pre-pass gets the caller's map to add to if there
    // is one, otherwise a local map that ends with this call.
    run.iptc = iptc ? iptc : &ownAdditions;
    QZ_LOG_IF(qz::DebugGeneral, lcPipeline)
        << QStringLiteral("iOSWatermarkType: %1,\niptc %2").arg(wmkIOStype).arg(propertiesText(iptc));

    // Naming and colour.
    run.prefix = s.renamePrefix();
    run.suffix = s.renameSuffix();
    run.outputExt = s.renameExt();
    const int colorModel = getSrcImageData(srcImage, mMetadata);
    run.pattern = setupPatternLocals(s);
    total = totalCount;
    startCounter = quint64(s.renameCounterStart());
    // sRGB is only the fallback; a colour space that is already valid is kept.
    if (!globalColorSpace.isValid())
        globalColorSpace = QColorSpace(QColorSpace::SRgb);

    // The pre-pass and the output properties.
    if (!watermark.isEmpty()) {
        run.items = watermark.value(QStringLiteral("WatermarkItems")).toList();
        // Must run before makeOutputTIFFMetaData, which uses both things this can change: the
        // mIPTCembeded setting and authorMetaData.
        lookForAndProcessIOSMetaData(run.iptc, run.items);
        QZ_LOG_IF(qz::DebugGeneral, lcPipeline)
            << QStringLiteral("lookForAndProcessIOSMetaData iptcDict %1").arg(propertiesText(run.iptc));
    }
    const QVariantMap outputProperties = makeOutputTIFFMetaData(s, run.iptc);

    // The source picture, its orientation and the output name.
    if (srcImage.isNull()) {
        QZ_LOG(lcPipeline) << QStringLiteral("copyPreviewImageForSrcImage - no src image (%1), export failed.").arg(srcFileName);
        return {};
    }
    orientation = DrawWatermarkMetaData::orientation(mMetadata);
    QZ_LOG_IF(qz::DebugDrawing, lcPipeline)
        << QStringLiteral("MakePreview %1 kCGImagePropertyOrientation %2 (1=landscape, 8= rotate 90%")
               .arg(srcFileName).arg(orientation);
    outputFileName = runOutputName(forFile, run);
    QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("MakePreview file  Name: %1, Output: %2").arg(srcFileName, outputFileName);

    // The bitmap, upright and resized, with the items drawn into it.
    if (const qz::pipeline::PreviewDrawHook hook = qz::pipeline::previewDrawHook())
        hook();
    // The same rectangle sizes the bitmap and later places the items, so the two cannot disagree.
    const QRectF rect = setupResizing(QRectF(0, 0, 0, 0), resize, resizeType, resizeWidth, resizeHeight);
    // The picture goes on into the bitmap without a copy where it can.
    std::unique_ptr<qz::CgContext> bitmap = newBITMAP(rect, colorModel, std::exchange(srcImage, QImage()));
    QImage image;
    if (!bitmap) {
        QZ_LOG(lcPipeline) << QStringLiteral("Error: File: '%1' CGBitmapContextCreateImage failed.").arg(outputFileName);
    } else {
        // With the switch off or no items, the picture comes out resized and upright but unmarked.
        // The metadata pre-pass above does not depend on this switch.
        if (s.watermarkImages() && !run.items.isEmpty())
            drawPreviewItems(rect, bitmap.get(), forFile, run);
        image = bitmap->makeImage();
        // The image has been made, so the drawing context is let go before the encoder needs
        // memory of its own.
        bitmap.reset();
    }

    // The image, or its encoded form.
    if (cgImageReturned) {
        *cgImageReturned = image;
        return {};
    }
    if (image.isNull()) {
        QZ_LOG(lcPipeline) << QStringLiteral("Error: outputImage - CGBitmapContextCreateImage  failed.");
        ++counter;
        return {};
    }
    QString error;
    std::unique_ptr<qz::ImageDestination> encoder = qz::ImageDestination::createWithData(outputFormat, &error);
    if (!encoder) {
        QZ_LOG(lcPipeline) << QStringLiteral("Error: CGImageDestinationCreateWithData for Type: %1 failed. %2").arg(outputFormat, error);
        return {};
    }
    encoder->addImage(image, outputProperties);
    // The encoded bytes are complete only after finalize, so data() is read last and only if it
    // succeeded.
    const bool finished = encoder->finalize();
    ++counter;
    if (!finished) {
        // Data of a failed encode are no picture: none is answered.
        QZ_LOG(lcPipeline) << QStringLiteral("CGImageDestinationFinalize failed %1").arg(encoder->errorString());
        return {};
    }
    return encoder->data();
}

// Draws the items in list order, so a later one lies over an earlier one. Each item passes through
// members: wmkIOStype, watermarkGraphic and attributedString are prepared for it and then used by
// drawPreparedItem. An item that cannot be prepared is skipped and the rest are still drawn; only
// abortNow or a cancelled decode ends the loop early.
void DrawWatermark::drawPreviewItems(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &record, RunState &run)
{
    loadMetaDataForRun(run);
    const qsizetype itemCount = run.items.size();
    // The const view keeps the loop from detaching the shared list, which would copy it.
    for (const QVariant &entry : std::as_const(run.items)) {
        const QVariantMap item = entry.toMap();
        // Cleared for each item, so that a text item or a failed load cannot pick up the graphic
        // of the item before it.
        watermarkGraphic = QImage();
        wmkIOStype = qz::watermarkItemKind(item);
        if (wmkIOStype == WatermarkTypeHiddenText || wmkIOStype == WatermarkTypePhotoTags)
            continue;
        // These kinds are reported and passed over, once per item: two crop items give two log
        // entries and two beeps.
        if (wmkIOStype == WatermarkTypeCrop || wmkIOStype == WatermarkTypeFilter) {
            const QString message = QStringLiteral("iOS Watermark type '%1' not supported.")
                                        .arg(DrawLocationNames::getNameForiOSType(wmkIOStype));
            QZ_LOG(lcPipeline) << message;
            wkmLogging::addToLog(message, wkmLogging::logFileName());
            qz::ui::beep();
            continue;
        }
        // Metadata items draw nothing here; the pre-pass has dealt with them before the bitmap was
        // made.
        if (isIOSMetaData(item))
            continue;

        // Kept for the failure messages below, which name the path given in the item.
        const QString graphicPath = item.value(kWmkItemGraphicsPath).toString();
        useEmbeddedGraphicWhereNeeded(item, run);

        if (!preloadSelectedWatermarkItem(item)) {
            // The preview is no longer wanted: its graphic was given up, not found missing.
            if (qz::DecodeCancel::requested()) {
                abortNow = true;
                break;
            }
            // The key tells a graphic item from a text item. Only a missing graphic raises the
            // alert; a text that fails to load is just logged.
            if (item.contains(kWmkItemGraphicsPath)) {
                QZ_LOG(lcPipeline) << QStringLiteral("Failed to load graphic: '%1' of %2\nWM:%3")
                                          .arg(graphicPath).arg(itemCount).arg(run.watermarkName);
                missingGraphicAlert(graphicPath, run.watermarkName);
            } else {
                QZ_LOG(lcPipeline) << QStringLiteral("Failed to load text of %1\nWM:%2").arg(itemCount).arg(run.watermarkName);
            }
            continue;
        }
        // The text is held through a shared pointer, so it is copied before this file's tags are
        // put in. Without the copy, any other holder would see the replaced text, and its tags
        // would be gone for the next picture. A null pointer means there is no text to fill in.
        if (attributedString) {
            attributedString = std::make_shared<qz::AttributedString>(*attributedString);
            applyRunTags(record, run);
            QZ_LOG_IF(qz::DebugDrawing, lcPipeline)
                << QStringLiteral("copyPreviewImageForSrcImage output attributedString:\n %1\n").arg(attributedString->string());
        }
        drawPreparedItem(rect, bitmap, item, run);
        // Checked after each drawn item, so a stop raised meanwhile keeps the following items from
        // being loaded and drawn.
        if (abortNow)
            break;
    }
}

} // namespace qz
