#pragma once

// The library drawer in an offscreen main window over a given watermark list, as the application
// starts it: preferences loaded, drawer woken, its deferred start step run.

#include "app/library/DrawerControllerWmk.h"
#include "app/shell/MainWindow.h"
#include "app/library/QzlkArrayController.h"
#include "tests/engine/settings/SettingsTestSupport.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace qz::test {

class LibraryDrawer : public SettingsFixture
{
protected:
    void TearDown() override;

    // Starts the drawer with the remembered selection and the stored width (none below 0) over the
    // documents, or over "My LOGO" (graphic), "Lógo" (text) and "Border" (border) when none are given.
    void start(const QStringList &savedIdentifiers = {}, qint64 storedWidth = -1, QVariantList documents = {});

    qz::shell::QzlkArrayController *list() const { return drawer->myWatermarksArrayCtrl(); }
    // The stored "CurrentWatermark".
    QStringList currentWatermark() const;
    // Selects the arranged row and lets the event loop run.
    void select(qsizetype row);
    // Runs the event loop until the thumbnail's picture has been decoded and drawn.
    void settleThumbnail();

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<qz::shell::DrawerControllerWmk> drawer;
    // The tabs the drawer asked the main window to select.
    QList<qint64> selectedTabs;
};

} // namespace qz::test
