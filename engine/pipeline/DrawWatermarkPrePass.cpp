// The renderer's watermark pre-pass and output TIFF metadata; the computations live in
// WatermarkPrepass.

#include "DrawWatermark.h"

#include "WatermarkPrepass.h"

#include "engine/pipeline/PipelineLog.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/MainThread.h"

namespace qz {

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
        if (qz::onMainThread())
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
    return WatermarkPrepass::makeOutputTIFFMetaData(DrawWatermarkMetaData::OutputMetaDataSettings::fromSettings(settings), mMetadata, additions, authorMetaData);
}

} // namespace qz
