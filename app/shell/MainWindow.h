#pragma once

// The main window's widgets: a toolbar whose items select the pages of the tab view (an item's tag
// is its page's index), the pages themselves, a dock on the right for the watermark library, the
// results line with the run controls below the pages, and the status line in the status bar.
//
// The window only shows; MainViewController decides. Each page starts with a placeholder that the
// part which owns the page replaces with setTabPageContent(), and the library puts its view into
// the dock (drawerDock()).

#include <QMainWindow>

#include <functional>

namespace qz::shell {
class LoggingOptionsBox;
}

class QAbstractButton;
class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace qz {

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The pages, by tag; the tag of a toolbar item is the index of its page.
    enum TabTag : int {
        TabMain = 0,
        TabFiltering = 1,
        TabResizing = 2,
        TabRenaming = 3,
        TabThumbnails = 4,
        TabMetadata = 5,   // the IPTC/XMP panel
        TabAdvanced = 6,
        TabCount = 7,
    };
    // The label of a page, as the tab and its toolbar item show it ("Main", "Filtering", ...).
    static QString tabLabel(int tag);

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QTabWidget *mainTabs() const { return m_tabs; }
    QToolBar *mainToolbar() const { return m_toolbar; }
    // The toolbar item with the tag, or null.
    QAction *toolbarItem(int tag) const;
    // The checked toolbar item's tag, or -1.
    int selectedToolbarTag() const;
    // Checks the first visible toolbar item with the tag; without one nothing changes.
    void selectToolbarTag(int tag);

    // Replaces the content of a page (the page keeps its margins); the window owns the widget.
    void setTabPageContent(int tag, QWidget *content);
    QWidget *tabPageContent(int tag) const;

    // The common-task area above the pages and its disclosure button (checked: unfolded).
    QWidget *commonTaskArea() const { return m_commonTaskArea; }
    QToolButton *disclosureCommonTask() const { return m_disclosure; }
    void setCommonTaskContent(QWidget *content);
    // The logging box on the Advanced page.
    qz::shell::LoggingOptionsBox *loggingOptions() const { return m_loggingOptions; }
    QAbstractButton *helpButton() const { return m_helpButton; }
    QAction *helpAction() const { return m_helpAction; }

    QDockWidget *drawerDock() const { return m_drawerDock; }

    // The status line: text and tooltip, red for a problem and the normal text colour otherwise.
    QLabel *statusPrompt() const { return m_statusPrompt; }
    void showStatus(const QString &text, const QString &toolTip, bool problem);
    bool statusIsProblem() const { return m_statusProblem; }
    // The results line, and beside it the button that lists the files of the last run that were
    // not written as asked (shown only after such a run).
    QLabel *resultsLine() const { return m_resultsLine; }
    QPushButton *runAccountButton() const { return m_runAccountButton; }

    QPushButton *processButton() const { return m_processButton; }
    QPushButton *cancelScanButton() const { return m_cancelScanButton; }
    QProgressBar *progressIndicator() const { return m_progress; }

    QAction *quitAction() const { return m_quitAction; }
    QAction *aboutAction() const { return m_aboutAction; }
    QAction *updatesAction() const { return m_updatesAction; }
    QAction *supportAction() const { return m_supportAction; }
    QMenu *fileMenu() const { return m_fileMenu; }
    // File ▸ Batch Process: starts a run as the process button does.
    QAction *processAction() const { return m_processAction; }
    // File ▸ Start/Stop Network Sharing.
    QAction *networkSharingAction() const { return m_networkSharingAction; }
    // File ▸ Media Browser…: disabled unless the launch finds the outside media browser.
    QAction *mediaBrowserAction() const { return m_mediaBrowserAction; }
    // File ▸ Show Backup Folder: reveals the folder that keeps the outputs a run replaced.
    QAction *showBackupFolderAction() const { return m_showBackupFolderAction; }
    QMenu *helpMenu() const { return m_helpMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    // The Window menu, where the application's other windows are opened from.
    QMenu *windowMenu() const { return m_windowMenu; }

    // Asked when the user closes the window; answering false keeps it open.
    void setCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }

signals:
    void toolbarTagTriggered(int tag);
    // An item of the "other editions" menu, by its tag (1-5).
    void otherOSDownloadsTriggered(qint64 tag);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildPages();
    void buildBottomBar(QWidget *central);
    void buildCommonTaskArea(QWidget *central);

    QTabWidget *m_tabs = nullptr;
    QToolBar *m_toolbar = nullptr;
    QActionGroup *m_toolbarGroup = nullptr;
    QDockWidget *m_drawerDock = nullptr;
    QLabel *m_statusPrompt = nullptr;
    QLabel *m_resultsLine = nullptr;
    QPushButton *m_runAccountButton = nullptr;
    QPushButton *m_processButton = nullptr;
    QPushButton *m_cancelScanButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_showBackupFolderAction = nullptr;
    QAction *m_processAction = nullptr;
    QAction *m_networkSharingAction = nullptr;
    QAction *m_mediaBrowserAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_updatesAction = nullptr;
    QAction *m_supportAction = nullptr;
    QWidget *m_commonTaskArea = nullptr;
    QToolButton *m_disclosure = nullptr;
    qz::shell::LoggingOptionsBox *m_loggingOptions = nullptr;
    QAbstractButton *m_helpButton = nullptr;
    QAction *m_helpAction = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    bool m_statusProblem = false;
    std::function<bool()> m_closeHandler;
};

} // namespace qz
