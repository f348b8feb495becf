// The main window's pages and the toolbar items that select them.

#include "app/shell/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>

using namespace qz;

// Builds a bare window in each test, with no controller behind it, so selection, page content and
// close handler start fresh. A tag serves both as a toolbar item's number and as its page's index
// in the tab widget, which is why one loop counter can fetch both texts and compare them.
TEST(MainWindow, ToolbarItemsCarryTheTagsOfTheirPages)
{
    MainWindow window;
    ASSERT_EQ(window.mainTabs()->count(), int(MainWindow::TabCount));
    for (int tag = 0; tag < MainWindow::TabCount; ++tag) {
        QAction *item = window.toolbarItem(tag);
        ASSERT_NE(item, nullptr) << tag;
        EXPECT_EQ(item->text(), window.mainTabs()->tabText(tag));
    }
    EXPECT_EQ(window.mainTabs()->tabText(MainWindow::TabMetadata), QStringLiteral("EXIF/IPTC/XMP"));
    EXPECT_FALSE(window.mainToolbar()->isMovable());

    QSignalSpy triggered(&window, &MainWindow::toolbarTagTriggered);
    window.toolbarItem(MainWindow::TabThumbnails)->trigger();
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.first().first().toInt(), int(MainWindow::TabThumbnails));
    EXPECT_EQ(window.selectedToolbarTag(), int(MainWindow::TabThumbnails));

    // Tag 99 must leave the selection made by the trigger above as it was.
    window.selectToolbarTag(99);
    EXPECT_EQ(window.selectedToolbarTag(), int(MainWindow::TabThumbnails));
}

TEST(MainWindow, PageContentIsReplacedByItsOwner)
{
    MainWindow window;
    auto *panel = new QLabel(QStringLiteral("IPTC panel"));
    window.setTabPageContent(MainWindow::TabMetadata, panel);
    EXPECT_EQ(window.tabPageContent(MainWindow::TabMetadata), panel);
    EXPECT_EQ(panel->parentWidget(), window.mainTabs()->widget(MainWindow::TabMetadata));
}

TEST(MainWindow, CloseAsksTheHandler)
{
    MainWindow window;
    window.show();
    // The handler captures this flag by reference, so setting it later changes the answer without
    // installing a new handler.
    bool allow = false;
    window.setCloseHandler([&allow] { return allow; });
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    allow = true;
    EXPECT_TRUE(window.close());
}
