#pragma once

// What the light-table window asks of the application around it: the main window's input list, the
// refresh of the main window's preview and the built-in background images. The application
// installs them at start-up; until then (and in tests that install none) there are no inputs, no
// preview to refresh and no built-in backgrounds.

#include <QList>
#include <QVariantMap>

#include <functional>

namespace qz::lighttable {

struct LTWindowHooks {
    // The main window's input list: FileInfo records whose "path" is the image file.
    std::function<QList<QVariantMap>()> inputRecords;
    // Re-renders the main window's preview when its panel is open.
    std::function<void()> wmkChangedUpdatePreview;
    // The built-in background images, records {"path": full path}, in their order.
    std::function<QList<QVariantMap>()> templateImageList;
};

// The installed hooks (empty functions until installed). Main thread.
const LTWindowHooks &ltWindowHooks();
// Installs the hooks and answers the previous ones (so a test can put them back).
LTWindowHooks setLTWindowHooks(LTWindowHooks hooks);

} // namespace qz::lighttable
