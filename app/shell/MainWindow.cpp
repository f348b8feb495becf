/*
 * Builds the main window's menus, toolbar, tab pages, bottom bar and status line, and leaves the
 * work behind them to others through signals, stored actions and a close handler. One tag number
 * ties a toolbar item to its page: it is the item's data and also the page's index in the tab
 * widget. Pages start with a placeholder, which is deleted when the real content is set. Checking
 * a toolbar item from code does not emit the window's signal, so the controller can follow page
 * changes without a loop.
 */
#include "app/shell/MainWindow.h"

#include "app/shell/LoggingOptionsBox.h"


#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz {

namespace {

// Dynamic property under which a page, or the common task area, remembers the widget that fills
// it, so that the next content can find and replace it.
const char *const kPageContentProperty = "qzPageContent";

QStyle::StandardPixmap tabIcon(int tag)
{
    switch (tag) {
    case MainWindow::TabMain:
        return QStyle::SP_DirHomeIcon;
    case MainWindow::TabFiltering:
        return QStyle::SP_FileDialogContentsView;
    case MainWindow::TabResizing:
        return QStyle::SP_TitleBarMaxButton;
    case MainWindow::TabRenaming:
        return QStyle::SP_FileDialogDetailedView;
    case MainWindow::TabThumbnails:
        return QStyle::SP_FileDialogListView;
    case MainWindow::TabMetadata:
        return QStyle::SP_FileDialogInfoView;
    default:
        break;
    }
    // The Advanced page has no case of its own and gets this icon.
    return QStyle::SP_ComputerIcon;
}

// The text a page shows until its part fills it.
QString placeholderText(int tag)
{
    switch (tag) {
    case MainWindow::TabMain:
        return MainWindow::tr("Choose the input images and the output folder.");
    case MainWindow::TabFiltering:
        return MainWindow::tr("Filter the input by name, size, format, keywords and comments.");
    case MainWindow::TabResizing:
        return MainWindow::tr("Resize and resample the output images.");
    case MainWindow::TabRenaming:
        return MainWindow::tr("Rename the output files by pattern.");
    case MainWindow::TabThumbnails:
        return MainWindow::tr("Make thumbnails of the output images.");
    case MainWindow::TabMetadata:
        return MainWindow::tr("Add EXIF, IPTC and XMP fields to the output images.");
    default:
        break;
    }
    // Reached by the Advanced page, and by a tag that has no case above.
    return MainWindow::tr("Advanced output options.");
}

// The label has no parent yet; the layout it is added to gives it one. It is disabled only to look
// greyed.
QWidget *makePlaceholder(int tag)
{
    auto *label = new QLabel(placeholderText(tag));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setEnabled(false);
    return label;
}

} // namespace

// The same text labels the toolbar item and the hidden tab, and the controller reads it back from
// the tab for the window title. An unknown tag gives an empty string.
QString MainWindow::tabLabel(int tag)
{
    switch (tag) {
    case TabMain:
        return tr("Main");
    case TabFiltering:
        return tr("Filtering");
    case TabResizing:
        return tr("Resizing");
    case TabRenaming:
        return tr("Renaming");
    case TabThumbnails:
        return tr("Thumbnails");
    case TabMetadata:
        return tr("EXIF/IPTC/XMP");
    case TabAdvanced:
        return tr("Advanced");
    default:
        break;
    }
    return QString();
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWin"));
    setWindowTitle(tr("Quazel Pro"));
    setUnifiedTitleAndToolBarOnMac(true);

    // The menus come first: the drawer's action is added to the View menu further down.
    buildMenus();
    buildToolbar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    // The layout must already be set on the central widget, because this call and buildBottomBar
    // fetch it from there. The order of the calls is the order on screen: common tasks, pages,
    // bottom bar.
    buildCommonTaskArea(central);
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("mainTabs"));
    m_tabs->setDocumentMode(true);
    // The toolbar selects the pages.
    m_tabs->tabBar()->hide();
    // The stretch gives the pages the spare height when the window grows.
    layout->addWidget(m_tabs, 1);
    buildPages();
    buildBottomBar(central);
    setCentralWidget(central);

    m_drawerDock = new QDockWidget(tr("Watermarks"), this);
    m_drawerDock->setObjectName(QStringLiteral("wmkMgrDrawer"));
    // The drawer can be closed but not moved or floated; its action in the View menu brings it
    // back.
    m_drawerDock->setFeatures(QDockWidget::DockWidgetClosable);
    m_drawerDock->setAllowedAreas(Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, m_drawerDock);
    // Only the menu entry gets this name; the drawer keeps its own title.
    m_drawerDock->toggleViewAction()->setText(tr("Watermark Library"));
    m_viewMenu->addAction(m_drawerDock->toggleViewAction());

    m_statusPrompt = new QLabel(statusBar());
    m_statusPrompt->setObjectName(QStringLiteral("statusPrompt"));
    m_statusPrompt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(m_statusPrompt, 1);
    statusBar()->setSizeGripEnabled(true);

    resize(1100, 720);
}

MainWindow::~MainWindow() = default;

// Most actions are only created and stored here, with nothing connected to them; the edition links
// are the exception and emit a signal with their number.
void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    m_fileMenu = file;
    // Starts a run as the process button does.
    m_processAction = file->addAction(tr("Batch Process"));
    m_processAction->setObjectName(QStringLiteral("startProcessing"));
    m_processAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    file->addSeparator();
    // The duplicate question of a run sends the user here for the copies of replaced outputs.
    m_showBackupFolderAction = file->addAction(tr("Show Backup Folder"));
    m_showBackupFolderAction->setObjectName(QStringLiteral("showBackupFolder"));
    file->addSeparator();
    // Titled after the sharing state by the application once the listeners run.
    m_networkSharingAction = file->addAction(tr("Start Network Sharing"));
    m_networkSharingAction->setObjectName(QStringLiteral("networkSharing"));
    // The outside media browser: enabled by the launch only where one is installed.
    m_mediaBrowserAction = file->addAction(tr("Media Browser\u2026"));
    m_mediaBrowserAction->setObjectName(QStringLiteral("iMediaBrowser"));
    m_mediaBrowserAction->setEnabled(false);
    file->addSeparator();
    m_quitAction = file->addAction(tr("&Quit Quazel Pro"));
    // Ctrl+Q, whatever key scheme the platform theme follows (some have no Quit key). Quitting is
    // the application's, not this window's: the key works from every window (editors, light
    // tables, panels), which have no Quit of their own.
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quitAction->setShortcutContext(Qt::ApplicationShortcut);
    m_quitAction->setMenuRole(QAction::QuitRole);

    m_viewMenu = menuBar()->addMenu(tr("&View"));
    // The application's other windows (the online services) add their commands here.
    m_windowMenu = menuBar()->addMenu(tr("&Window"));

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpAction = m_helpMenu->addAction(tr("Quazel Pro Help"));
    m_helpAction->setShortcut(QKeySequence::HelpContents);
    QMenu *editions = m_helpMenu->addMenu(tr("Quazel Elsewhere"));
    const char *const pages[] = {QT_TR_NOOP("Quazel for Android"), QT_TR_NOOP("Quazel for iOS"),
                                 QT_TR_NOOP("Quazel for Windows"), QT_TR_NOOP("Quazel on Facebook"),
                                 QT_TR_NOOP("Quazel on Twitter")};
    // Tags count from 1 and the array from 0, so tag 3 takes pages[2], "Quazel for Windows".
    // Reordering the array changes which tag each entry sends.
    for (int tag = 1; tag <= 5; ++tag) {
        QAction *page = editions->addAction(tr(pages[tag - 1]));
        page->setData(tag);
        connect(page, &QAction::triggered, this, [this, tag] { emit otherOSDownloadsTriggered(tag); });
    }
    m_helpMenu->addSeparator();
    m_supportAction = m_helpMenu->addAction(tr("Technical Support…"));
    m_updatesAction = m_helpMenu->addAction(tr("Check for Updates…"));
    // On macOS this role moves the entry into the application menu, as the Quit and About roles do
    // for theirs.
    m_updatesAction->setMenuRole(QAction::ApplicationSpecificRole);
    m_helpMenu->addSeparator();
    m_aboutAction = m_helpMenu->addAction(tr("&About Quazel Pro"));
    m_aboutAction->setMenuRole(QAction::AboutRole);
}

void MainWindow::buildToolbar()
{
    m_toolbar = new QToolBar(tr("Main Toolbar"), this);
    m_toolbar->setObjectName(QStringLiteral("mainToolbar"));
    // Not customisable: fixed in place, no context menu to hide it.
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->toggleViewAction()->setEnabled(false);
    m_toolbar->toggleViewAction()->setVisible(false);
    // Set on the window itself, since QMainWindow is what offers the popup listing toolbars and
    // docks.
    setContextMenuPolicy(Qt::NoContextMenu);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbarGroup = new QActionGroup(this);
    // Checking one item unchecks the one before it, so the toolbar shows a single current page.
    m_toolbarGroup->setExclusive(true);
    for (int tag = 0; tag < TabCount; ++tag) {
        QAction *item = m_toolbar->addAction(style()->standardIcon(tabIcon(tag)), tabLabel(tag));
        item->setData(tag);
        item->setCheckable(true);
        item->setToolTip(tabLabel(tag));
        m_toolbarGroup->addAction(item);
        // triggered comes from a user's choice and not from setChecked; selectToolbarTag relies on
        // this to move the mark without asking for the page again.
        connect(item, &QAction::triggered, this, [this, tag] { emit toolbarTagTriggered(tag); });
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void MainWindow::buildPages()
{
    // Pages are added in tag order from 0, which makes the tag usable as the tab index. A page
    // inserted elsewhere would break setTabPageContent and tabPageContent.
    for (int tag = 0; tag < TabCount; ++tag) {
        auto *page = new QWidget(m_tabs);
        page->setObjectName(QStringLiteral("tabPage%1").arg(tag));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 8, 4, 4);
        QWidget *content = makePlaceholder(tag);
        if (tag == TabAdvanced) {
            // The logging box sits at the foot of the Advanced page, below what the page shows.
            auto *advanced = new QWidget(page);
            auto *column = new QVBoxLayout(advanced);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(content, 1);
            m_loggingOptions = new qz::shell::LoggingOptionsBox(advanced);
            column->addWidget(m_loggingOptions);
            // From here the wrapper counts as the page's content, so tabPageContent answers it
            // with the logging box inside.
            content = advanced;
        }
        layout->addWidget(content);
        // Stored as a QObject pointer, and read back as that same type before the cast to QWidget;
        // the two must agree.
        page->setProperty(kPageContentProperty, QVariant::fromValue<QObject *>(content));
        m_tabs->addTab(page, tabLabel(tag));
    }
}

void MainWindow::buildCommonTaskArea(QWidget *central)
{
    auto *layout = static_cast<QVBoxLayout *>(central->layout());
    m_disclosure = new QToolButton(central);
    m_disclosure->setObjectName(QStringLiteral("disclosureCommonTask"));
    m_disclosure->setText(tr("Common Tasks"));
    m_disclosure->setCheckable(true);
    m_disclosure->setChecked(true);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Set by hand, as the button was checked before the connection below exists.
    m_disclosure->setArrowType(Qt::DownArrow);
    // Only the arrow turns here. Showing or hiding the area and resizing the window are done in
    // the controller's commonTaskDisclosure.
    connect(m_disclosure, &QToolButton::toggled, m_disclosure,
            [this](bool open) { m_disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
    layout->addWidget(m_disclosure, 0, Qt::AlignLeft);

    m_commonTaskArea = new QFrame(central);
    m_commonTaskArea->setObjectName(QStringLiteral("commonTaskArea"));
    static_cast<QFrame *>(m_commonTaskArea)->setFrameShape(QFrame::StyledPanel);
    auto *areaLayout = new QVBoxLayout(m_commonTaskArea);
    auto *placeholder = new QLabel(tr("Drop images or folders to watermark, and choose where the results go."),
                                   m_commonTaskArea);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setEnabled(false);
    placeholder->setMinimumHeight(72);
    areaLayout->addWidget(placeholder);
    m_commonTaskArea->setProperty(kPageContentProperty, QVariant::fromValue<QObject *>(placeholder));
    layout->addWidget(m_commonTaskArea);
}

// Takes over the content through the layout and deletes what was there. Pass a new widget, not the
// current one, since the old one is deleted last.
void MainWindow::setCommonTaskContent(QWidget *content)
{
    auto *old = qobject_cast<QWidget *>(m_commonTaskArea->property(kPageContentProperty).value<QObject *>());
    m_commonTaskArea->layout()->addWidget(content);
    m_commonTaskArea->setProperty(kPageContentProperty, QVariant::fromValue<QObject *>(content));
    delete old;
}

// Adds the row from left to right. The results line takes the spare width, and the hidden controls
// take no room until they are shown.
void MainWindow::buildBottomBar(QWidget *central)
{
    auto *bar = new QHBoxLayout;
    bar->setSpacing(8);
    auto *help = new QToolButton(central);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setText(QStringLiteral("?"));
    help->setToolTip(tr("Help for this page"));
    m_helpButton = help;
    bar->addWidget(help);

    m_resultsLine = new QLabel(central);
    m_resultsLine->setObjectName(QStringLiteral("imagesFoundStr"));
    // Scripts set this line too: their texts show as they are, never as markup.
    m_resultsLine->setTextFormat(Qt::PlainText);
    m_resultsLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(m_resultsLine, 1);

    m_runAccountButton = new QPushButton(tr("Show Files\u2026"), central);
    m_runAccountButton->setObjectName(QStringLiteral("runAccountButton"));
    m_runAccountButton->setToolTip(tr("The files of the last run that were not written as asked, with the reasons"));
    // Shown by the controller's summarizeRun when the last run had problems to list.
    m_runAccountButton->hide();
    bar->addWidget(m_runAccountButton);

    m_progress = new QProgressBar(central);
    m_progress->setObjectName(QStringLiteral("myProgressInd"));
    // An empty range makes the bar a busy indicator, with no percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(120);
    m_progress->hide();
    bar->addWidget(m_progress);

    m_cancelScanButton = new QPushButton(tr("Cancel"), central);
    m_cancelScanButton->setObjectName(QStringLiteral("cancelScanButton"));
    m_cancelScanButton->hide();
    bar->addWidget(m_cancelScanButton);

    m_processButton = new QPushButton(tr("Batch Process"), central);
    m_processButton->setObjectName(QStringLiteral("processButton"));
    m_processButton->setDefault(true);
    bar->addWidget(m_processButton);

    static_cast<QVBoxLayout *>(central->layout())->addLayout(bar);
}

// A hidden item counts as absent, so selectToolbarTag leaves the current mark alone for it.
QAction *MainWindow::toolbarItem(int tag) const
{
    const QList<QAction *> items = m_toolbarGroup->actions();
    for (QAction *item : items) {
        if (item->data().toInt() == tag && item->isVisible())
            return item;
    }
    return nullptr;
}

int MainWindow::selectedToolbarTag() const
{
    const QAction *checked = m_toolbarGroup->checkedAction();
    // -1 means that no item is checked, as before the first selection.
    return checked ? checked->data().toInt() : -1;
}

void MainWindow::selectToolbarTag(int tag)
{
    if (QAction *item = toolbarItem(tag))
        item->setChecked(true);
}

// Replaces a page's content and takes ownership of the new widget. A tag without a page, or null
// content, changes nothing, and the caller then still owns the widget.
void MainWindow::setTabPageContent(int tag, QWidget *content)
{
    QWidget *page = m_tabs->widget(tag);
    if (!page || !content)
        return;
    // Read before the property is overwritten, or the old widget could no longer be found to
    // delete.
    auto *old = qobject_cast<QWidget *>(page->property(kPageContentProperty).value<QObject *>());
    page->layout()->addWidget(content);
    page->setProperty(kPageContentProperty, QVariant::fromValue<QObject *>(content));
    delete old;
}

// Answers null for a tag that has no page.
QWidget *MainWindow::tabPageContent(int tag) const
{
    const QWidget *page = m_tabs->widget(tag);
    return page ? qobject_cast<QWidget *>(page->property(kPageContentProperty).value<QObject *>()) : nullptr;
}

void MainWindow::showStatus(const QString &text, const QString &toolTip, bool problem)
{
    m_statusProblem = problem;
    m_statusPrompt->setText(text);
    m_statusPrompt->setToolTip(toolTip);
    QPalette palette = m_statusPrompt->palette();
    // The ordinary colour comes from the application's palette, because the label's own may still
    // hold the red of an earlier problem.
    palette.setColor(QPalette::WindowText, problem ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    m_statusPrompt->setPalette(palette);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Without a handler the window closes; a handler that answers false keeps it open.
    event->setAccepted(!m_closeHandler || m_closeHandler());
}

} // namespace qz
