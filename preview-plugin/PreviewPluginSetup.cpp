// What the plug-in settles when it is loaded into the preview service's process, before any entry
// point runs: it reads the application's preferences at most and never writes them, and the
// software it names (a document's "Software" header, say) is this plug-in at its own version.

#include "platform/core/SystemInfo.h"
#include "platform/plist/PreferenceStore.h"

namespace {

[[maybe_unused]] const bool g_pluginSetUp = [] {
    qz::PreferenceStore::application().setReadOnly(true);
    qz::setBundleVersion(QStringLiteral(QZ_PREVIEW_VERSION));
    return true;
}();

} // namespace
