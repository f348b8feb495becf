#include "platform/core/DebugLog.h"

#include <atomic>

Q_LOGGING_CATEGORY(lcPlatform, "quazel.platform")
Q_LOGGING_CATEGORY(lcSettings, "quazel.settings")
Q_LOGGING_CATEGORY(lcDrawing, "quazel.drawing")
Q_LOGGING_CATEGORY(lcMetadata, "quazel.metadata")
Q_LOGGING_CATEGORY(lcPipeline, "quazel.pipeline")
Q_LOGGING_CATEGORY(lcShell, "quazel.shell")
Q_LOGGING_CATEGORY(lcEditors, "quazel.editors")
Q_LOGGING_CATEGORY(lcLightTable, "quazel.lighttable")
Q_LOGGING_CATEGORY(lcOnline, "quazel.online")
Q_LOGGING_CATEGORY(lcPreview, "quazel.preview")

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
