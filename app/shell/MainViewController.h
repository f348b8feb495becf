#pragma once

// The controller of the main window and the application's delegate: it wakes the window, answers
// the launch steps (will-finish, did-finish), observes ten settings, keeps the status line and the
// results line, posts user notifications, and decides whether the application may quit.
//
// Duties of their own (input list and scan, batch start, preview, folder choice, tabs and logging
// box) attach to this class as their parts land; until then their entry points here write a log
// line. Main thread only.

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class MainWindow;
class QAbstractButton;
class QCheckBox;
class QuazelGBSettings;
class QUrl;

namespace qz::shell {

class FolderChoice;
class FolderChoicePanel;
class ImageFileWell;
class OutputFolderWell;

class MainViewController : public QObject
{
    Q_OBJECT

public:
    explicit MainViewController(QObject *parent = nullptr);
    ~MainViewController() override;

    MainWindow *mainWin() const { return m_mainWin.get(); }

    // ---- Start-up (MainViewController.cpp) ----------------------------------------------------------
    void awakeFromNib();
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // The user-defaults key of the disclaimer: the localised text of "I Understand and Agree".
    static QString disclaimerKey();
    // The value under that key: 10 once the disclaimer was accepted, 0 when absent.
    static qint64 disclaimerValue();
    // The readable image types, cached at will-finish.
    const QStringList &readableTypes() const { return m_readableTypes; }

    // ---- Tabs and height (MainViewControllerTabs.cpp) ------------------------------------------------
    // Selects the page at the index (0 without a sender) and titles the window "Quazel : <label>".
    void selectTab(int index = 0);
    void selectTab2Tag(qint64 index);
    // Checks the toolbar item with the tag (also sent by the library).
    void selectTabTag(qint64 tag);
    // A page was selected: its toolbar item follows, and with the common-task area folded the window
    // is lower on the first page and taller by the area's height on the others.
    void tabViewDidSelectTabViewItem(int index);
    // Folds or unfolds the common-task area; null sender: logged, nothing else.
    void commonTaskDisclosure(QAbstractButton *sender);
    // Makes the window lower by delta (taller for a negative delta); its top edge stays.
    void adjustWindowHeight(qint64 delta);
    qint64 sizedWindow() const { return m_sizedWindow; }
    qint64 commonTaskHeight() const { return m_commonTaskHeight; }

    // ---- Logging box (MainViewControllerLogging.cpp) -------------------------------------------------
    // Each diagnostic checkbox is on when all bits of its tag are set in debugLevel.
    void initLogSettings();
    // Adds or removes the checkbox's bits.
    void loggingOptions(QCheckBox *checkbox);
    // The processing history log is kept while its file exists.
    bool isLogging() const;
    void setIsLogging(bool) {}
    // Renames the history log away ("<name>-yyyy.MM.dd HH.mm.ss.log") or creates it with a date line.
    void toggleLogFile();
    // Shows the history log in the file manager.
    void showLogFile();
    static QString historyLogPath();

    // ---- Help and links (MainViewControllerHelp.cpp) -------------------------------------------------
    // Opens the online manual at the topic's anchor (no topic: the manual itself).
    static void doGoogleHelp(const QString &topic);
    static QUrl helpUrl(const QString &topic);
    // Context help: the manual from a menu item, else the selected page's topic.
    void help(bool fromMenuItem);
    // Opens a product page by tag (1 Android, 2 iOS, 3 Windows, 4 Facebook, 5 Twitter).
    void otherOSDownloads(qint64 tag);

    // ---- Status line and results line (MainViewControllerStatus.cpp) ---------------------------------
    void setResultsString(const QString &text);
    QString imagesFoundStr() const { return m_imagesFoundStr; }
    QString theStatusStr() const;
    void updateProcessStatusMessage();
    void updateStatus() { updateProcessStatusMessage(); }
    // Posts a user notification; title and text are translated, the subtitle is used as given.
    void post108Notice(const QString &title, const QString &subtitle, const QString &informativeText);

    // ---- Settings observers (MainViewControllerObservers.cpp) ----------------------------------------
    void startObserving();
    void stopObserving();
    bool isObserving() const { return !m_observations.isEmpty(); }
    void applyV3Prefs();
    void reloadDefaults();

    // ---- Quit and deactivation (MainViewControllerQuit.cpp) -------------------------------------------
    void applicationDidResignActive();
    // True: quit now; false: the user cancelled.
    bool applicationShouldTerminate();
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    // Runs the quit decision and, when it allows quitting, emits quitApproved. Answers whether it did.
    bool terminate();
    void cleanupSANDBOXScope();
    // The application's input bookmarks (input path to bookmark data); null while there are none.
    void setInputBookmarks(QMap<QString, QByteArray> *bookmarks) { m_inputBookmarks = bookmarks; }
    void setupDropboxSession();

    // ---- The input list (its own part fills these in) ---------------------------------------------------
    const QList<QVariantMap> &tableRecords() const { return m_tableRecords; }
    void rescanInput();
    void doInputReset();
    void updateResetMenu();
    void inputImageUpdated();
    // Files opened from the desktop or handed over by a later start.
    void openFiles(const QStringList &paths);
    // A "quazel:" address.
    void getUrl(const QString &url);

    // ---- Folder choice and drop wells (MainViewControllerFolders.cpp) ---------------------------------
    FolderChoice *folderChoice() const { return m_folderChoice; }
    ImageFileWell *inputWell() const;
    OutputFolderWell *outputFolderImage() const;
    // The path of the image the preview shows; empty without one.
    QString currentImagePath() const;

signals:
    void imagesFoundStrChanged(const QString &text);
    void isLoggingChanged(bool logging);
    // The quit decision allowed quitting: the application ends its event loop.
    void quitApproved();

private:
    void observedOutputFolderChanged();
    void observedFilterDescriptionChanged();
    void observedForStatus(const QString &key);
    bool askAboutEditedWindows(bool *savedAny);
    void setUpFolderControls();

    QuazelGBSettings *m_settings = nullptr;
    std::unique_ptr<MainWindow> m_mainWin;
    QMutex m_theProcesingLock;
    QList<QVariantMap> m_tableRecords;
    qint64 m_imageIndex = 0;
    QString m_imagesFoundStr;
    QStringList m_readableTypes;
    QList<QMetaObject::Connection> m_observations;
    QString m_lastOutputFolder;
    QString m_lastFilterDescription;
    QMap<QString, QByteArray> *m_inputBookmarks = nullptr;
    bool m_filteringValid = false;
    qint64 m_sizedWindow = 0;
    qint64 m_commonTaskHeight = 0;
    FolderChoice *m_folderChoice = nullptr;
    FolderChoicePanel *m_folderPanel = nullptr;
};

} // namespace qz::shell
