// The steps of a batch run that belong to other topics of the renderer, gathered in one place:
// the pre-pass, the text tags, the face and enhancement steps, the output name and folder, and
// the thumbnail.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/DrawWatermarkNames.h"
#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/RunDiagnostics.h"
#include "engine/pipeline/WatermarkPrepass.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/graphics/CgContext.h"

#include <QDir>
#include <QFileInfo>

namespace qz {

bool DrawWatermark::prepareRun(RunState &run)
{
    lookForAndProcessIOSMetaData(run.iptc, run.items);
    // The hidden text itself is never logged: only whether there is one.
    QZ_LOG_IF(qz::DebugGeneral, lcPipeline)
        << QStringLiteral("lookForAndProcessIOSMetaData, stegoText %1, iptcDict %2")
               .arg(stegoText.isNull() ? QStringLiteral("(null)") : QStringLiteral("(%1 characters)").arg(stegoText.size()),
                    run.iptc ? RunDiagnostics::describe(*run.iptc) : QStringLiteral("(null)"));
    // The kind a document names (the QR code and crossing-lines editors write one) stays until the
    // first image's item loop sets it, and for the whole run without drawing. The note is a trace:
    // such documents are ordinary, so a default run stays quiet about them.
    wmkIOStype = run.wtk.value(kWmkDocWatermarkType).toInt();
    if (wmkIOStype != 0) {
        QZ_LOG_IF(qz::DebugGeneral, lcPipeline) << QStringLiteral(" should not happen - Software: %1")
                                                       .arg(run.wtk.value(QStringLiteral("Software")).toString());
    }
    const QString refusal = WatermarkPrepass::hiddenTextRefusal(run.wtk, m_settings.fileFormatUTType());
    if (refusal.isEmpty())
        return true;
    qz::ui::beep();
    QZ_LOG(lcPipeline) << refusal;
    wkmLogging::addToLog(refusal + QLatin1Char('\n'), logfile);
    if (run.panel)
        run.panel->setProgressMsg(refusal);
    return false;
}

void DrawWatermark::loadMetaDataForRun(RunState &run)
{
    DrawWatermarkMetaDataSubstitution &tags = run.tags;
    tags.mMetadata = mMetadata;
    const QSize drawn = drawnImageSize();
    tags.width = quint64(drawn.width());
    tags.height = quint64(drawn.height());
    tags.counter = counter;
    tags.total = total;
    // The run reads its settings snapshot only, never the live settings object.
    const qint64 counterStart = m_settings.renameCounterStart();
    const bool iptcEmbedded = m_settings.mIPTCembeded();
    tags.tagEnvironment.renameCounterStart = [counterStart] { return counterStart; };
    tags.tagEnvironment.iptcEmbedded = [iptcEmbedded] { return iptcEmbedded; };
    tags.loadMetaDataForTextSub(run.iptc);
    // The renderer's own groups follow, so the hidden text of this image's outputs gets its tags.
    gps = tags.gps;
    exif = tags.exif;
    exifAux = tags.exifAux;
    tiff = tags.tiff;
    iptc = tags.iptc;
}

void DrawWatermark::applyRunTags(const QVariantMap &workingRecord, RunState &run)
{
    if (attributedString)
        run.tags.applyMetaData(outputFileName, &workingRecord, attributedString.get());
}

bool DrawWatermark::isRunMetaDataItem(const QVariantMap &item)
{
    return isIOSMetaData(item);
}

QString DrawWatermark::runOutputName(const QVariantMap &workingRecord, RunState &run)
{
    const auto naming = DrawWatermarkMetaData::OutputNamingSettings::fromSettings(m_settings);
    return DrawWatermarkMetaData::buildFileName(naming, run.prefix, run.suffix, run.outputExt, workingRecord,
                                                run.pattern, counter, total, mMetadata);
}

QString DrawWatermark::runOutputFilePath(const QVariantMap &workingRecord, RunState &run)
{
    const auto naming = DrawWatermarkMetaData::OutputNamingSettings::fromSettings(m_settings);
    const QUrl url = DrawWatermarkMetaData::newCreateOutputFolderURL(
        naming, outputFileName, run.watermarkName, workingRecord, QUrl::fromLocalFile(run.outputFolder), width,
        height, mMetadata, &error, QDateTime(), unattended);
    return url.isEmpty() ? QString() : url.toLocalFile();
}

QImage DrawWatermark::enhanceRunOutput(const QImage &output, qz::CgContext *bitmap, const QVariantMap &properties,
                                       QImage *sepia, QImage *grey, RunState &run)
{
    Q_UNUSED(run)
    return enhanceOutputImage(output, bitmap, properties, sepia, grey);
}

bool DrawWatermark::writeRunThumbnail(const QString &fileName, const QString &baseFolder, const QImage &thumbnail,
                                      const QVariantMap &record, RunState &run)
{
    return writeThumbnails(fileName, baseFolder, thumbnail, run.watermarkName, record);
}

} // namespace qz
