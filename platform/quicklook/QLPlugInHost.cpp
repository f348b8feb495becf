/*
 * Counts live plug-in instances per factory in one process-wide table that the three functions
 * share, each holding its mutex for the whole call. An entry exists only while its count is above
 * zero.
 */
#include "platform/quicklook/QLPlugInHost.h"

#include "platform/quicklook/QuickLookTypes.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace {

Q_LOGGING_CATEGORY(lcQuickLook, "quazel.platform.quicklook")

struct Registry {
    QMutex mutex;
    QHash<QUuid, int> counts;
};

Registry &registry()
{
    // Built on first use, which C++ guarantees to happen once even if several threads arrive
    // together.
    static Registry instance;
    return instance;
}

} // namespace

namespace qz::quicklook {

void addInstanceForFactory(const QUuid &factoryID)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    ++r.counts[factoryID];
}

void removeInstanceForFactory(const QUuid &factoryID)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    const auto it = r.counts.find(factoryID);
    if (it == r.counts.end() || it.value() <= 0) {
        qCWarning(lcQuickLook).noquote() << QStringLiteral("No instance of factory %1 to remove").arg(uuidText(factoryID));
        return;
    }
    if (--it.value() == 0)
        r.counts.erase(it);
}

int instanceCountForFactory(const QUuid &factoryID)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    // A factory without an entry reads as 0, and asking does not create one.
    return r.counts.value(factoryID);
}

} // namespace qz::quicklook
