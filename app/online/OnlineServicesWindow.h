#pragma once

// The "Online Services" window: one window of the application holding the online services as
// tabs, the notarisation sharing pane first ("Quovera"). Opened from the main window's Window menu
// (addCommandTo); made on first use and kept, closing only hides it.

#include <QPointer>
#include <QWidget>

class QMenu;
class QTabWidget;

namespace qz::online {

class QVShareViewController;
class dbSettingsViewController;

class OnlineServicesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit OnlineServicesWindow(QWidget *parent = nullptr);
    ~OnlineServicesWindow() override;

    // Adds "Online Services" to the menu; the window is made on its first use, as a window of its
    // own that the menu's window owns.
    static void addCommandTo(QMenu *windowMenu, QWidget *owner);
    // The window the command opened; null before.
    static OnlineServicesWindow *shared();

    QTabWidget *tabs() const { return m_tabs; }
    QVShareViewController *shareView() const { return m_shareView; }
    dbSettingsViewController *dropboxPanel() const { return m_dropboxPanel; }
    // Adds another service's pane as a tab (the window owns it).
    void addServiceTab(QWidget *pane, const QString &title);

    void showAndRaise();

private:
    QTabWidget *m_tabs = nullptr;
    QVShareViewController *m_shareView = nullptr;
    dbSettingsViewController *m_dropboxPanel = nullptr;
};

} // namespace qz::online
