#include "platform/core/DebugLog.h"

#include <atomic>

// Categories by layer and module ("quazel.<layer>.<module>"), so a rule such as
// QT_LOGGING_RULES="quazel.engine.*.info=false" reaches one layer.

Q_LOGGING_CATEGORY(lcPlatform, "quazel.platform")
Q_LOGGING_CATEGORY(lcSettings, "quazel.engine.settings")
Q_LOGGING_CATEGORY(lcDrawing, "quazel.engine.drawing")
Q_LOGGING_CATEGORY(lcMetadata, "quazel.engine.metadata")
Q_LOGGING_CATEGORY(lcPipeline, "quazel.engine.pipeline")
Q_LOGGING_CATEGORY(lcShell, "quazel.app.shell")
Q_LOGGING_CATEGORY(lcEditors, "quazel.app.editors")
Q_LOGGING_CATEGORY(lcLightTable, "quazel.app.lighttable")
Q_LOGGING_CATEGORY(lcOnline, "quazel.app.online")
Q_LOGGING_CATEGORY(lcPreview, "quazel.plugin.preview")

namespace {
std::atomic<quint32> g_debugLevel{0};
}

namespace qz {

void setDebugLevel(quint32 bits)
{
    g_debugLevel.store(bits, std::memory_order_relaxed);
}

quint32 debugLevel()
{
    return g_debugLevel.load(std::memory_order_relaxed);
}

namespace detail {
void assertionFailed(const char *condition, const char *file, int line)
{
    qCCritical(lcPlatform, "ASSERTION \"%s\" failed at %s:%d", condition, file, line);
}
} // namespace detail

} // namespace qz
