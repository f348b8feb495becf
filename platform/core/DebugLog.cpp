/*
 * Keeps the debug bits in one atomic word that any thread may set or test, and logs failed
 * assertions as critical messages.
 */
#include "platform/core/DebugLog.h"

#include "platform/core/CoreLog.h"

#include <atomic>

namespace qz {

namespace {
std::atomic<quint32> g_debugLevel{0};
}


void setDebugLevel(quint32 bits)
{
    // Relaxed order is enough, as the bits guard no other data.
    g_debugLevel.store(bits, std::memory_order_relaxed);
}

quint32 debugLevel()
{
    return g_debugLevel.load(std::memory_order_relaxed);
}

namespace detail {
void assertionFailed(const char *condition, const char *file, int line)
{
    qCCritical(lcCore, "ASSERTION \"%s\" failed at %s:%d", condition, file, line);
}
} // namespace detail

} // namespace qz
