#pragma once

// The controller of the main window and the application's delegate: it wakes the window, answers
// the launch steps (will-finish, did-finish), observes ten settings, keeps the status line and the
// results line, posts user notifications, and decides whether the application may quit.
//
// Duties of their own (input list and scan, batch start, preview, folder choice, tabs and logging
// box) attach to this class as their parts land; until then their entry points here write a log
// line. Main thread only.

#include "app/sharing/PreviewMainWindow.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace qz {
class QuazelFiltering;
class ScanQueues;
class ScanSession;
struct InputScanShared;
class DrawWatermark;
class IPTCViewController;
class RunAccount;
}

class QAction;
class QMenu;
class QTimer;

namespace qz {
class MainWindow;
}

class QAbstractButton;
class QCheckBox;

namespace qz {
class QuazelGBSettings;
}

class QUrl;
class QImage;
class QPoint;
class QLineEdit;
class QWidget;

namespace qz {
class BackgroundLoad;
class PreviewDrawing;
struct DrawnPreview;
class ImageInfoPanel;
}

namespace qz::shell {

class FolderChoice;
class FolderChoicePanel;
class ImageFileWell;
class OutputFolderWell;
class StegoProcessWindow;
class RunAccountWindow;
class SavingViewController;
class AttachedWindow;
class FloatingPreviewPanel;
class MainPreviewView;

class MainViewController : public QObject, public PreviewMainWindow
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
    // During a run it answers false: the run is cancelled first (see quitAfterRun).
    bool terminate();
    // The quit path when the program is ended from outside (a signal, named by the cause): the
    // settings and the IPTC/XMP list are written as by every quit, but no question is asked; the
    // unsaved changes of edited windows are logged and left unsaved. Emits quitApproved. During a
    // run, the run is cancelled first.
    void terminateUnasked(const QString &cause);
    // A quit asked for while a run goes on: the run is cancelled as its Cancel control cancels it
    // (the outputs under way are dropped, the written ones stay) and the quit follows from the
    // event loop once the run has returned. `cause` names an unasked quit (a signal); empty, the
    // quit asks as usual. An unasked quit is never turned back into one that asks. Answers false,
    // doing nothing, when no run goes on.
    bool quitAfterRun(const QString &cause);
    // Whether a quit waits for the run to end.
    bool isQuitAfterRun() const { return m_quitAfterRun.has_value(); }
    void cleanupSANDBOXScope();
    // The application's input bookmarks (input path to bookmark data); null while there are none.
    void setInputBookmarks(QMap<QString, QByteArray> *bookmarks) { m_inputBookmarks = bookmarks; }
    void setupDropboxSession();

    // ---- The input list and its background scan (MainViewControllerInput*.cpp) ----------------------
    const QList<QVariantMap> &tableRecords() const override { return m_tableRecords; }
    // application:openFiles: the one entry for paths: IPTC/XMP set files are loaded, watermark
    // documents imported, everything else becomes input and is scanned.
    void openFiles(const QStringList &paths);
    // Files dropped on the input well: remembered and scanned, without bookmarks.
    void promisDrop(const QStringList &paths);
    // Starts a background scan of the paths (processNewList:itemList:).
    void processNewList(const QStringList &itemList);
    // A record of the scan, on the main thread (mainThread_handleLoadedImages:); an empty record
    // asks for the current image again.
    void handleLoadedImage(QVariantMap record);
    // The scan timer's tick: the end of the scan once nothing of it is left.
    void updateProgress();
    void updateCountIndicator();
    void resetTimerSettings();
    // The cancel button: tag 1 cancels the batch run, any other tag the scan.
    void cancelScanningInput(qint64 tag);
    void cancelClearInputOperation(qint64 tag = 0);
    void rescanInput();
    void doInputReset();
    void updateResetMenu();
    void inputResetChanged(QAction *item);
    QString menuItemReset() const;
    static QString resetMenuTitle(qint64 policy);
    void resetInputMsg();
    void inputImageUpdated();
    // The 2-second scan timer; active while a scan runs.
    QTimer *timer() const { return m_scanTimer; }
    bool isScanning() const;
    // True while neither scan queue holds an operation and no scan thread is queueing.
    bool isScanIdle() const;
    QMenu *inputResetMenu() const { return m_inputResetMenu; }
    // The controller's own lock: appends to the list, its sort and the scan's duplicate test.
    QMutex &objectLock();
    // The input well's tooltip and the texts of the input well's label.
    QString inputWellToolTip() const { return m_inputWellToolTip; }
    static QString inputWellToolTipFor(const QStringList &remembered, const QString &filterDescription);
    // ---- Batch run start and summary (MainViewControllerProcessing*.cpp) -------------------------------
    // Who starts a run: the window (its button, menu, the automatic run after a scan, an editor), or
    // a script, which cannot answer a question: a run a script started is refused at its start
    // whatever it would have to ask, and a question it meets later is answered with its Stop (or
    // Abort), the run's summary saying why.
    enum class RunStarter { Window, Script };
    // The process button, the menu, scripting and the automatic run after a scan.
    void startProcessing(RunStarter starter = RunStarter::Window);
    // The whole list.
    void startProcessingNow();
    // Records first to last (1-based, inclusive): checks, prompt, run and summary.
    void startProcessingFrom(qint64 first, qint64 last);
    bool isProcessing() const { return m_processing; }
    // Why a run cannot start with the settings and input as they are: the one list of checks of
    // the process button, the menu command and scripting's start command (no input, no usable
    // output or thumbnail folder, no watermark to draw, hidden text without JPEG output). While a
    // scan runs, an empty list is not yet a reason. A script cannot answer the run's questions:
    // started by one, a run is also refused whatever it would ask (unattendedRunRefusal).
    struct RunRefusal {
        QString text;   // in the words the refusal shows; empty: the run may start
        // Shown on the status line, with this results line and a second beep, instead of in the
        // start-failed sheet.
        bool onStatusLine = false;
        QString resultsLine;
    };
    RunRefusal runStartRefusal(RunStarter starter = RunStarter::Window) const;
    // What a run would ask that no script can answer, as a refusal; empty when it would ask
    // nothing the settings, the watermark and the folders there already tell of: a folder it
    // writes into (RunFolders, with the very folders the run takes) that other users may change or
    // that it could not enter, thumbnails that take the outputs' names, the hidden text's password,
    // the contact card's missing fields.
    QString unattendedRunRefusal(const QVariantMap &watermark) const;
    // The kind text of a run's summary by what the settings produce.
    static QString processingKindText(bool watermark, bool resize, bool thumbnails, bool renaming);
    // The hidden-text window (made on first use).
    StegoProcessWindow *stegoProcessWin();
    // Replaces the renderer's walk over the list (tests stand in a run of their own); none: the
    // renderer's workOnCurrentList.
    using BatchRunner = std::function<bool(DrawWatermark &renderer, const QVariantList &list, QVariantMap *iptc,
                                           const QVariantMap &watermark, qint64 first, qint64 last)>;
    void setBatchRunner(BatchRunner runner) { m_batchRunner = std::move(runner); }
    // What the last run did with each input, and how many inputs it was asked to work on
    // (MainViewControllerRunSummary.cpp).
    const RunAccount &lastRunAccount() const;
    qint64 lastRunInputs() const { return m_lastRunInputs; }
    // The window listing the last run's inputs that were not written as asked (made on first use),
    // shown by the button beside the results line.
    RunAccountWindow *runAccountWindow();
    void showRunAccount();

    // Shows a status text (red for a problem) and announces it.
    void setStatusText(const QString &text, const QString &toolTip = QString(), bool problem = false);

    // A "quazel:" address.
    void getUrl(const QString &url);

    // ---- Folder choice and drop wells (MainViewControllerFolders.cpp) ---------------------------------
    FolderChoice *folderChoice() const { return m_folderChoice; }
    ImageFileWell *inputWell() const;
    OutputFolderWell *outputFolderImage() const;
    // The path of the current image; with an empty list the sample image among the resources.
    // Takes the controller's own lock, so it never sees the list in the middle of an append or a
    // sort (MainViewControllerPreview.cpp).
    QString currentImagePath() const override;
    // The output settings view on the Renaming, Resizing and Filtering pages.
    SavingViewController *savingView() const { return m_savingView; }
    // The IPTC/XMP panel on the metadata page; the application registers it as the IPTC controller.
    IPTCViewController *iptcPanel() const { return m_iptcPanel; }

    // ---- Current image, navigation and the preview panel (MainViewControllerPreview*.cpp) -----------
    // The sample image shown while the input list is empty.
    static QString samplePreviewPath();
    // imageIndex + 1.
    qint64 currentImage() const { return m_imageIndex + 1; }
    qint64 totalImages() const { return m_tableRecords.size(); }
    // A copy of the input list, taken under the controller's lock.
    QList<QVariantMap> currentBGList() const;
    qint64 imageIndex() const { return m_imageIndex; }
    void setImageIndex(qint64 index) { m_imageIndex = index; }
    // Move the current image forward or back, wrapping at the ends of the list.
    void nextImputImage(QObject *sender = nullptr);
    void previousImputImage(QObject *sender = nullptr);
    // Shows the thumbnail of the image (none: clears it); the same path again does nothing. The
    // thumbnail is decoded on a worker thread; the loading warning shows until it is in the view.
    void setSourceImageURL(const QUrl &url);
    // "2 of 3" with the current position and the count; 0 clears the counter.
    void updatePreviewCounter(qint64 count);
    // The main page's view of the current image.
    MainPreviewView *previewView() const { return m_previewView; }
    QString previewPathCache() const { return m_previewPathCache; }
    // Toggles the preview panel (the thumbnail, the Preview button, scripting, the library).
    void previewWatermark(QObject *sender = nullptr);
    void quickLookPreviewItems(QObject *sender = nullptr) { previewWatermark(sender); }
    // Renders the current image with the current watermark into the panel, making it when needed.
    // The image is decoded on a worker thread and drawn when it is ready; a later request
    // supersedes one on its way.
    void updatePreview(qint64 total, QObject *sender = nullptr);
    // Re-renders while the panel exists (the watermark changed).
    void wmkChangedUpdatePreview();
    void changedWatermark(QObject *sender = nullptr);
    void closePreview();
    // The image the panel shows; null without a panel.
    QImage getExistingPreviewImage() const;
    // The panel while it exists.
    FloatingPreviewPanel *previewAttachedWindow() const;
    // True while the main page's thumbnail, the preview or the hidden text is being read from the
    // current image, or the information panel reads its file.
    bool isLoadingPictures() const;

    // ---- Image information and hidden text (MainViewControllerHiddenText.cpp) ------------------------
    // Shows the shared image-information panel when it is hidden, hides it when it is visible.
    void getInfoAction(QObject *sender = nullptr);
    // Opens the pass phrase window, or reads the hidden text with the typed pass phrase.
    void SegoPasswordChanged(ImageInfoPanel *panel);
    // Reads the hidden text of the panel's image into its comment field, on a worker thread (the
    // whole picture is decoded): the field is empty until the text or the reason it is missing
    // arrives. `answered` hears whether a text was found; a read superseded by another one, or
    // whose panel moved on to another file, answers nothing.
    void updateStegoPassword(ImageInfoPanel *panel, std::function<void(bool found)> answered = {});
    // The process-wide attached window (one at most, shared by every controller), or null.
    static AttachedWindow *attachedWindow();
    // Lends the view to a new attached window pointing at the point of the window from the side
    // (AttachedWindow::Side) at 10 pixels; with includeClose its close button closes it.
    static AttachedWindow *showAttachedWithView(QWidget *view, QWidget *window, bool includeClose, int side,
                                                const QPoint &point);
    static void closeAttachedWindow();
    // The pass phrase field and the view that holds it.
    QLineEdit *stegoPassword() const { return m_stegoPassword; }
    QWidget *stegoPasswordView() const { return m_stegoPasswordView.get(); }

signals:
    // The current image changed: the library drawer refreshes its thumbnail.
    void libraryRefreshRequested();
    void imagesFoundStrChanged(const QString &text);
    // Every status text set by the input list and the batch run, as shown.
    void statusTextShown(const QString &text, bool problem);
    void inputWellToolTipChanged(const QString &toolTip);
    // The input well's label: the remembered input with the list's count (-1 while scanning).
    void inputWellLabelChanged(const QStringList &remembered, qint64 count);
    // The image counter of the preview is to be refreshed (updatePreviewCounter:).
    void previewCounterRefresh(qint64 count);
    void isLoggingChanged(bool logging);
    // The quit decision allowed quitting: the application ends its event loop.
    void quitApproved();

private:
    void observedOutputFolderChanged();
    void observedFilterDescriptionChanged();
    void observedForStatus(const QString &key);
    bool askAboutEditedWindows(bool *savedAny);
    // The visible top-level windows other than the main window, in the order they were made.
    QList<QPointer<QWidget>> otherVisibleWindows() const;
    void setUpFolderControls();
    void setupInputScan();
    void setupInputResetMenu();
    void finishInputScan(bool allowAutoProcess = true);
    void restoreInputBookmarks();
    void routeInputPaths(const QStringList &inputPaths);
    void cancelScanQueues();
    // Cancels the running scan and empties the list (a new scan follows).
    void emptyInputList();
    // Takes the records of files that are no longer there out of the input list.
    void dropVanishedRecords();
    void setInputWellToolTip(const QString &toolTip);
    void runRecords(qint64 first, qint64 last, RunStarter starter = RunStarter::Window);
    bool waitForInputScan();
    void waitUntilScanIdle();
    bool askForHiddenText(const QString &hidden, DrawWatermark *renderer);
    // The end of a run: the status line, the results line, the notification and the list of files
    // from the renderer's account.
    // `unanswered`: why a run no one watched stopped at a question (UnattendedAlerts::reason()).
    void summarizeRun(const DrawWatermark &renderer, bool succeeded, bool cancelled, bool wholeList, qint64 inputs,
                      const QString &unanswered = QString());
    void setUpSavingView();
    void setUpPreview();
    void tearDownPreview();
    void dropPreviewPanel();
    // Shows the current image drawn with the watermark (on a worker) in the panel.
    void showPreview(const QVariantMap &watermark, const DrawnPreview &drawn);
    // The preview panel's title for the current picture.
    QString previewTitle(const QVariantMap &watermark) const;
    void setUpHiddenTextReading();
    void tearDownHiddenTextReading();
    void setUpIptcPanel();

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

    // The input scan (MainViewControllerInput*.cpp).
    std::shared_ptr<qz::InputScanShared> m_scan;
    std::shared_ptr<qz::QuazelFiltering> m_filtering;
    QHash<quint64, std::shared_ptr<qz::ScanSession>> m_liveScans;
    QList<QPointer<QThread>> m_scanThreads;
    QTimer *m_scanTimer = nullptr;
    QMenu *m_inputResetMenu = nullptr;
    QMap<QString, QByteArray> m_ownInputBookmarks;
    bool m_inputBookmarksRestored = false;
    QString m_inputWellToolTip;
    qint64 m_startScanTime = 0;
    qint64 m_endScanTime = 0;

    // The batch run (MainViewControllerProcessing*.cpp): set for the whole of a run.
    bool m_processing = false;
    // A quit that came during the run: the cause of an unasked one, empty for one that asks.
    std::optional<QString> m_quitAfterRun;
    void quitNowThatTheRunEnded();
    // Set while the run walks its records: its controls and texts are the run's.
    bool m_runWalking = false;
    // The last run's outcome is on the status and results lines: it stays there until the user
    // changes the input or starts again, whatever scan ends meanwhile.
    bool m_runOutcomeShown = false;
    StegoProcessWindow *m_stegoProcessWin = nullptr;
    BatchRunner m_batchRunner;
    std::unique_ptr<RunAccount> m_lastRunAccount;
    qint64 m_lastRunInputs = 0;
    QPointer<RunAccountWindow> m_runAccountWindow;
    SavingViewController *m_savingView = nullptr;

    // The current image's views and the preview panel (MainViewControllerPreview*.cpp).
    MainPreviewView *m_previewView = nullptr;
    QString m_previewPathCache;
    QPointer<FloatingPreviewPanel> m_previewAttachedWindow;
    // The pictures decoded for the views on worker threads.
    std::unique_ptr<BackgroundLoad> m_thumbnailLoad;
    std::unique_ptr<PreviewDrawing> m_previewLoad;
    std::unique_ptr<BackgroundLoad> m_hiddenTextLoad;
    // The panel moved to a picture while hidden: its hidden text is read once the panel is shown.
    bool m_hiddenTextUnread = false;
    // The hidden-text read that waits for the information panel to have read its file.
    QMetaObject::Connection m_hiddenTextWaitsForPanel;
    // The hidden-text pass phrase view, lent to the attached window while it is open.
    std::unique_ptr<QWidget> m_stegoPasswordView;
    QLineEdit *m_stegoPassword = nullptr;
    IPTCViewController *m_iptcPanel = nullptr;
};

} // namespace qz::shell
