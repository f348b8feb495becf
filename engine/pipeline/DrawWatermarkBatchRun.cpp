// The batch run: its guards, the history header, the progress panel, the output and thumbnail
// folders, the naming set-up, the walk over the input list with its Cancel poll, and the end.
// The work on one image is in DrawWatermarkOneImage.cpp.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/drawing/DrawLocationNames.h"
#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/PipelineUtilities.h"
#include "engine/pipeline/RunDiagnostics.h"
#include "engine/pipeline/RunFolders.h"
#include "engine/pipeline/RunMemory.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/StagedOutput.h"
#include "platform/imageio/FramePool.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Notice.h"
#include "platform/ui/OuputProgressPanel.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace qz {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermark", text);
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The local date and time with its zone, as the history lines start.
QString historyNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + QLatin1Char(offset < 0 ? '-' : '+')
        + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString structureText(quint64 structure)
{
    if (structure == 0)
        return QString();
    if (structure == 10)
        return QStringLiteral("Mirror input structure");
    return QStringLiteral(" with sub-folder(s).");
}

} // namespace

DrawWatermark::RecordTurn DrawWatermark::recordTurn(const QVariantMap &record, qint64 startAt, qint64 stopAt,
                                                   OuputProgressPanel *panel)
{
    QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << QStringLiteral("%1:%2 fileInfo=%3")
                                                   .arg(QStringLiteral("workOnCurrentList")).arg(__LINE__)
                                                   .arg(RunDiagnostics::describe(record));
    if (qint64(counter) < startAt) {
        ++counter;
        return RecordTurn::Skip;
    }
    if (qint64(counter) > stopAt)
        return RecordTurn::Stop;
    mMetadata.clear();
    // The Cancel poll: the panel handles what the user did since the last image.
    if (panel)
        panel->processPendingEvents();
    ctTime = currentTime();
    if (panel && panel->canceled()) {
        showCancelledAt(panel);
        return RecordTurn::Stop;
    }
    return RecordTurn::Work;
}

void DrawWatermark::showCancelledAt(OuputProgressPanel *panel) const
{
    panel->setProgressMsg(tr("Cancelled at item %1 of %2").arg(counter).arg(total));
}

bool DrawWatermark::workOnCurrentList(const QVariantList &list, QVariantMap *iptcIn, const QVariantMap &wtk,
                                      qint64 startAt, qint64 stopAt)
{
    const DrawWatermarkSettings &s = m_settings;
    if (qz::debugOn(qz::DebugGeneral)) {
        QZ_LOG(lcPipeline) << QStringLiteral("%1:%2 tableRecords=%3")
                                  .arg(QStringLiteral("workOnCurrentList")).arg(__LINE__).arg(RunDiagnostics::describe(list));
        QZ_LOG(lcPipeline) << RunDiagnostics::callStack();
    }

    // The run's start and its guards.
    account.clear();
    RunState run;
    run.enhancement = s.autoRedEye() || s.autoFaceBalance() || s.autoVibrance() || s.autoToneCurve()
        || s.autoHighlightShadowAdjust();
    if (s.outputFolder().isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("invalid no ouptut folder set");
        return false;
    }
    const bool watermarking = s.watermarkImages();
    if (watermarking && wtk.isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("invalid Watermark nil");
        return false;
    }
    run.wtk = wtk;
    run.backupFolder = uniqueBGDir();
    // The folders the run writes into, as a start that no one watches was checked against.
    const RunFolders folders = RunFolders::of(s, wtk);
    run.watermarkName = folders.watermarkName();
    logfile = wkmLogging::logFileName();

    // The header of the history log.
    QString resizeText = QStringLiteral("No");
    if (s.resizingPictures()) {
        resizeText = s.resamplePictures()
            ? QStringLiteral("Yes (%1 x %2 @ %3DPI)").arg(s.resizingWidth()).arg(s.resizingHeight()).arg(s.resampleDPI())
            : QStringLiteral("Yes (%1 x %2)").arg(s.resizingWidth()).arg(s.resizingHeight());
    }
    const QString watermarkText = watermarking ? QStringLiteral("\nWatermark with '%1'").arg(run.watermarkName)
                                               : QStringLiteral("No watermarked");
    QString header = QStringLiteral("%1\tStarting processing %2 records\nResize %3, Saving MetaData %4, Add XMP/IPTC %5, "
                                    "Thumbnails %6%7\n")
                         .arg(historyNow())
                         .arg(list.size())
                         .arg(resizeText, yesNo(s.savingEmbed()), yesNo(s.mIPTCembeded()), yesNo(s.thumbnails()),
                              watermarkText);
    if (run.enhancement) {
        header += QStringLiteral("Auto enhancement filters: %1%2%3%4%5\n")
                      .arg(s.autoRedEye() ? QStringLiteral("Red Eye Correction, ") : QString(),
                           s.autoFaceBalance() ? QStringLiteral("Face balance, ") : QString(),
                           s.autoVibrance() ? QStringLiteral("Vibrance, ") : QString(),
                           s.autoToneCurve() ? QStringLiteral("Tone curve, ") : QString(),
                           s.autoHighlightShadowAdjust() ? QStringLiteral("High light & shadow adjustments")
                                                         : QString());
    }
    if (s.sharpenOnOff()) {
        header += QStringLiteral("Sharpen images with intensity %1, Pixels %2\n")
                      .arg(double(s.sharpenIntensity()), 0, 'f', 6)
                      .arg(s.sharpenPixels());
    }
    if (s.sepiaSave() && s.greyScaleSave()) {
        header += QStringLiteral("Transformed images in sub-folders: Sepia Tone & Grey Scale\n");
    } else if (s.sepiaSave() || s.greyScaleSave()) {
        header += QStringLiteral("Transformed images in sub-folder %1%2\n")
                      .arg(s.sepiaSave() ? QStringLiteral("Sepia Tone") : QString(),
                           s.greyScaleSave() ? QStringLiteral("Grey Scale ") : QString());
    }
    wkmLogging::addToLog(header, logfile);

    // The start state and the progress panel.
    rcDuplicateSupress = false;
    rcThumbDuplicateSupress = false;
    unprotectedFoldersAllowed = false;
    stopReason.clear();
    abortNow = false;
    run.panel = OuputProgressPanelShared();
    OuputProgressPanel *panel = run.panel;
    startTime = currentTime();
    if (panel) {
        panel->setCanceled(false);
        if (s.autoOpenProgress()) {
            panel->setProgressMsg(tr("Processing..."));
            panel->setFilePath(QString());
            panel->setThumbView(QImage());
            panel->orderFrontRegardless();
        }
        panel->setCanceled(false);
    }

    // The output folder and the thumbnail checks.
    outputStructureType = s.outputStructure();
    run.outputExt = s.renameExt();
    run.outputFolder = folders.outputFolder();
    if (run.outputFolder.isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("invalid output URL");
        if (panel)
            panel->setProgressMsg(tr("invalid output URL..."));
        return false;
    }
    wkmLogging::addToLog(QStringLiteral("\tOutput folder:\t'%1'%2 [%3]\n")
                             .arg(getFixedSandboxPath(run.outputFolder), structureText(s.outputStructure()))
                             .arg(s.outputStructure()),
                         logfile);
    runOutputFolder = run.outputFolder;
    if (s.thumbnails()) {
        const QString thumbText = s.thumbnailsSeparateFolder() ? s.thumbnailsFolder() : s.outputFolder();
        run.thumbnailFolder = folders.thumbnailFolder();
        if (folders.thumbnailsTakeOutputNames(s)) {
            qz::ui::showNotice(qz::ui::AlertStyle::Critical, tr("Setup Error"),
                               tr("Thumbnail output name conflicts with output file name."), tr("Ok"), false, unattended);
            QZ_LOG(lcPipeline) << QStringLiteral("Error: Thumbnail output folder name conflicts with output file name '%1'")
                                      .arg(s.outputFolder());
            if (panel)
                panel->setProgressMsg(tr("Thumbnail output name conflicts with output file name...."));
            return false;
        }
        if (run.thumbnailFolder.isEmpty())
            QZ_LOG(lcPipeline) << QStringLiteral("Error folder '%1' for thumbnails missing.").arg(thumbText);
    }
    if (!mayWriteInRunFolders(run))
        return false;
    // What a run into this folder left when it was killed goes before anything is written.
    static_cast<void>(StagedOutput::removeLeftovers(run.outputFolder));   // a folder without any is the rule
    leftoversRemovedFrom = {run.outputFolder};

    // The naming set-up, the pre-pass and the hidden-text rule.
    run.pattern = setupPatternLocals(s);
    counter = 1;
    total = quint64(list.size());
    startCounter = quint64(s.renameCounterStart());
    run.prefix = s.renamePrefix();
    run.suffix = s.renameSuffix();
    QVariantMap ownAdditions;
    run.iptc = iptcIn ? iptcIn : &ownAdditions;
    if (!wtk.isEmpty()) {
        run.items = wtk.value(QStringLiteral("WatermarkItems")).toList();
        if (!prepareRun(run))
            return false;
    }
    QZ_LOG_IF(qz::DebugDrawing, lcPipeline)
        << QStringLiteral("workOnCurrentList:\nSetup:\n\teffect %1 - useBackground %2, bgTrans = %3 (0=clear, 1=solid), "
                          "scale %4 (0=no scale), rotation %5, location %6 (%7)\n\nV4 currentWtkSettings %8")
               .arg(effect).arg(int(useBackground)).arg(bgTrans, 0, 'f', 2).arg(quint16(ScaleWithinPercentage))
               .arg(rotation, 3, 'f', 1).arg(location).arg(DrawLocationNames::v3getLocationName(location))
               .arg(wtk.isEmpty() ? QStringLiteral("(null)") : RunDiagnostics::describe(wtk));
    if (!globalColorSpace.isValid())
        globalColorSpace = QColorSpace(QColorSpace::SRgb);
    ctTime = currentTime();
    run.templateText = attributedString;
    run.firstImage = true;

    // The record loop. Decoded frames are used again from image to image (the decoded pixels of one
    // image become its output bitmap, which the panel may keep until the next output arrives).
    qz::FramePool framePool(2);
    const qz::FramePool::Scope framePoolScope(&framePool);
    // The codecs' large blocks are used again from image to image too.
    const qz::pipeline::RunMemoryScope runMemory;
    // The per-image work runs on workers, one per core (DrawWatermarkParallelRun.cpp); the main
    // thread keeps the window answering and does what must be done in input order.
    walkListInParallel(list, startAt, stopAt, run, std::max(1, qz::pipeline::runWorkerCount()));

    // The end of the run.
    account.dropInput();
    mMetadata.clear();
    ctTime = currentTime();
    --counter;
    // The account of the run: its counts and every input that was not written as asked.
    const qint64 inputs = qMax<qint64>(0, qMin<qint64>(stopAt, list.size()) - qMax<qint64>(startAt, 1) + 1);
    wkmLogging::addToLog(account.historyText(inputs), logfile);
    wkmLogging::addToLog(QStringLiteral("%1\tTotal time = %2 for %3 images\n\n")
                             .arg(historyNow())
                             .arg(ctTime - startTime)
                             .arg(counter),
                         logfile);
    if (panel) {
        if (panel->canceled())
            panel->setProgressMsg(tr("Canceled processing at %1 of %2.").arg(counter).arg(total));
        else if (account.hasProblems())
            panel->setProgressMsg(tr("Finished: %1.").arg(account.countsText(inputs)));
        else
            panel->setProgressMsg(tr("Finished processing."));
        if (s.autoCloseProgress())
            panel->orderOut();
    }
    return counter == total;
}

} // namespace qz
