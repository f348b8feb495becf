// One image of a batch run in two halves. On a worker: load it with its properties, name it,
// resize it into a new bitmap, hash it, draw the watermark's items, enhance it and encode it. At
// its turn on the main thread: note duplicates, write it with its metadata and its copies, and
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
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/MainThread.h"
#include "platform/graphics/CgContext.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/ImageInfoPanelTarget.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QThread>

#include <exception>
#include <optional>
#include <utility>

namespace qz {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermark", text);
}

// The kind of file a type identifier names, in the user's words ("JPEG image").
QString typeDescription(const QString &type)
{
    const QString mime = types::preferredMimeType(type);
    const QString comment = mime.isEmpty() ? QString() : QMimeDatabase().mimeTypeForName(mime).comment();
    return comment.isEmpty() ? type : comment;
}

// Why an input gave no image: the file cannot be opened, holds no data, holds data of a kind this
// program does not read, or data its decoder refused (with the decoder's own words).
void noteUnreadable(const QString &path, const qz::ImageSource *source, const QString &openError,
                    DrawWatermark::PreparedImage &out)
{
    if (!source) {
        out.failure = RunAccount::Reason::CannotRead;
        out.failureDetail = openError;
        return;
    }
    if (source->status() == qz::ImageSource::Status::UnknownType) {
        if (QFileInfo(path).size() == 0) {
            out.failure = RunAccount::Reason::CannotRead;
            out.failureDetail = source->errorString();
        } else {
            out.failure = RunAccount::Reason::UnsupportedType;
            out.failureDetail = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).comment();
        }
        return;
    }
    out.failure = RunAccount::Reason::CannotRead;
    const QString what = source->type().isEmpty() ? QString() : typeDescription(source->type());
    out.failureDetail = what.isEmpty() ? source->errorString() : what + QStringLiteral(": ") + source->errorString();
}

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
    account.finishInput();
    ++counter;
    mMetadata.clear();
    if (abortNow)
        run.stopWalk = true;
    else
        run.firstImage = false;
}

void DrawWatermark::prepareImage(const QVariantMap &record, RunState &run, PreparedImage &out)
{
    using Outcome = PreparedImage::Outcome;
    const DrawWatermarkSettings &s = m_settings;
    const QString path = record.value(QStringLiteral("path")).toString();
    out.counter = qint64(counter);
    out.outcome = path.isEmpty() ? Outcome::NoPath : Outcome::BadPath;
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    const wkmLogging::Capture capture(&out.lines);
    // The renderer's per-image fields, kept with the image for its turn.
    const auto keepFields = [&](Outcome outcome) {
        out.outcome = outcome;
        out.metadata = mMetadata;
        out.outputFileName = outputFileName;
        out.width = width;
        out.height = height;
        out.outputWidth = outputWidth;
        out.outputHeigh = outputHeigh;
        out.srcColorSpace = srcColorSpace;
        out.compSize = compSize;
        out.itemKind = wmkIOStype;
        out.text = attributedString ? std::make_shared<qz::AttributedString>(*attributedString) : nullptr;
    };

    // The input file, read and decoded once the run's decode budget admits it.
    out.working = record;
    mMetadata = record.value(QStringLiteral("metaData")).toMap();
    QString openError;
    // A worker reads the file once its bytes fit beside the other workers' images, and keeps the
    // first place in their order until it knows the image's bytes.
    if (run.decodeBudget) {
        out.budget = run.decodeBudget->admitFile(run.decodeTicket, qz::ImageSource::openingCost(path), run.walkEnded);
        if (!out.budget) {
            out.outcome = Outcome::Abandoned;
            return;
        }
    }
    out.source = qz::ImageSource::createWithFile(path, &openError);
    QImage image;
    const auto walkEnded = [&run] { return run.walkEnded && run.walkEnded->load(); };
    if (out.source && out.source->count() > 0) {
        if (mMetadata.isEmpty())
            mMetadata = out.source->propertiesAtIndex(0);
        // It decodes once the image's bytes fit beside the other workers' images.
        if (out.budget && !out.budget.raise(runImageBytes(*out.source, mMetadata), run.walkEnded)) {
            out.outcome = Outcome::Abandoned;
            return;
        }
        QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << QStringLiteral("Decoding %1").arg(path);
        image = decodeRunImage(*out.source, mMetadata);
        if (walkEnded()) {
            out.outcome = Outcome::Abandoned;
            return;
        }
    }
    if (!out.source || (out.source->count() == 0 && image.isNull())) {
        out.outcome = Outcome::Unreadable;
        noteUnreadable(path, out.source.get(), openError, out);
        return;
    }
    if (image.isNull()) {
        out.outcome = Outcome::NoImage;
        noteUnreadable(path, out.source.get(), openError, out);
        return;
    }
    // Data the decoder found damaged but decoded: the output is written and the input listed.
    out.damage = out.source->warningString();

    // Its colour model and orientation, its faces, its output properties and its output name.
    const QString name = QFileInfo(path).completeBaseName();
    const int colorModel = getSrcImageData(image, mMetadata);
    const int fileOrientation = DrawWatermarkMetaData::orientation(mMetadata);
    QZ_LOG_IF(qz::DebugDrawing, lcPipeline)
        << QStringLiteral("workOnCurrentList:\n%1 kCGImagePropertyOrientation %2 (1=landscape, 8= rotate 90%")
               .arg(QFileInfo(path).fileName()).arg(fileOrientation);
    findRunFaces(image, name, out.working, run);
    // The additions as this image's face keywords left them, for the run's caller.
    if (runLooksForFaces() && run.iptc)
        out.additions = *run.iptc;
    out.properties = makeOutputTIFFMetaData(s, run.iptc);
    outputFileName = runOutputName(out.working, run);
    QZ_LOG_IF(qz::DebugOutput, lcPipeline)
        << QStringLiteral("file src: %1,  Name: %2, Output: %3").arg(path, name, outputFileName);

    // The output bitmap, at the output size, turned upright while it is scaled.
    orientation = fileOrientation;
    const QRectF rect = setupResizing(QRectF(0, 0, 0, 0), s.resizingPictures(), s.resizeType(), s.resizingWidth(),
                                      s.resizingHeight());
    // The thumbnail is made here, where the picture was decoded; the decoded pixels then become
    // the output bitmap without a copy.
    if (s.thumbnails())
        out.thumbnail = makeThumbnail(image, outputFileName);
    std::unique_ptr<qz::CgContext> bitmap = newBITMAP(rect, colorModel, std::exchange(image, QImage()));
    orientation = 1;
    if (walkEnded()) {
        out.outcome = Outcome::Abandoned;
        return;
    }
    if (!bitmap) {
        out.digestAt = out.lines.size();
        keepFields(Outcome::NoBitmap);
        return;
    }

    // The digest of the resized pixels, before any item is drawn.
    out.digest = bitmapDigest(bitmap->bitmap());
    out.digestAt = out.lines.size();
    if (walkEnded()) {
        out.outcome = Outcome::Abandoned;
        return;
    }

    // The watermark's items drawn into the bitmap.
    run.imageNoRoom.clear();
    run.imageUnmarked.clear();
    if (s.watermarkImages())
        drawRunItems(rect, bitmap.get(), out.working, run);
    else
        loadMetaDataForRun(run);   // the hidden text's tags still need this image's groups
    out.noRoom = std::exchange(run.imageNoRoom, QStringList());
    out.unmarked = std::exchange(run.imageUnmarked, QStringList());
    out.missingGraphic = std::exchange(run.missingGraphicAlert, QString());
    if (walkEnded()) {
        out.outcome = Outcome::Abandoned;
        return;
    }

    // The output image with its enhancement and its sepia and grey copies, then its encoded bytes.
    out.output = bitmap->makeImage();
    if (!out.output.isNull())
        out.output = enhanceRunOutput(out.output, bitmap.get(), out.properties, &out.sepia, &out.grey, run);
    bitmap.reset();
    if (!abortNow && !out.output.isNull() && out.noRoom.isEmpty() && !walkEnded()) {
        QString destinationError;
        auto destination = qz::ImageDestination::createWithData(s.fileFormatUTType(), &destinationError);
        if (destination) {
            destination->addImage(out.output, out.properties);
            if (destination->finalize())
                out.encoded = destination->data();
            else
                out.encodeFailure = destination->errorString();
        } else {
            out.encodeFailure = destinationError;
        }
    }
    keepFields(Outcome::Drawn);
}

void DrawWatermark::commitPreparedImage(const QVariantMap &record, RunState &run, PreparedImage &p)
{
    using Outcome = PreparedImage::Outcome;
    const DrawWatermarkSettings &s = m_settings;
    OuputProgressPanel *panel = run.panel;
    const QString path = record.value(QStringLiteral("path")).toString();

    // An input without a usable path, or whose file could not be read: named failed.
    account.startInput(path);
    if (p.outcome == Outcome::NoPath) {
        QZ_LOG(lcPipeline) << QStringLiteral("Bad input: %1").arg(path);
        account.noteFailure(RunAccount::Reason::Refused, tr("the input names no file"));
        endRunRecord(run);
        return;
    }
    wkmLogging::addToLog(QStringLiteral("\tProcessing: %1\n").arg(path), logfile);
    if (p.outcome == Outcome::BadPath) {
        QZ_LOG(lcPipeline).quote() << "Bad input: the path is not absolute:" << path;
        account.noteFailure(RunAccount::Reason::Refused, tr("the path is not absolute"));
        endRunRecord(run);
        return;
    }
    if (p.outcome == Outcome::Unreadable || p.outcome == Outcome::NoImage) {
        wkmLogging::addToLog(QStringLiteral("\t\tImage Source Error unreadable input: %1\n").arg(path), logfile);
        account.noteFailure(p.failure, p.failureDetail);
        QZ_LOG(lcPipeline).quote() << "Bad input:" << path << RunAccount::reasonText(p.failure) + QStringLiteral(": ")
                                          + p.failureDetail;
        qz::ui::beep();
        endRunRecord(run);
        return;
    }
    // The caller's additions as this image's face keywords left them, as if drawn here.
    if (p.additions && run.iptc)
        *run.iptc = *p.additions;
    if (p.outcome == Outcome::Failed) {
        wkmLogging::addToLog(tr("\t\tError: %1\n").arg(p.failureDetail), logfile);
        account.noteFailure(p.failure, p.failureDetail);
        QZ_LOG(lcPipeline).quote() << "Cannot process" << path << p.failureDetail;
        qz::ui::beep();
        endRunRecord(run);
        return;
    }
    if (!p.damage.isEmpty()) {
        account.noteDamage(p.damage);
        QZ_LOG(lcPipeline).quote() << "Damaged input, written as decoded:" << path << p.damage;
        wkmLogging::addToLog(tr("\t\tDamaged input: %1\n").arg(p.damage), logfile);
    }

    // The renderer's per-image fields as the preparation left them.
    mMetadata = p.metadata;
    width = p.width;
    height = p.height;
    outputWidth = p.outputWidth;
    outputHeigh = p.outputHeigh;
    srcColorSpace = p.srcColorSpace;
    compSize = p.compSize;
    wmkIOStype = p.itemKind;
    attributedString = p.text;
    outputFileName = p.outputFileName;
    // The information panel shows the input (a widget: from the main thread only).
    if (ImageInfoPanelTarget *info = imageInfoPanelTarget(); info && qz::onMainThread())
        info->setURL(path, p.source.get(), mMetadata);
    p.source.reset();

    const auto writeLines = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            wkmLogging::addToLog(p.lines.at(i).text, p.lines.at(i).logFile);
    };
    writeLines(0, p.digestAt);
    if (p.outcome == Outcome::NoBitmap) {
        wkmLogging::addToLog(QStringLiteral("\t\tError: CGBitmapContextCreateImage failed.\n"), logfile);
        const QString failure = tr("no output image of %1 x %2 pixels could be made")
                                    .arg(qint64(outputWidth)).arg(qint64(outputHeigh));
        QZ_LOG(lcPipeline).quote() << "Cannot process" << path << failure;
        account.noteFailure(RunAccount::Reason::CannotProcess, failure);
        qz::ui::beep();
    } else {
        // The duplicate check, then the history lines of drawing the items.
        noteRunDigest(p.digest, path, run);
        writeLines(p.digestAt, p.lines.size());
        // The worker drew the image: this renderer needs its tag groups for the hidden text.
        loadMetaDataForRun(run);
        for (const QString &note : std::as_const(p.unmarked))
            account.noteUnmarked(note);
        // The alert of a graphic missing on the first image, which the worker left to this turn.
        if (!p.missingGraphic.isEmpty()) {
            showMissingGraphicAlert(p.missingGraphic, run.watermarkName);
            abortNow = true;
        }
        if (abortNow || (panel && panel->canceled())) {
            // A graphic missing on the first image stops the run before it is written.
            if (abortNow && !p.unmarked.isEmpty())
                account.noteFailure(RunAccount::Reason::MissingGraphic, p.unmarked.first());
            account.dropInput();
            run.stopWalk = true;
            return;
        }

        if (!p.noRoom.isEmpty()) {
            // An image whose mark does not fit is not written: it would go out unmarked.
            account.noteFailure(RunAccount::Reason::NoRoom, p.noRoom.first());
            QZ_LOG(lcPipeline).quote() << "Not written, no room for the watermark:" << path << p.noRoom.first();
            wkmLogging::addToLog(tr("\t\tNot written, no room for the watermark: %1\n").arg(p.noRoom.first()), logfile);
        } else {
            // The output and its copies written.
            preEncodedOutput = std::exchange(p.encoded, QByteArray());
            preEncodeFailure = std::exchange(p.encodeFailure, QString());
            preStagedOutput = std::move(p.staged);
            writeRunOutputs(std::exchange(p.output, QImage()), std::exchange(p.sepia, QImage()),
                            std::exchange(p.grey, QImage()), record, p.working, p.properties, run);
            preEncodedOutput.clear();
            preEncodeFailure.clear();
            preStagedOutput.reset();
            if (abortNow || (panel && panel->canceled())) {
                account.dropInput();
                run.stopWalk = true;
                return;
            }
        }
    }

    // The thumbnail, which the worker made from the decoded picture.
    if (s.thumbnails()) {
        const QString base = s.thumbnailsSeparateFolder() ? run.thumbnailFolder : run.outputFolder;
        // Beside a written output, a thumbnail that fails is counted on its own.
        account.beginPart(RunAccount::Part::Thumbnail);
        const bool stop = writeRunThumbnail(outputFileName, base, p.thumbnail, record, run);
        account.endPart();
        if (stop) {
            QZ_LOG(lcPipeline) << QStringLiteral("error writting thumbnail: %1").arg(base);
            account.dropInput();
            run.stopWalk = true;
            return;
        }
    }
    endRunRecord(run);
}

} // namespace qz
