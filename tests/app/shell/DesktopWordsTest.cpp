// The windows speak of this desktop: no label, menu item or tool tip of the main window (with its
// library drawer and Scripts menu), an editor window or a light-table window names the Finder or
// the Option key; the commands that show a folder say where it opens.

#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/library/DrawerControllerWmk.h"
#include "app/lighttable/LTWindowController.h"
#include "app/scripting/ImageWatermarkAppScripts.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolButton>

using namespace qz;

using namespace qz::test;

namespace {

// Every text a user can read on the widget: its own text and tool tip, and those of its actions,
// their menus included, to any depth.
void collectTexts(QAction *action, QSet<QString> &texts, QSet<QAction *> &seen)
{
    if (!action || seen.contains(action))
        return;
    seen.insert(action);
    texts << action->text() << action->toolTip() << action->statusTip();
    if (QMenu *menu = action->menu()) {
        texts << menu->title();
        for (QAction *item : menu->actions())
            collectTexts(item, texts, seen);
    }
}

QSet<QString> visibleTexts()
{
    QSet<QString> texts;
    QSet<QAction *> seen;
    for (QWidget *widget : QApplication::allWidgets()) {
        texts << widget->toolTip() << widget->windowTitle();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (auto *tool = qobject_cast<QToolButton *>(widget); tool && tool->menu()) {
            for (QAction *item : tool->menu()->actions())
                collectTexts(item, texts, seen);
        }
        for (QAction *action : widget->actions())
            collectTexts(action, texts, seen);
    }
    texts.remove(QString());
    return texts;
}

class DesktopWords : public SettingsFixture
{
};

TEST_F(DesktopWords, NoLabelNamesTheFinderOrTheOptionKeyAndFolderCommandsNameTheFileManager)
{
    ScriptedInteraction user;
    qz::shell::MainViewController controller;
    controller.awakeFromNib();
    MainWindow *window = controller.mainWin();
    qz::shell::DrawerControllerWmk drawer(window, window->drawerDock());
    drawer.awakeFromNib();
    qz::shell::ImageWatermarkAppScripts scripts(window->menuBar(), window, &controller);
    scripts.makeScriptMenu();
    window->show();
    editors::registerStandardOptionPanels();
    editors::EditorWindowsRegistry editors;
    editors.wmkEditorNew();
    editors.wmkEditorNewGraphics();
    qz::lighttable::LTWindowController table;
    table.show();

    const QSet<QString> texts = visibleTexts();
    // The file manager is not the Finder; the key beside Ctrl is Alt.
    for (const char *word : {"Finder", "Option Key"}) {
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(QLatin1String(word))) << text.toStdString();
    }
    for (const char *command : {"Open Script Folder in File Manager", "Show Library in File Manager"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(command))) << command;
    table.setWindowModified(false);
}

} // namespace
