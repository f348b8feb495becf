/*
 * Sets up and tears down a renderer, keeps the one shared instance and reads the rename pattern.
 * Both constructors end in the one that installs the driver's hooks, so no renderer exists without
 * them. Settings are held as a copy that is replaced whole, while the pattern is read from the
 * settings passed in and touches no renderer.
 */
#include "engine/pipeline/DrawWatermark.h"

#include "engine/drawing/StandardDrawerFactories.h"
#include "engine/pipeline/PipelineLog.h"
#include "platform/core/StagedOutput.h"
#include "platform/text/AttributedString.h"

namespace qz {

DrawWatermark::DrawWatermark()
    : DrawWatermark(DrawWatermarkSettings())
{
}

DrawWatermark::DrawWatermark(const DrawWatermarkSettings &settings)
    : m_settings(settings)
    , m_driver(standardDrawerFactories())
{
    installDriverHooks();
}

DrawWatermark::~DrawWatermark()
{
    graphicCache.clear();
    QZ_LOG_IF(qz::DebugDrawing, lcPipeline) << QStringLiteral("DrawWatermark dealloc");
}

DrawWatermark *DrawWatermark::sharedDrawWatermark()
{
    // Made on the main thread, like every use of the shared renderer.
    static DrawWatermark *shared = [] {
        // The live settings are captured here once, on the first call; later changes reach this
        // renderer only through takeSettingsSnapshot() or setSettings().
        auto *renderer = new DrawWatermark(DrawWatermarkSettings::captureShared());
        return renderer;
    }();
    return shared;
}

void DrawWatermark::takeSettingsSnapshot()
{
    m_settings = DrawWatermarkSettings::captureShared();
}

QStringList DrawWatermark::setupPatternLocals(const DrawWatermarkSettings &settings)
{
    const QVariant stored = settings.value(DrawWatermarkSettings::Key::renamePattern);
    QStringList pattern;
    // The stored type is tested first because toStringList() would turn a plain string into a list
    // of one entry; such a value leaves the pattern empty instead.
    if (stored.typeId() == QMetaType::QStringList)
        pattern = stored.toStringList();
    else if (stored.typeId() == QMetaType::QVariantList)
        pattern = stored.toStringList();
    if (qz::debugOn(qz::DebugOutput)) {
        if (settings.renameFilesNumerically())
            QZ_LOG(lcPipeline) << QStringLiteral("Rename File Ext: %1, Suffix '%2' Prefix '%3', format '%4'.")
                                      .arg(settings.fileFormatTypeExt(), settings.renameSuffix(),
                                           settings.renamePrefix(), pattern.join(QStringLiteral(", ")));
        else
            QZ_LOG(lcPipeline) << QStringLiteral("No rename: <fileName>.%1").arg(settings.fileFormatTypeExt());
    }
    return pattern;
}

} // namespace qz
