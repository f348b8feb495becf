// The renderer's watermark pre-pass and output TIFF metadata; the computations live in
// WatermarkPrepass.

#include "DrawWatermark.h"

#include "WatermarkPrepass.h"

#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

DrawWatermarkMetaData::OutputMetaDataSettings outputSettings(const DrawWatermarkSettings &settings)
{
    DrawWatermarkMetaData::OutputMetaDataSettings s;
    s.savingEmbed = settings.savingEmbed();
    s.mIPTCembeded = settings.mIPTCembeded();
    s.mergeIPTCKeywords = settings.mergeIPTCKeywords();
    s.useJPEGProgressive = settings.useJPEGProgressive();
    s.removeGEOTag = settings.removeGEOTag();
    s.resamplePictures = settings.resamplePictures();
    s.resampleDPI = settings.resampleDPI();
    s.fileFormatUTType = settings.fileFormatUTType();
    s.imageQuality = settings.imageQuality();
    return s;
}

} // namespace

void DrawWatermark::lookForAndProcessIOSMetaData(QVariantMap *iptcAdditions, const QVariantList &objectList)
{
    authorMetaData = QString();
    const WatermarkPrepass::Result result =
        WatermarkPrepass::lookForAndProcessIOSMetaData(iptcAdditions, objectList, &faceAndSmiles);
    if (!result.found)
        return;
    if (!m_settings.mIPTCembeded()) {
        QZ_LOG(lcPipeline) << QStringLiteral("mIPTCembeded enabled due to iOS Meta Data Watermark");
        m_settings.setValue(DrawWatermarkSettings::Key::mIPTCembeded, true);
        // The switch stays on for later runs and is saved with the preferences; the live settings
        // object is only written on the main thread, where a run starts.
        if (onMainThread())
            QuazelGBSettings::sharedInstance()->setMIPTCembeded(true);
    }
    authorMetaData = result.authorMetaData;
}

bool DrawWatermark::isIOSMetaData(const QVariantMap &item)
{
    return WatermarkPrepass::isIOSMetaData(item, &faceAndSmiles);
}

QString DrawWatermark::iosInkveilText(const QVariantMap &watermark)
{
    return WatermarkPrepass::iosInkveilText(watermark);
}

QVariantMap DrawWatermark::makeOutputTIFFMetaData(const DrawWatermarkSettings &settings,
                                                  const QVariantMap *iptcAdditions)
{
    std::optional<QVariantMap> additions;
    if (iptcAdditions)
        additions = *iptcAdditions;
    return WatermarkPrepass::makeOutputTIFFMetaData(outputSettings(settings), mMetadata, additions, authorMetaData);
}
