#include "app/shell/ImageWatermarkApp.h"

#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/metadata/IPTCViewController.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/pipeline/OVKDropBox.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/pipeline/PreviewRenderers.h"
#include "app/settings/wmkImportExport.h"
#include "app/shell/AboutWindow.h"
#include "app/shell/ApplicationEnd.h"
#include "app/desktop/DesktopNotifier.h"
#include "app/library/DrawerControllerWmk.h"
#include "app/listener/LocalWatermarkListener.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainViewEditorHooks.h"
#include "app/shell/MainWindow.h"
#include "app/shell/NetworkSharingCommand.h"
#include "app/desktop/OpenAddress.h"
#include "app/desktop/QuitSignals.h"
#include "app/shell/ShellLog.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/shell/ShellValueTransformers.h"
#include "app/update/VZVersionCheckObject.h"
#include "app/desktop/WidgetAlertPresenter.h"
#include "app/slideshow/htmlOutputEditorWinCtrl.h"
#include "engine/settings/ApplicationObjects.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QDockWidget>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>

namespace qz::shell {

namespace {
const QString kSupportPage = QStringLiteral("https://www.corvanta.com/support/contact");
}

ImageWatermarkApp::ImageWatermarkApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quazel Pro"));
    setApplicationDisplayName(QStringLiteral("Quazel Pro"));
    setOrganizationName(QStringLiteral("Corvanta"));
    setOrganizationDomain(QStringLiteral("corvanta.com"));
    setDesktopFileName(QStringLiteral("com.corvanta.quazelpro"));
    setQuitOnLastWindowClosed(false);   // the main window's close runs the quit decision

    ui::setAlerts(std::make_unique<WidgetAlertPresenter>());
    ui::setNotifier(std::make_unique<DesktopNotifier>());
    wmkImportExport::installWatermarkListHooks();
    // Each item kind's option panel, for the editor windows.
    qz::editors::registerStandardOptionPanels();
    // The single-image preview: embedded in exported watermark files and drawn for the library's
    // selected watermark.
    qz::installExportPreviewRenderer();
    DrawerControllerWmk::setThumbnailRenderer([](DrawWatermark &renderer, qz::QuazelFiltering &filter,
                                                 DrawerControllerWmk::ThumbnailRequest request) {
        return qz::renderLoadedPreviewImage(renderer, filter, std::move(request.source), request.path, request.watermark,
                                            request.iptc, request.outputFormat, request.resize, request.resizeWidth,
                                            request.resizeHeight);
    });
    IsBannerTransformer::initialize();
    StringToNSIntegerTransformer::initialize();

    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive && m_mvCtrl && m_didFinishLaunching)
            m_mvCtrl->applicationDidResignActive();
    });
    connect(this, &QGuiApplication::commitDataRequest, this, &ImageWatermarkApp::commitData);
    // A logout without a session manager, a shutdown, Ctrl+C or a closed terminal end the program
    // through its quit path, so that the settings are written.
    m_quitSignals = std::make_unique<QuitSignals>();
    connect(m_quitSignals.get(), &QuitSignals::quitRequested, this, &ImageWatermarkApp::quitOnSignal);
}

ImageWatermarkApp::~ImageWatermarkApp()
{
    m_quitSignals.reset();
    // The user's exports left are finished and the mail program takes its files, then pictures
    // still decoded or drawn on worker threads (a window's load, an image of a cancelled run) are
    // given up, before anything they may reach goes; a decode that cannot be given up is not
    // waited for past a short grace.
    ApplicationEnd::finishWork();
    m_sharingCommand.reset();
    m_listener.reset();
    m_scripts.reset();
    m_scripting.reset();
    m_aboutWindow.reset();
    DrawerControllerWmk::setEditWatermarkHandler({});
    m_editorWindows.reset();
    m_wmkMgrDrawer.reset();
    qz::editors::setEditorMainWindowHooks({});
    if (m_mvCtrl && qz::ApplicationObjects::iptcCtrl() == m_mvCtrl->iptcPanel())
        qz::ApplicationObjects::setIptcCtrl(nullptr);
    ExportCtrlObject::setDefaultMainWindow(nullptr);
    m_mvCtrl.reset();
    m_progressPanel.reset();
    m_infoPanel.reset();
    ui::setAlerts(nullptr);
    ui::setNotifier(nullptr);
}

ImageWatermarkApp *ImageWatermarkApp::instance()
{
    return qobject_cast<ImageWatermarkApp *>(QCoreApplication::instance());
}

void ImageWatermarkApp::loadMainInterface()
{
    // The progress panel first: it becomes the shared panel that batch runs write into.
    m_progressPanel = std::make_unique<OuputProgressPanelWindow>();
    m_infoPanel = std::make_unique<ImageInfoPanel>();
    // Several files dropped on a drop box become the input list, as files opened from outside do.
    OVKDropBox::setOpenFiles([this](const QStringList &paths) { openFiles(paths); });
    m_mvCtrl = std::make_unique<MainViewController>();
    // Without an editor window the previews show the main window's image.
    ExportCtrlObject::setDefaultMainWindow(m_mvCtrl.get());
    // The IPTC/XMP panel is the list that runs, previews and the library read.
    qz::ApplicationObjects::setIptcCtrl(m_mvCtrl->iptcPanel());
    MainWindow *window = m_mvCtrl->mainWin();
    // The library drawer loads the preferences and the watermark list when it wakes.
    m_wmkMgrDrawer = std::make_unique<DrawerControllerWmk>(window, window->drawerDock());
    MainViewController *controller = m_mvCtrl.get();
    DrawerControllerWmk::MainWindowHooks hooks;
    hooks.selectTabTag = [controller](qint64 tag) {
        controller->selectTabTag(tag);
        controller->selectTab2Tag(tag);
    };
    // The current input image; with an empty input list the sample image.
    hooks.currentImagePath = [controller] { return controller->currentImagePath(); };
    hooks.getExistingPreviewImage = [controller] { return controller->getExistingPreviewImage(); };
    hooks.wmkChangedUpdatePreview = [controller] { controller->wmkChangedUpdatePreview(); };
    hooks.closePreview = [controller] { controller->closePreview(); };
    hooks.previewWatermark = [controller](QObject *sender) { controller->previewWatermark(sender); };
    m_wmkMgrDrawer->setMainWindowHooks(std::move(hooks));
    // The editors show the main window's current image and move through its input list.
    qz::editors::setEditorMainWindowHooks(editorHooksFor(controller));
    m_wmkMgrDrawer->awakeFromNib();
    connect(controller, &MainViewController::libraryRefreshRequested, m_wmkMgrDrawer.get(),
            &DrawerControllerWmk::tableViewSelectionDidChange);
    m_mvCtrl->setInputBookmarks(&m_appScopedInputBookmark);
    m_mvCtrl->awakeFromNib();

    window->setCloseHandler([this] { return m_mvCtrl->terminate(); });
    // Once the quit is decided, no user input reaches a window any more.
    connect(m_mvCtrl.get(), &MainViewController::quitApproved, this, [this] { ApplicationEnd::holdUserInput(*this); });
    connect(m_mvCtrl.get(), &MainViewController::quitApproved, this, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(window->quitAction(), &QAction::triggered, this, &ImageWatermarkApp::quitRequested);
    connect(window->aboutAction(), &QAction::triggered, this, &ImageWatermarkApp::orderFrontStandardAboutPanel);
    connect(window->updatesAction(), &QAction::triggered, this, &ImageWatermarkApp::checkForUpdates);
    connect(window->supportAction(), &QAction::triggered, this, &ImageWatermarkApp::sendGoogleFeedback);
    connect(window->mediaBrowserAction(), &QAction::triggered, this, &ImageWatermarkApp::launchIMediaBrowser);
    QAction *info = window->viewMenu()->addAction(tr("Show Image Info"));
    info->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(info, &QAction::triggered, m_infoPanel.get(), &ImageInfoPanel::showInfoPanel);
    QAction *slideShow = window->viewMenu()->addAction(tr("HTML Slide Show Settings…"));
    connect(slideShow, &QAction::triggered, this, &ImageWatermarkApp::showHTMLOuptutEditor);

    // The editor windows: the library opens its watermarks through them, File > New Watermark
    // opens a new one (with Alt held, in a light-table editor).
    m_editorWindows = std::make_unique<qz::editors::EditorWindowsRegistry>();
    qz::editors::EditorWindowsRegistry *editors = m_editorWindows.get();
    DrawerControllerWmk::setEditWatermarkHandler(
        [editors](const QString &identifier) { editors->editWatermarkByUID(identifier); });
    auto *newWatermark = new QAction(tr("New Watermark"), window->fileMenu());
    newWatermark->setShortcut(QKeySequence::New);
    connect(newWatermark, &QAction::triggered, editors, [editors] { editors->newWatermark(); });
    window->fileMenu()->insertAction(window->quitAction(), newWatermark);
    window->fileMenu()->insertSeparator(window->quitAction());
}

void ImageWatermarkApp::finishLaunching()
{
    // Font auto-activation has no counterpart: fonts are found through fontconfig.
    ouputRunningInfo();
    checkEditorAssignments();
    const QString mediaBrowser = hasIMediaBrowser();
    if (m_mvCtrl)
        m_mvCtrl->mainWin()->mediaBrowserAction()->setEnabled(!mediaBrowser.isEmpty());
    if (m_mvCtrl)
        m_mvCtrl->applicationWillFinishLaunching();
    QZ_LOG_IF(DebugGeneral, lcShell)
        << QStringLiteral("iMediaBrowser path: %1").arg(mediaBrowser.isEmpty() ? QStringLiteral("(none)") : mediaBrowser);
    startNet(this);
    if (m_mvCtrl) {
        m_sharingCommand = std::make_unique<NetworkSharingCommand>(m_mvCtrl->mainWin()->networkSharingAction(),
                                                                   m_listener.get());
    }
    makeScriptMenu();
    QTimer::singleShot(0, this, &ImageWatermarkApp::applicationDidFinishLaunching);
}

void ImageWatermarkApp::applicationDidFinishLaunching()
{
    if (m_mvCtrl)
        m_mvCtrl->applicationDidFinishLaunching();
    m_didFinishLaunching = true;
    const QStringList pending = std::exchange(m_pendingFiles, QStringList());
    if (!pending.isEmpty())
        openFiles(pending);
}

void ImageWatermarkApp::openUris(const QStringList &uris)
{
    QStringList files;
    for (const QString &text : uris) {
        const QUrl url(text);
        if (url.isLocalFile()) {
            files.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
        } else if (url.scheme().compare(QStringLiteral("quazel"), Qt::CaseInsensitive) == 0) {
            if (m_mvCtrl)
                m_mvCtrl->getUrl(text);
        } else {
            QZ_LOG(lcShell) << QStringLiteral("Not opened: address scheme \"%1\" is not handled").arg(url.scheme());
        }
    }
    if (!files.isEmpty())
        openFiles(files);
}

void ImageWatermarkApp::openFiles(const QStringList &paths)
{
    if (!m_didFinishLaunching || !m_mvCtrl) {
        m_pendingFiles.append(paths);
        return;
    }
    // Handled at the next turn of the event loop: a request over the bus is answered at once,
    // also when opening the files asks the user something.
    QMetaObject::invokeMethod(
        m_mvCtrl.get(), [controller = m_mvCtrl.get(), paths] { controller->openFiles(paths); }, Qt::QueuedConnection);
}

void ImageWatermarkApp::startScripting()
{
    if (m_scripting || !m_scriptingMakers.server)
        return;
    m_scripting = m_scriptingMakers.server(m_mvCtrl.get());
}

void ImageWatermarkApp::makeScriptMenu()
{
    if (m_scripts || !m_mvCtrl || !m_scriptingMakers.scriptMenu)
        return;
    m_scripts = m_scriptingMakers.scriptMenu(m_mvCtrl.get(), [this] { activate(); });
}

void ImageWatermarkApp::activate()
{
    if (!m_mvCtrl)
        return;
    MainWindow *window = m_mvCtrl->mainWin();
    window->show();
    window->raise();
    window->activateWindow();
}

AboutWindow *ImageWatermarkApp::aboutWindow()
{
    if (!m_aboutWindow)
        m_aboutWindow = std::make_unique<AboutWindow>();
    return m_aboutWindow.get();
}

quint32 ImageWatermarkApp::systemVersion()
{
    // Above every 10.x number, so that no test for an old system holds here.
    return 0x1100;
}

QString ImageWatermarkApp::hasIMediaBrowser()
{
    // The media browser is a program of another system; none is ever installed here.
    return QString();
}

void ImageWatermarkApp::launchIMediaBrowser()
{
    // No media browser is installed to launch (the command stays disabled); as a failed launch,
    // this does nothing.
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("no media browser to launch");
}

QString ImageWatermarkApp::folderName()
{
    return QStringLiteral("Corvanta Works");
}

QString ImageWatermarkApp::applicationSupportFolder()
{
    const QString support = qz::paths::userDataHome();
    if (!support.isEmpty())
        return QDir(support).filePath(folderName());
    ui::showNotice(ui::AlertStyle::Critical, tr("Alert"), tr("Can't find application support folder"), tr("Quit"));
    // Quitting goes through the controller, which decides (a process without an application
    // object, such as a test, has nothing to quit).
    if (ImageWatermarkApp *app = instance())
        app->quitRequested();
    return QString();
}

bool ImageWatermarkApp::supportsHEICImport()
{
    return ImageSource::typeIdentifiers().contains(QStringLiteral("public.heic"));
}

bool ImageWatermarkApp::supportsHEICExport()
{
    return ImageDestination::typeIdentifiers().contains(QStringLiteral("public.heic"));
}

void ImageWatermarkApp::startNet(QObject *sender)
{
    if (!m_listener)
        m_listener = std::make_unique<LocalWatermarkListener>();
    m_listener->startNet(sender);
}

void ImageWatermarkApp::stopNet()
{
    if (m_listener)
        m_listener->stopNet();
}

void ImageWatermarkApp::orderFrontStandardAboutPanel()
{
    aboutWindow()->orderFrontCentred();
}

void ImageWatermarkApp::checkForUpdates()
{
    // The menu command is the sender: a failed check is shown to the user.
    VZVersionCheckObject *checker = VZVersionCheckObject::defaultChecker();
    checker->setMDebug(0);
    checker->setAppCastURL(m_appCastURL);
    checker->setCurrentVersion(m_currentVersion);
    checker->checkforUpdates(this);
}

void ImageWatermarkApp::sendGoogleFeedback()
{
    openWebPage(kSupportPage);
}

void ImageWatermarkApp::openWebPage(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        QZ_LOG(lcShell) << QStringLiteral("bad Help URL: %1").arg(address);
        return;
    }
    openAddress(url);
}

void ImageWatermarkApp::startObserving()
{
    if (m_mvCtrl)
        m_mvCtrl->startObserving();
}

void ImageWatermarkApp::stopObserving()
{
    if (m_mvCtrl)
        m_mvCtrl->stopObserving();
}

void ImageWatermarkApp::quitRequested()
{
    if (!m_mvCtrl) {
        quit();
        return;
    }
    if (m_mvCtrl->terminate())
        m_mvCtrl->mainWin()->hide();
}

void ImageWatermarkApp::quitOnSignal(int signalNumber)
{
    if (!m_mvCtrl) {
        quit();
        return;
    }
    m_mvCtrl->terminateUnasked(QuitSignals::signalName(signalNumber));
    m_mvCtrl->mainWin()->hide();
}

void ImageWatermarkApp::commitData(QSessionManager &manager)
{
    if (!m_mvCtrl)
        return;
    if (!manager.allowsInteraction()) {
        // No questions possible: the settings are written all the same.
        m_mvCtrl->applicationDidResignActive();
        return;
    }
    const bool quit = m_mvCtrl->applicationShouldTerminate();
    manager.release();
    if (!quit)
        manager.cancel();
}

} // namespace qz::shell
