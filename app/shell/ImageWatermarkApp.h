#pragma once

// The application object: the launch sequence, the hand-over of files and addresses that reach the
// application (its own command line or a later start over D-Bus), the About window, the bundle and
// update information, and the small application actions. Its delegate, the main window controller,
// answers the launch steps and decides about quitting.
//
//   ImageWatermarkApp app(argc, argv);
//   app.loadMainInterface();
//   app.finishLaunching();
//   return app.exec();

#include <QApplication>
#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace qz {
class ImageInfoPanel;
class OuputProgressPanelWindow;
}

class QSessionManager;

namespace qz::editors {
class EditorWindowsRegistry;
}

namespace qz::shell {

class AboutWindow;
class MainViewController;
class DrawerControllerWmk;
class Profile;
class htmlOutputEditorWinCtrl;
class LocalWatermarkListener;
class NetworkSharingCommand;
class QuitSignals;

class ImageWatermarkApp : public QApplication
{
    Q_OBJECT

public:
    ImageWatermarkApp(int &argc, char **argv);
    ~ImageWatermarkApp() override;

    // The running application object, or null in a process that has none (tests).
    static ImageWatermarkApp *instance();

    // Creates the main window's objects: the watermark library drawer (which loads the preferences),
    // the main window controller (woken), and connects them.
    void loadMainInterface();
    // The launch sequence; did-finish follows once the event loop runs.
    void finishLaunching();
    bool didFinishLaunching() const { return m_didFinishLaunching; }

    MainViewController *mvCtrl() const { return m_mvCtrl.get(); }
    // The batch run's progress panel (also the engine's shared one); made with the main interface.
    OuputProgressPanelWindow *progressPanel() const { return m_progressPanel.get(); }
    // The watermark library drawer; its list controller is the application's myWatermarksArrayCtrl.
    DrawerControllerWmk *wmkMgrDrawer() const { return m_wmkMgrDrawer.get(); }
    // The image-information panel (also the engine's); its command in the View menu shows or hides it.
    ImageInfoPanel *imageInfoPanel() const { return m_infoPanel.get(); }
    AboutWindow *aboutWindow();
    // The editor windows of the item kinds (made with the main interface).
    qz::editors::EditorWindowsRegistry *editorWindows() const { return m_editorWindows.get(); }

    // Addresses from the command line or a later start: file URIs open as files (queued until the
    // launch has finished), "quazel:" addresses (any case) go to the URL handler, others are logged.
    void openUris(const QStringList &uris);
    void openFiles(const QStringList &paths);
    // Brings the main window to the front (a later start without arguments).
    void activate();

    // ---- Scripting -----------------------------------------------------------------------------------
    // Scripting lives in a library above the shell (app/scripting); main.cpp installs its makers.
    // Each answers the object it made, which the application keeps until it ends, or null.
    struct ScriptingMakers {
        // The scripting properties and commands served on the session bus for the controller;
        // null when they cannot be served.
        std::function<std::unique_ptr<QObject>(MainViewController *controller)> server;
        // The Scripts menu in the controller's main window; activate brings that window to the front.
        std::function<std::unique_ptr<QObject>(MainViewController *controller, std::function<void()> activate)>
            scriptMenu;
    };
    void setScriptingMakers(ScriptingMakers makers) { m_scriptingMakers = std::move(makers); }
    // Serves the scripting properties and commands on the session bus (after loadMainInterface).
    void startScripting();
    // The Scripts menu in the main window's menu bar (made at the end of the launch).
    void makeScriptMenu();

    // ---- Bundle information ------------------------------------------------------------------------
    // Reads "Info.plist" among the resources: version, executable, update feed and interval; fills
    // the About window's links and logs the running version.
    void ouputRunningInfo();
    void checkEditorAssignments();
    // The path of the outside media-browser program, or empty when it is not installed (always,
    // on this system: File ▸ Media Browser… stays disabled).
    static QString hasIMediaBrowser();
    QString currentVersion() const { return m_currentVersion; }
    QString appCastURL() const { return m_appCastURL; }
    qint64 updateCheckInterval() const { return m_updateCheckInterval; }

    // ---- Local watermark listener ----------------------------------------------------------------
    // Starts the loopback listener and follows the sharing setting (the launch passes the
    // application itself; the sharing control passes itself and gets its title set).
    void startNet(QObject *sender);
    void stopNet();
    LocalWatermarkListener *watermarkListener() const { return m_listener.get(); }

    // ---- Queries -------------------------------------------------------------------------------------
    // The system version as a packed number above every 10.x value (callers test for old systems).
    static quint32 systemVersion();
    static QString folderName();
    // The user's application-support folder (the data folder) with folderName() appended; it is
    // not created. Without one (no XDG_DATA_HOME and no home folder) an alert says so and the
    // application is asked to quit; the answer is then empty.
    static QString applicationSupportFolder();
    static bool supportsHEICImport();
    static bool supportsHEICExport();
    // The installed colour profiles of the RGB, grey and CMYK data spaces.
    static QList<Profile> RGBProfiles();
    static QList<Profile> GrayProfiles();
    static QList<Profile> CMYKProfiles();

    // Security-scoped bookmarks: no sandbox here, a bookmark is the item's absolute path.
    QMap<QString, QByteArray> &appScopedInputBookmark() { return m_appScopedInputBookmark; }
    QByteArray appScopedOutputBookmark;
    QByteArray appScopedThumbOutputBookmark;

    // ---- Actions -------------------------------------------------------------------------------------
    void orderFrontStandardAboutPanel();
    // A new slide-show settings window in place of the previous one, in front.
    void showHTMLOuptutEditor();
    void checkForUpdates();
    void sendGoogleFeedback();
    // Starts the outside media browser; where none is installed nothing happens.
    void launchIMediaBrowser();
    void openWebPage(const QString &address);
    void startObserving();
    void stopObserving();
    // The Quit command: the controller decides.
    void quitRequested();

private:
    void applicationDidFinishLaunching();
    void commitData(QSessionManager &manager);
    // SIGTERM, SIGINT or SIGHUP: the quit path without questions.
    void quitOnSignal(int signalNumber);

    std::unique_ptr<OuputProgressPanelWindow> m_progressPanel;
    std::unique_ptr<ImageInfoPanel> m_infoPanel;
    std::unique_ptr<MainViewController> m_mvCtrl;
    std::unique_ptr<DrawerControllerWmk> m_wmkMgrDrawer;
    std::unique_ptr<qz::editors::EditorWindowsRegistry> m_editorWindows;
    std::unique_ptr<AboutWindow> m_aboutWindow;
    std::unique_ptr<htmlOutputEditorWinCtrl> m_htmlOutputEditor;
    std::unique_ptr<LocalWatermarkListener> m_listener;
    // File ▸ Start/Stop Network Sharing, made once the listeners run.
    std::unique_ptr<NetworkSharingCommand> m_sharingCommand;
    std::unique_ptr<QuitSignals> m_quitSignals;
    ScriptingMakers m_scriptingMakers;
    std::unique_ptr<QObject> m_scripting;
    std::unique_ptr<QObject> m_scripts;
    QMap<QString, QByteArray> m_appScopedInputBookmark;
    QStringList m_pendingFiles;
    QString m_currentVersion;
    QString m_appCastURL;
    qint64 m_updateCheckInterval = 0;
    QString m_executableName;
    bool m_didFinishLaunching = false;
};

} // namespace qz::shell
