// The steps of a batch run that belong to other topics of the renderer, gathered in one place:
// the pre-pass, the text tags, the face and enhancement steps, the output name and folder, and
// the thumbnail.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/core/DebugLog.h"
#include "platform/graphics/CgContext.h"

#include <QDir>
#include <QFileInfo>

bool DrawWatermark::prepareRun(RunState &run)
{
    Q_UNUSED(run)
    return true;
}

void DrawWatermark::loadMetaDataForRun(RunState &run)
{
    Q_UNUSED(run)
}

void DrawWatermark::applyRunTags(const QVariantMap &workingRecord, RunState &run)
{
    Q_UNUSED(workingRecord)
    Q_UNUSED(run)
}

bool DrawWatermark::isRunMetaDataItem(const QVariantMap &item)
{
    Q_UNUSED(item)
    return false;
}

void DrawWatermark::findRunFaces(const QImage &source, const QString &name, QVariantMap &workingRecord,
                                 RunState &run)
{
    Q_UNUSED(source)
    Q_UNUSED(name)
    Q_UNUSED(workingRecord)
    Q_UNUSED(run)
}

QString DrawWatermark::runOutputName(const QVariantMap &workingRecord, RunState &run)
{
    const QString path = workingRecord.value(QStringLiteral("path")).toString();
    const QString ext = run.outputExt.isEmpty() ? m_settings.fileFormatTypeExt() : run.outputExt;
    return QFileInfo(path).completeBaseName() + QLatin1Char('.') + ext;
}

QString DrawWatermark::runOutputFilePath(const QVariantMap &workingRecord, RunState &run)
{
    Q_UNUSED(workingRecord)
    if (run.outputFolder.isEmpty() || !QDir().mkpath(run.outputFolder)) {
        error = QStringLiteral("cannot make the output folder");
        return {};
    }
    return QDir(run.outputFolder).filePath(outputFileName);
}

QImage DrawWatermark::enhanceRunOutput(const QImage &output, qz::CgContext *bitmap, const QVariantMap &properties,
                                       QImage *sepia, QImage *grey, RunState &run)
{
    Q_UNUSED(bitmap)
    Q_UNUSED(properties)
    Q_UNUSED(sepia)
    Q_UNUSED(grey)
    Q_UNUSED(run)
    return output;
}

bool DrawWatermark::writeRunThumbnail(const QString &fileName, const QString &baseFolder, const QImage &source,
                                      const QVariantMap &record, RunState &run)
{
    Q_UNUSED(fileName)
    Q_UNUSED(baseFolder)
    Q_UNUSED(source)
    Q_UNUSED(record)
    Q_UNUSED(run)
    return false;
}
