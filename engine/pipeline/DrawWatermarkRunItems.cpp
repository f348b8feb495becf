// One image of a batch run: the watermark's items drawn into the output bitmap, and the output
// written with its sepia and grey copies.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/drawing/DrawLocationNames.h"
#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/RunFolders.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkItemKind.h"
#include "platform/graphics/CgContext.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>
#include <utime.h>

namespace qz {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermark", text);
}

} // namespace

void DrawWatermark::useEmbeddedGraphicWhereNeeded(const QVariantMap &item, RunState &run)
{
    const bool needsCopy = item.contains(kWmkItemGraphicsPath)
        ? !QFileInfo::exists(item.value(kWmkItemGraphicsPath).toString())
        : (wmkIOStype == WatermarkTypeGraphic || wmkIOStype == WatermarkTypeQRCode
           || wmkIOStype == WatermarkTypeSignature);
    if (!needsCopy)
        return;
    if (item.contains(kWmkItemGraphicsPath))
        wmkIOStype = WatermarkTypeGraphic;
    checkAndLoadImbeddedZIP(run.wtk, item);
}

void DrawWatermark::drawPreparedItem(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item,
                                     const RunState &run)
{
    QVariantMap drawn = item;
    if (run.wtk.contains(kEmbeddedVectorArtTag_iOS))
        drawn.insert(kEmbeddedVectorArtTag_iOS, run.wtk.value(kEmbeddedVectorArtTag_iOS));
    if (!watermarkGraphic.isNull()) {
        watermarkGraphicWidth = quint64(watermarkGraphic.width());
        watermarkGraphicHeight = quint64(watermarkGraphic.height());
    }
    processOneWMKObject(rect, bitmap, drawn);
}

void DrawWatermark::drawRunItems(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &workingRecord,
                                 RunState &run)
{
    loadMetaDataForRun(run);
    QZ_LOG_IF(qz::DebugDrawing, lcPipeline) << QStringLiteral("\n\n-------------\n\tOutput to: %1 (%2 x %3)")
                                                   .arg(outputFileName)
                                                   .arg(rect.width(), 0, 'f', 0)
                                                   .arg(rect.height(), 0, 'f', 0);
    const qsizetype itemCount = run.items.size();
    // A watermark whose every drawn item the image makes too small to show leaves no mark: the
    // input is named as one without room for it rather than written as if marked.
    bool watermarkShows = false;
    QString tooSmallToSee;
    for (const QVariant &entry : std::as_const(run.items)) {
        const QVariantMap item = entry.toMap();
        wmkIOStype = qz::watermarkItemKind(item);
        if (wmkIOStype == WatermarkTypeHiddenText)
            continue;
        if (wmkIOStype == WatermarkTypePhotoTags || isRunMetaDataItem(item)) {
            wkmLogging::addToLog(QStringLiteral("\tios_EXIF_TAGS set.\n"), logfile);
            continue;
        }
        if (wmkIOStype == WatermarkTypeCrop || wmkIOStype == WatermarkTypeFilter) {
            const QString message = QStringLiteral("\tiOS Watermark type '%1' not supported yet!\n").arg(DrawLocationNames::getNameForiOSType(wmkIOStype));
            QZ_LOG(lcPipeline) << message;
            wkmLogging::addToLog(message, logfile);
            continue;
        }

        watermarkGraphic = QImage();
        // A graphic whose file is missing is drawn from the copy the document carries, for every
        // item (not only the first), so a run draws what the preview draws.
        const QString graphicPath = item.value(kWmkItemGraphicsPath).toString();
        useEmbeddedGraphicWhereNeeded(item, run);

        if (!preloadSelectedWatermarkItem(item)) {
            // The walk has ended: the graphic was given up with the image, not found missing.
            if (qz::DecodeCancel::requested()) {
                abortNow = true;
                break;
            }
            const QString message = QStringLiteral("\tFailed to load graphic: %1 of %2\nWM:%3\n")
                                        .arg(graphicPath).arg(itemCount).arg(run.watermarkName);
            QZ_LOG(lcPipeline) << message;
            wkmLogging::addToLog(message, logfile);
            run.imageUnmarked.append(tr("the graphic %1 could not be loaded").arg(graphicPath));
            // One alert per run: a second missing graphic of the first image is only logged.
            if (run.firstImage && !abortNow) {
                QZ_LOG(lcPipeline) << QStringLiteral("Failed to load watermark keys: %1")
                                          .arg(run.wtk.keys().join(QStringLiteral(", ")));
                // The worker leaves the alert to the image's turn on the main thread.
                noteMissingGraphic(graphicPath, run.watermarkName);
                run.missingGraphicAlert = graphicPath;
                abortNow = true;
            }
            continue;
        }
        run.templateText = attributedString;
        if (run.templateText) {
            attributedString = std::make_shared<qz::AttributedString>(*run.templateText);
            applyRunTags(workingRecord, run);
            QZ_LOG_IF(qz::DebugDrawing, lcPipeline) << QStringLiteral("\napplyMetaData output attributedString:\n %1\n")
                                                           .arg(attributedString->string());
        }
        drawPreparedItem(rect, bitmap, item, run);
        if (!itemNoRoom().isEmpty())
            run.imageNoRoom.append(itemNoRoom());
        else if (!itemTooSmallToSee().isEmpty())
            tooSmallToSee = tooSmallToSee.isEmpty() ? itemTooSmallToSee() : tooSmallToSee;
        else if (m_itemDrawable)
            watermarkShows = true;
        if (abortNow)
            break;
    }
    if (!watermarkShows && !tooSmallToSee.isEmpty() && run.imageNoRoom.isEmpty())
        run.imageNoRoom.append(tooSmallToSee);
}

bool DrawWatermark::loadRunGraphics(RunState &run)
{
    // The same items, kinds and loading as the item loop, without drawing and without history.
    QList<wkmLogging::Line> unwritten;
    const wkmLogging::Capture capture(&unwritten);
    const qint32 kindBefore = wmkIOStype;
    bool loaded = true;
    for (const QVariant &entry : std::as_const(run.items)) {
        const QVariantMap item = entry.toMap();
        wmkIOStype = qz::watermarkItemKind(item);
        if (wmkIOStype == WatermarkTypeHiddenText || wmkIOStype == WatermarkTypePhotoTags || isRunMetaDataItem(item)
            || wmkIOStype == WatermarkTypeCrop || wmkIOStype == WatermarkTypeFilter)
            continue;
        watermarkGraphic = QImage();
        useEmbeddedGraphicWhereNeeded(item, run);
        if (!preloadSelectedWatermarkItem(item)) {
            loaded = false;
            break;
        }
    }
    watermarkGraphic = QImage();
    wmkIOStype = kindBefore;
    return loaded;
}

void DrawWatermark::writeRunOutputs(const QImage &output, QImage sepia, QImage grey, const QVariantMap &record,
                                    const QVariantMap &workingRecord, const QVariantMap &outputProperties,
                                    RunState &run)
{
    const DrawWatermarkSettings &s = m_settings;
    OuputProgressPanel *panel = run.panel;

    // The output's path, its folder made; the panel shows it.
    const QString filePath = runOutputFilePath(workingRecord, run);
    if (!filePath.isEmpty()) {
        if (panel) {
            panel->setFilePath(getFixedSandboxPath(filePath));
            panel->setProgressMsg(tr("Processed item %1 of %2").arg(counter).arg(total));
            if (!output.isNull())
                panel->setThumbView(output);
        }
    } else {
        const QString why = error.isEmpty() ? tr("the output folder cannot be made") : error;
        QZ_LOG(lcPipeline).quote() << "output folder error:" << why;
        account.noteFailure(RunAccount::Reason::WriteFailed, why);
        qz::ui::beep();
        abortNow = true;
    }

    // The output itself.
    if (output.isNull()) {
        QZ_LOG(lcPipeline) << QStringLiteral("Error: outputImage - outputImage  failed.");
        account.noteFailure(RunAccount::Reason::CannotProcess, tr("no output image could be made"));
        qz::ui::beep();
        return;
    }
    const QDateTime creationDate = record.value(QStringLiteral("creationDate")).toDateTime();
    abortNow = writeImage(output, filePath, panel, run.backupFolder, outputProperties, record);

    // Linux keeps no creation date: the output's modification time takes the input's
    // creation date instead (set through the output's folder, on the file itself, never on what a
    // link there names).
    if (!filePath.isEmpty() && s.copyCreationDate() && creationDate.isValid()) {
        const QFileInfo written(filePath);
        OutputFolder folder;
        QString reason;
        if (openOutputFolder(written.absolutePath(), OutputFolder::Mode::Enter, &folder, &reason)
            && folder.entry(written.fileName()) == OutputFolder::Entry::File
            && !folder.setModificationTime(written.fileName(), creationDate, &reason))
            error = reason;
    }

    // The output's history line, whatever the write did.
    if (!filePath.isEmpty())
        wkmLogging::addToLog(QStringLiteral("\t\t-->\t%1\n").arg(getFixedSandboxPath(filePath)), logfile);

    // The sepia and grey copies; none of an input whose output failed (it is not
    // there either). A copy that fails is named in the account without stopping the other, and
    // without taking the written output from the count.
    const bool outputFailed = account.inputFailed();
    const auto writeCopy = [&](bool on, QImage &copy, const QString &folder, const QString &kind,
                               const QString &missing) {
        if (!on)
            return;
        if (abortNow || copy.isNull() || outputFailed) {
            QZ_LOG(lcPipeline) << missing;
        } else {
            // The output is written (or kept): what fails now is the copy's, counted on its own.
            account.beginPart(RunAccount::Part::Copy);
            QString folderError;
            const QString copyPath = inSubFolder(folder, filePath, &folderError);
            if (copyPath.isEmpty()) {
                // The copy exists; where it should go does not.
                const QString why = QStringLiteral("the %1 copy of '%2' is not written: %3").arg(kind, filePath, folderError);
                QZ_LOG(lcPipeline) << QStringLiteral("Error: ") + why;
                account.noteFailure(RunAccount::Reason::WriteFailed, why);
            } else {
                abortNow = writeImage(copy, copyPath, panel, run.backupFolder, outputProperties, record);
                wkmLogging::addToLog(QStringLiteral("\t-->\t%1\n").arg(getFixedSandboxPath(copyPath)), logfile);
            }
            account.endPart();
        }
        copy = QImage();
    };
    writeCopy(s.sepiaSave(), sepia, RunFolders::kSepiaFolder, QStringLiteral("sepia"),
              QStringLiteral("Error: no sepia image "));
    writeCopy(s.greyScaleSave(), grey, RunFolders::kGreyFolder, QStringLiteral("grey"),
              QStringLiteral("Error: no gray scale image "));

    // With the output debug bit: the pause that lets someone watch the outputs arrive one by one.
    if (qz::debugOn(qz::DebugOutput)) {
        QZ_LOG(lcPipeline) << QStringLiteral("sleep(1)");
        QThread::sleep(1);
    }
}

} // namespace qz
