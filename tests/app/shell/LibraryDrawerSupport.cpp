/*
 * Brings up a watermark library drawer beside a main window and hands it to the caller with one
 * document selected. The thumbnail renderer is installed first; then the drawer is made, hooked to
 * the controller, awakened and given time to load, because the search by ID at the end needs the
 * list filled. The drawer's hook keeps a pointer to the controller, so the controller has to
 * outlive the returned drawer.
 */
#include "tests/app/shell/LibraryDrawerSupport.h"

#include "tests/app/shell/ShellTestSupport.h"

#include "app/library/QzlkArrayController.h"
#include "app/pipeline/PreviewRenderers.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"

#include <QCoreApplication>

namespace qz::test {

std::unique_ptr<shell::DrawerControllerWmk> openLibraryDrawerOn(shell::MainViewController &controller,
                                                                const QString &watermarkId)
{
    shell::DrawerControllerWmk::setThumbnailRenderer([](DrawWatermark &renderer, QuazelFiltering &filter,
                                                         const shell::DrawerControllerWmk::ThumbnailRequest &request) {
        return renderLoadedPreviewImage(renderer, filter, request.source, request.path, request.watermark,
                                        request.iptc, request.outputFormat, request.resize, request.resizeWidth,
                                        request.resizeHeight);
    });
    MainWindow *window = controller.mainWin();
    auto drawer = std::make_unique<shell::DrawerControllerWmk>(window, window->drawerDock());
    shell::DrawerControllerWmk::MainWindowHooks hooks;
    hooks.currentImagePath = [c = &controller] { return c->currentImagePath(); };
    drawer->setMainWindowHooks(hooks);
    drawer->awakeFromNib();
    waitUntil([&drawer] { return drawer->hasLoaded(); });
    window->resize(1300, 800);
    // The toggle would close a drawer that is already open, hence the check first.
    if (!drawer->isDrawerOpen())
        drawer->toggleUpperRightDrawer();
    QCoreApplication::processEvents();
    shell::QzlkArrayController *list = drawer->myWatermarksArrayCtrl();
    const QVariantList documents = list->arrangedObjects();
    // The loop does not stop at a match: of two documents with the same ID the later row stays
    // selected, and an unknown ID changes no selection.
    for (qsizetype row = 0; row < documents.size(); ++row)
        if (documents.at(row).toMap().value(QStringLiteral("ID")).toString() == watermarkId)
            list->setSelectionIndexes({row});
    return drawer;
}

} // namespace qz::test
