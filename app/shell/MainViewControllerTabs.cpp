/*
 * Keeps the tab pages, the toolbar, the window title and the window height in step. A page chosen
 * by index goes through the tab widget, and a page change is answered by checking the matching
 * toolbar item. While the common task area is closed, the window is shorter on page 0 only, and
 * the sign of m_sizedWindow tells which height it has now.
 */
#include "app/shell/MainViewController.h"

#include "app/shell/MainWindow.h"
#include "app/shell/ShellLog.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QTabWidget>

namespace qz::shell {

void MainViewController::selectTab(int index)
{
    selectTab2Tag(index);
}

void MainViewController::selectTab2Tag(qint64 index)
{
    QTabWidget *tabs = m_mainWin->mainTabs();
    if (index < 0 || index >= tabs->count())
        return;
    tabs->setCurrentIndex(int(index));
    // Set here too, because choosing the page that is already current makes the tab widget report
    // no change.
    m_mainWin->setWindowTitle(tr("Quazel : %1").arg(tabs->tabText(int(index))));
}

void MainViewController::selectTabTag(qint64 tag)
{
    m_mainWin->selectToolbarTag(int(tag));
}

void MainViewController::tabViewDidSelectTabViewItem(int index)
{
    QTabWidget *tabs = m_mainWin->mainTabs();
    QZ_LOG_IF(DebugGeneral, lcShell)
        << QStringLiteral("didSelectTabViewItem: %1 - %2 - Ident %1").arg(index).arg(tabs->tabText(index));
    selectTabTag(index);
    m_mainWin->setWindowTitle(tr("Quazel : %1").arg(tabs->tabText(index)));

    const qint64 areaHeight = m_commonTaskHeight;
    if (m_mainWin->disclosureCommonTask()->isChecked())
        return;
    if (index == 0) {
        // With an area of 100 and the area closed, a window of 620 on page 0 grows to 720 on
        // another page and shrinks back on return; the sign check stops a second step the same
        // way.
        if (m_sizedWindow < 0)
            adjustWindowHeight(areaHeight);
    } else if (m_sizedWindow > 0) {
        adjustWindowHeight(-areaHeight);
    }
}

void MainViewController::commonTaskDisclosure(QAbstractButton *sender)
{
    if (!sender) {
        QZ_LOG(lcShell) << QStringLiteral("nil -- commonTaskDisclosure");
        return;
    }
    QWidget *area = m_mainWin->commonTaskArea();
    // The area's height as it is shown now; the page changes use the same height.
    if (area->isVisible() && area->height() > 0)
        m_commonTaskHeight = area->height();
    // When closing, the area is still visible and was just measured; when opening, the remembered
    // height serves.
    const qint64 height = m_commonTaskHeight;
    if (sender->isChecked()) {
        area->show();
        adjustWindowHeight(-height);
    } else {
        area->hide();
        adjustWindowHeight(height);
    }
}

void MainViewController::adjustWindowHeight(qint64 delta)
{
    const QRect frame = m_mainWin->geometry();
    // Positive after shrinking, negative after growing.
    m_sizedWindow = delta;
    // The top edge stays where it is; the bottom edge moves.
    m_mainWin->setGeometry(frame.x(), frame.y(), frame.width(), int(frame.height() - delta));
    m_mainWin->update();
}

} // namespace qz::shell
