/*
 * Builds the tabbed window for the online services and the menu command that opens it. The
 * command's handler creates the window if none exists, stores it in a guarded pointer that
 * shared() also reads, and then brings it to the front.
 */
#include "app/online/OnlineServicesWindow.h"

#include "app/online/QVShareViewController.h"
#include "app/online/dbSettingsViewController.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::online {

namespace {
// The pointer turns null when the window is destroyed, for instance along with its owner, so the
// next use of the command makes a new one.
QPointer<OnlineServicesWindow> &sharedWindow()
{
    static QPointer<OnlineServicesWindow> window;
    return window;
}
} // namespace

// Qt::Window keeps this a separate window even though it has a parent, which then only owns it.
OnlineServicesWindow::OnlineServicesWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("OnlineServicesWindow"));
    setWindowTitle(tr("Online Services"));
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_shareView = new QVShareViewController(m_tabs);
    m_tabs->addTab(m_shareView, tr("Quovera"));
    m_dropboxPanel = new dbSettingsViewController(m_tabs);
    m_tabs->addTab(m_dropboxPanel, tr("Dropbox"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_tabs);
    resize(1080, 640);
}

OnlineServicesWindow::~OnlineServicesWindow() = default;

void OnlineServicesWindow::addServiceTab(QWidget *pane, const QString &title)
{
    m_tabs->addTab(pane, title);
}

void OnlineServicesWindow::showAndRaise()
{
    show();
    raise();
    // show() alone would leave a window that is already open behind the others.
    activateWindow();
}

OnlineServicesWindow *OnlineServicesWindow::shared()
{
    return sharedWindow();
}

void OnlineServicesWindow::addCommandTo(QMenu *windowMenu, QWidget *owner)
{
    if (!windowMenu)
        return;
    QAction *command = windowMenu->addAction(tr("Online Services"));
    command->setObjectName(QStringLiteral("showOnlineServices"));
    // The owner may be gone when the command fires; the guarded pointer then gives null and the
    // window is made without a parent.
    const QPointer<QWidget> guardedOwner(owner);
    QObject::connect(command, &QAction::triggered, windowMenu, [guardedOwner] {
        if (!sharedWindow())
            sharedWindow() = new OnlineServicesWindow(guardedOwner);
        sharedWindow()->showAndRaise();
    });
}

} // namespace qz::online
