// The Online Services window: opened from a Window menu, made once, the sharing pane as its first
// tab; with QZ_SCREENSHOT_DIR set, a picture of it with both trees filled is saved there.

#include "ShareTestSupport.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/OnlineServicesWindow.h"
#include "app/online/dbSettingsViewController.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace qz;

using namespace qz::test;
using qz::online::OnlineServicesWindow;

class OnlineServices : public ImportExportFixture
{
};

// One test walks the window through its whole life in order, since each stage uses what the one
// before left: the menu command creates it, a close and second trigger reuse it, a tab is added,
// the trees are filled, and it is deleted at the end.
TEST_F(OnlineServices, TheWindowMenuOpensOneWindowWithTheSharingPane)
{
    QMainWindow main;
    QMenu *windowMenu = main.menuBar()->addMenu(QStringLiteral("Window"));
    OnlineServicesWindow::addCommandTo(windowMenu, &main);
    // Fatal on purpose, because first() on an empty action list is undefined.
    ASSERT_EQ(windowMenu->actions().size(), 1);
    QAction *command = windowMenu->actions().first();
    EXPECT_EQ(command->text(), QStringLiteral("Online Services"));

    command->trigger();
    OnlineServicesWindow *window = OnlineServicesWindow::shared();
    ASSERT_NE(window, nullptr);
    // isWindow() holds only for a top-level widget, so the main window passed to addCommandTo must
    // not end up embedding this one.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Online Services"));
    EXPECT_EQ(window->tabs()->tabText(0), QStringLiteral("Quovera"));
    EXPECT_EQ(window->tabs()->widget(0), window->shareView());
    EXPECT_EQ(window->tabs()->tabText(1), QStringLiteral("Dropbox"));
    EXPECT_EQ(window->tabs()->widget(1), static_cast<QWidget *>(window->dropboxPanel()));

    // close() merely hides a widget unless it is set to delete itself, so the second trigger has
    // to show the same object again; the pointer comparison would catch a second window being
    // built.
    window->close();
    command->trigger();
    EXPECT_EQ(OnlineServicesWindow::shared(), window);
    EXPECT_TRUE(window->isVisible());
    // Two tabs are there already, so the added one brings the count to 3.
    auto *other = new QLabel(QStringLiteral("Box"));
    window->addServiceTab(other, QStringLiteral("Box"));
    EXPECT_EQ(window->tabs()->count(), 3);

    // Both trees filled, as a user sees them after a search and a listing.
    useList({watermark(QStringLiteral("Logo"), {textItem(QStringLiteral("l"))})});
    // The same two rows serve both trees. The first carries the guid of the Logo watermark put in
    // the list above and reads Installed; the second has the guid S, which that list does not use,
    // and reads Download.
    const QVariantList leaves{
        QVariantMap{{QStringLiteral("Name"), QStringLiteral("Logo.qzk4")}, {QStringLiteral("guid"), idOf(QStringLiteral("Logo"))},
                    {QStringLiteral("Installed"), QStringLiteral("Installed")},
                    {QStringLiteral("lastupdateddate"), QStringLiteral("2026-12-01 10:00:00")}},
        QVariantMap{{QStringLiteral("Name"), QStringLiteral("Signature.qzk4")}, {QStringLiteral("guid"), QStringLiteral("S")},
                    {QStringLiteral("Installed"), QStringLiteral("Download")},
                    {QStringLiteral("lastupdateddate"), QStringLiteral("2026-12-02 09:30:00")}}};
    qz::online::QVShareViewController *pane = window->shareView();
    // The public tree has owners at the top, then albums, then files: ann holds Frames with two
    // files, while bob holds Logos with an item count of 0 and no children.
    pane->mPublicTree()->setContent(
        {QVariantMap{{QStringLiteral("owner"), QStringLiteral("<b>ann</b>")},
                     {QStringLiteral("name"), QStringLiteral("")},
                     {QStringLiteral("children"),
                      QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("4")}, {QStringLiteral("name"), QStringLiteral("Frames")},
                                               {QStringLiteral("itemcount"), 2}, {QStringLiteral("children"), leaves}}}}},
         QVariantMap{{QStringLiteral("owner"), QStringLiteral("bob")}, {QStringLiteral("name"), QStringLiteral("")},
                     {QStringLiteral("children"), QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("5")},
                                                                           {QStringLiteral("name"), QStringLiteral("Logos")},
                                                                           {QStringLiteral("itemcount"), 0}}}}}});
    // The user's own tree has no owner level, so the album is a root row with the files directly
    // below it.
    pane->mUserAblumTree()->setContent({QVariantMap{{QStringLiteral("id"), QStringLiteral("8")}, {QStringLiteral("name"), QStringLiteral("My Marks")},
                                                    {QStringLiteral("itemcount"), 2}, {QStringLiteral("children"), leaves}}});
    // expandAll() opens the rows present when it is called, so it has to follow setContent().
    pane->mPublicOutlineTree()->expandAll();
    pane->mUserOutlineTree()->expandAll();
    // The owner's name has to come back from the model character for character, with its tags
    // neither stripped nor escaped.
    EXPECT_EQ(pane->mPublicTree()->data(pane->mPublicTree()->index(0, 0)).toString(), QStringLiteral("<b>ann</b>"));
    if (!qEnvironmentVariableIsEmpty("QZ_SCREENSHOT_DIR")) {
        window->resize(1180, 620);
        // Running the event loop for a moment lets the resize and repaint be handled before the
        // picture is taken.
        QTest::qWait(200);
        window->grab().save(qEnvironmentVariable("QZ_SCREENSHOT_DIR") + QStringLiteral("/online-services.png"));
    }
    // Deleted while the main window still exists; the pane and its trees go with it, so none of
    // these pointers may be used afterwards.
    delete window;
}
