#pragma once

// The plug-in host's count of live plug-in instances per factory. A plug-in registers every
// instance it creates and unregisters it when the instance is freed, so that the service can tell
// when a loaded plug-in has no instance left. Safe from any thread.

#include "platform/quicklook/QuickLookExport.h"

#include <QUuid>

namespace qz::quicklook {

QZ_QUICKLOOK_EXPORT void addInstanceForFactory(const QUuid &factoryID);
// Unregistering more instances than were registered is logged and ignored.
QZ_QUICKLOOK_EXPORT void removeInstanceForFactory(const QUuid &factoryID);
QZ_QUICKLOOK_EXPORT int instanceCountForFactory(const QUuid &factoryID);

} // namespace qz::quicklook
