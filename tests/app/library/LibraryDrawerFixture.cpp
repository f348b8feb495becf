/*
 * Brings up a main window with a library drawer on known settings and takes both down again. The
 * settings are written first, then the drawer is built and loaded, so it starts from the test's
 * own watermarks.
 */
#include "tests/app/library/LibraryDrawerFixture.h"

#include "platform/plist/PreferenceStore.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/library/WatermarkListTestSupport.h"

#include <QCoreApplication>

namespace qz::test {

using qz::shell::DrawerControllerWmk;

void LibraryDrawer::TearDown()
{
    // These handlers are static and may refer to the test's own objects, so they are cleared
    // before anything is destroyed. The drawer goes before the window it was built on.
    DrawerControllerWmk::setThumbnailRenderer({});
    DrawerControllerWmk::setEditWatermarkHandler({});
    DrawerControllerWmk::setLoadIPTCListHandler({});
    drawer.reset();
    window.reset();
    SettingsFixture::TearDown();
}

void LibraryDrawer::start(const QStringList &savedIdentifiers, qint64 storedWidth, QVariantList documents)
{
    settings()->loadPrefs();
    // An empty list means the three default watermarks, so this argument cannot start an empty
    // library.
    if (documents.isEmpty()) {
        documents = {libraryDocument(QStringLiteral("My LOGO"), {3}), libraryDocument(QStringLiteral("Lógo"), {1}),
                     libraryDocument(QStringLiteral("Border"), {5})};
    }
    settings()->setWatermarkTemplateList(documents);
    qz::PreferenceStore &defaults = qz::PreferenceStore::application();
    defaults.setValue(QStringLiteral("CurrentWatermark"), QVariant(savedIdentifiers));
    // A negative width leaves the stored value as it is.
    if (storedWidth >= 0)
        defaults.setValue(QStringLiteral("WatermarkDrawerWidth"), storedWidth);

    window = std::make_unique<MainWindow>();
    window->resize(1300, 800);
    window->show();
    drawer = std::make_unique<DrawerControllerWmk>(window.get(), window->drawerDock());
    DrawerControllerWmk::MainWindowHooks hooks;
    hooks.selectTabTag = [this](qint64 tag) { selectedTabs.append(tag); };
    drawer->setMainWindowHooks(hooks);
    drawer->awakeFromNib();
    // Loading finishes later, so the rows may be used only after this wait.
    ASSERT_TRUE(waitUntil([this] { return drawer->hasLoaded(); }));
    QCoreApplication::processEvents();
}

QStringList LibraryDrawer::currentWatermark() const
{
    return qz::PreferenceStore::application().value(QStringLiteral("CurrentWatermark")).toStringList();
}

// Returns once the thumbnail has settled, so no load is still running when the test acts.
void LibraryDrawer::select(qsizetype row)
{
    ASSERT_TRUE(list()->setSelectionIndexes({row}));
    QCoreApplication::processEvents();
    settleThumbnail();
}

void LibraryDrawer::settleThumbnail()
{
    ASSERT_TRUE(waitUntil([this] { return !drawer->isLoadingThumbnail(); }));
}

} // namespace qz::test
