// The library on a first start, in the application's own main window at its default size: the
// shipped watermarks (the defaults, stored without a kind, and the samples) each show their kind,
// and the drawer's buttons show their whole titles.

#include "app/library/DrawerControllerWmk.h"
#include "app/library/QzlkArrayController.h"
#include "app/library/TypeToICONTransformer.h"
#include "app/library/WatermarkDropTable.h"
#include "app/library/WatermarkTableModel.h"
#include "app/shell/MainViewController.h"
#include "app/settings/wmkImportExport.h"
#include "app/shell/MainWindow.h"
#include "engine/settings/wmkDemoCreate.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDockWidget>
#include <QImage>
#include <QTest>

using namespace qz;

using namespace qz::test;
using qz::shell::DrawerControllerWmk;
using qz::shell::TypeToICONTransformer;
using qz::shell::WatermarkTableModel;

namespace {

// Nothing stored yet: the main window and its drawer made and woken in the application's order.
class LibraryFirstStart : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // As the application object does when it starts: the shipped samples fill an empty list.
        wmkImportExport::installWatermarkListHooks();
        controller = std::make_unique<qz::shell::MainViewController>();
        MainWindow *window = controller->mainWin();
        drawer = std::make_unique<DrawerControllerWmk>(window, window->drawerDock());
        drawer->awakeFromNib();
        controller->awakeFromNib();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitUntil([this] { return drawer->hasLoaded(); }));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        drawer.reset();
        controller.reset();
        SettingsFixture::TearDown();
    }

    ScriptedInteraction user;
    std::unique_ptr<qz::shell::MainViewController> controller;
    std::unique_ptr<DrawerControllerWmk> drawer;
};

TEST_F(LibraryFirstStart, EveryShippedWatermarkShowsItsKind)
{
    QAbstractItemModel *model = drawer->myWatermarksArrayCtrl()->arrangedModel();
    ASSERT_GE(model->rowCount(), 3);
    const QImage text = TypeToICONTransformer::applicationImage(QStringLiteral("TextWatermark"));
    ASSERT_FALSE(text.isNull());
    const QStringList defaults{kDefaultWmkCameraModelID, kDefaultWmkCopyrightCenteredID, kDefaultWmkPhotoInfoID};
    int defaultsSeen = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString name = model->index(row, WatermarkTableModel::ColumnName).data().toString();
        const QVariant icon = model->index(row, WatermarkTableModel::ColumnType).data(Qt::DecorationRole);
        EXPECT_FALSE(icon.value<QImage>().isNull()) << name.toStdString();
        const QString identifier =
            drawer->myWatermarksArrayCtrl()->arrangedObjects().value(row).toMap().value(QStringLiteral("ID")).toString();
        if (defaults.contains(identifier)) {
            ++defaultsSeen;
            // Items stored without a kind are text items.
            EXPECT_TRUE(icon.value<QImage>() == text) << name.toStdString();
        }
    }
    EXPECT_EQ(defaultsSeen, defaults.size());
}

TEST_F(LibraryFirstStart, TheDrawersButtonsShowTheirWholeTitles)
{
    QWidget *bar = drawer->rightDrawerView()->findChild<QWidget *>(QStringLiteral("libraryActions"));
    ASSERT_TRUE(bar);
    ASSERT_TRUE(drawer->isDrawerOpen());
    const QRect content = drawer->rightDrawerView()->rect();
    const QList<QAbstractButton *> buttons = bar->findChildren<QAbstractButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QAbstractButton *button : buttons) {
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        const QRect inDrawer(button->mapTo(drawer->rightDrawerView(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(content.contains(inDrawer)) << button->text().toStdString();
    }
}

} // namespace
