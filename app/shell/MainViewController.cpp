/*
 * Connects the main window's controls to the controller and takes the application through its
 * launch. The constructor makes the window and its connections; awakeFromNib(),
 * applicationWillFinishLaunching() and applicationDidFinishLaunching() then follow in that order.
 * The first measures the common-task area before the second shows the window and may fold that
 * area, and the third asks its questions before it restores the input list. Incoming addresses
 * pass through getUrl(), which logs a reduced form and hands on the full one. The destructor stops
 * the scan and waits for its threads while the members still exist.
 */
#include "app/shell/MainViewController.h"
#include "app/desktop/URLHandlerCommand.h"
#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/PreviewDrawing.h"

#include "app/library/DropboxSession.h"
#include "app/shell/FolderChoice.h"
#include "app/shell/FolderChoicePanel.h"
#include "app/shell/ImageFileWell.h"
#include "app/shell/InputScan.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/RunAccount.h"
#include "engine/pipeline/ScanQueues.h"
#include "app/shell/LoggingOptionsBox.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QuazelPluginInstall.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/imageio/ImageSource.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/PlainToolTip.h"
#include "platform/ui/UserInteraction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QToolButton>
#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

namespace qz::shell {

MainViewController::MainViewController(QObject *parent)
    : QObject(parent)
    , m_settings(QuazelGBSettings::sharedInstance())
    , m_mainWin(std::make_unique<MainWindow>())
{
    m_thumbnailLoad = std::make_unique<BackgroundLoad>();
    m_previewLoad = std::make_unique<PreviewDrawing>();
    m_hiddenTextLoad = std::make_unique<BackgroundLoad>();
    connect(m_mainWin.get(), &MainWindow::toolbarTagTriggered, this, [this](int tag) { selectTab(tag); });
    // currentChanged fires for a page chosen by the user and for one set from code, so both ways
    // of changing tabs reach the same handler.
    connect(m_mainWin->mainTabs(), &QTabWidget::currentChanged, this, &MainViewController::tabViewDidSelectTabViewItem);
    connect(m_mainWin->disclosureCommonTask(), &QAbstractButton::clicked, this,
            [this] { commonTaskDisclosure(m_mainWin->disclosureCommonTask()); });
    LoggingOptionsBox *logging = m_mainWin->loggingOptions();
    connect(logging, &LoggingOptionsBox::checkboxClicked, this, &MainViewController::loggingOptions);
    connect(logging->historyLogSwitch(), &QAbstractButton::clicked, this, [this] { toggleLogFile(); });
    connect(logging->showLogButton(), &QAbstractButton::clicked, this, &MainViewController::showLogFile);
    connect(m_mainWin->helpButton(), &QAbstractButton::clicked, this, [this] { help(false); });
    connect(m_mainWin->helpAction(), &QAction::triggered, this, [this] { help(true); });
    connect(m_mainWin.get(), &MainWindow::otherOSDownloadsTriggered, this, &MainViewController::otherOSDownloads);
    setUpFolderControls();
    connect(m_mainWin->showBackupFolderAction(), &QAction::triggered, this, [this] {
        if (m_folderChoice)
            m_folderChoice->showBackupFiles();
    });
    // The lambda drops the button's checked flag, which is no RunStarter. The default,
    // RunStarter::Window, applies, so this run may ask the user questions.
    connect(m_mainWin->processButton(), &QPushButton::clicked, this, [this] { startProcessing(); });
    connect(m_mainWin->processAction(), &QAction::triggered, this, [this] { startProcessing(); });
    connect(m_mainWin->runAccountButton(), &QPushButton::clicked, this, [this] { showRunAccount(); });
    // One button serves both the batch run and the scan, so its tag is read at the click, not when
    // connecting. Tag 1 cancels the run; an unset property reads as 0 and cancels the scan.
    connect(m_mainWin->cancelScanButton(), &QPushButton::clicked, this,
            [this] { cancelScanningInput(m_mainWin->cancelScanButton()->property("tag").toLongLong()); });
    setupInputScan();
    setupInputResetMenu();
    // Signals sent before these connections are made do not reach the well. Without a well the
    // controller works on, and its label and tool tip signals have no receiver here.
    if (ImageFileWell *well = inputWell()) {
        connect(this, &MainViewController::inputWellLabelChanged, well, &ImageFileWell::makeImageLabel);
        // The tool tip lists the input's folders by name.
        connect(this, &MainViewController::inputWellToolTipChanged, well,
                [well](const QString &toolTip) { well->setToolTip(ui::plainToolTip(toolTip)); });
    }
    setUpSavingView();
    setUpPreview();
    setUpIptcPanel();
}

MainViewController::~MainViewController()
{
    tearDownPreview();
    stopObserving();
    NotificationCenter::defaultCenter().removeObservers(this);
    // The cancel flag and the queues come before the wait below; waiting first would hold the
    // destructor until the scan had run its full course.
    m_scan->canceling.store(true);
    m_scan->queues->cancelAllOperations();
    // A QPointer turns null when its thread object is deleted, so threads already gone are
    // skipped. wait() has no time limit here: the destructor blocks until each remaining thread
    // has ended.
    for (const QPointer<QThread> &thread : std::as_const(m_scanThreads)) {
        if (thread)
            thread->wait();
    }
}

// ---- Wake-up ------------------------------------------------------------------------------------------

void MainViewController::awakeFromNib()
{
    m_tableRecords.clear();
    m_mainWin->progressIndicator()->hide();
    m_mainWin->cancelScanButton()->hide();
    selectTab();
    selectTabTag(0);
    // Output to Dropbox is offered while the Dropbox client runs.
    if (m_folderPanel && m_folderPanel->outputToDropboxAction())
        m_folderPanel->outputToDropboxAction()->setEnabled(QuazelPluginInstall::FindDropboxProcess());
    // The common-task area as laid out.
    m_mainWin->ensurePolished();
    // Activating the layout computes the geometry now. Otherwise that would wait for the event
    // loop or the first show, and the height read below could be out of date.
    if (m_mainWin->layout())
        m_mainWin->layout()->activate();
    const int laidOut = m_mainWin->commonTaskArea()->height();
    // A laid-out height of 120 is kept as 120; a height of 0 falls back to the size hint. The
    // value has to be taken while the area is still unfolded.
    m_commonTaskHeight = laidOut > 0 ? laidOut : m_mainWin->commonTaskArea()->sizeHint().height();
}

// ---- Launch ----------------------------------------------------------------------------------------------

void MainViewController::applicationWillFinishLaunching()
{
    // The attribute is set only around this first show, so the window appears without taking the
    // focus, and later shows activate it as usual.
    m_mainWin->setAttribute(Qt::WA_ShowWithoutActivating);
    m_mainWin->show();
    m_mainWin->setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Folding goes through click() so that it takes the same road as the user's own click and ends
    // in commonTaskDisclosure().
    if (!m_settings->mainExpanded())
        m_mainWin->disclosureCommonTask()->click();
    initLogSettings();
    m_readableTypes = ImageSource::typeIdentifiers();
    startObserving();
    updateProcessStatusMessage();
}

// The text serves as both the accept button's label and the preference key. Changing its wording
// or translation therefore changes the key: an earlier acceptance is no longer found, and the
// disclaimer is shown again.
QString MainViewController::disclaimerKey()
{
    return tr("I Understand and Agree");
}

qint64 MainViewController::disclaimerValue()
{
    return PreferenceStore::application().value(disclaimerKey()).toLongLong();
}

void MainViewController::applicationDidFinishLaunching()
{
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("applicationDidFinishLaunching");

    // An absent answer reads as 0 and brings up the disclaimer; the 10 stored on acceptance passes
    // this test, so later launches skip it.
    if (disclaimerValue() <= 9) {
        ui::AlertRequest disclaimer;
        disclaimer.style = ui::AlertStyle::Warning;
        disclaimer.message = tr("Protecting your photos is our greatest priority, which is why we strongly advise "
                                "against using Quazel (or any software) to replace original digital images files.");
        disclaimer.informativeText = tr(
            "Quazel employs a very strong technique to apply watermarks to digital image files. The system has been "
            "designed to make it hard to erase watermarks once they hae been applied. Therefore it may not actually "
            "be possible to remove a watermark once applied.\n\nQuazel copies the original files and watermarks "
            "those duplicates, leaving the original files unchanged. It is purposely made difficult to replace your "
            "original files. Should you choose to replace your original images and then delete the backups, the "
            "Developer, or any parties relating to the creation, distribution or retail of Quazel will not be held "
            "liable in any way for damage.\n");
        disclaimer.buttons = {disclaimerKey(), tr("Cancel")};
        disclaimer.defaultButton = 0;
        // 0 is the index of the accept button, so any other answer asks to quit. If terminate()
        // allows it, the rest of the launch is skipped. If it answers false, the launch goes on
        // with nothing stored, and the next launch asks again.
        if (ui::runAlert(disclaimer) != 0) {
            if (terminate())
                return;
        } else {
            PreferenceStore &defaults = PreferenceStore::application();
            defaults.setValue(disclaimerKey(), qint64(10));
            QString error;
            // A failed write is only logged; the launch continues.
            if (!defaults.synchronize(&error))
                QZ_LOG(lcShell) << QStringLiteral("Cannot store the disclaimer answer: %1").arg(error);

            // The previous version's offer belongs to the launch that showed the disclaimer.
            if (QuazelGBSettings::v3PrefsExists() && m_settings->v3PrefsWhereLoaded()) {
                // This sits inside the acceptance branch, so once the 10 is stored, a user who
                // answered No is not asked again at the next launch.
                ui::AlertRequest offer;
                offer.style = ui::AlertStyle::Informational;
                offer.message = tr("Import Quazel V3 Prefs");
                offer.informativeText = tr(
                    "Import the existing watermarks and most settings\n\nNotes:\n• that input, output and thumbnail "
                    "folder need to be reset\n• layout & text effects may vary from V3, so you should preview and edit "
                    "your watermarks as needed.");
                offer.buttons = {tr("Yes"), tr("No")};
                if (ui::runAlert(offer) == 0)
                    applyV3Prefs();
            }
        }
    }

    setupDropboxSession();
    updateResetMenu();

    // With no stored input list there is neither a reset nor a scan. Otherwise policies 1 and 3
    // clear the input at launch, and the remaining values, such as 0 or 2, scan the remembered
    // paths again.
    if (m_settings->hasValue(QuazelGBSettings::Key::inputFolderList)) {
        const qint16 policy = m_settings->resetInput();
        if (policy == 1 || policy == 3) {
            QZ_LOG(lcShell) << QStringLiteral("Reseting input on startup");
            doInputReset();
        } else {
            QZ_LOG_IF(DebugGeneral, lcShell)
                << QStringLiteral("bgSetting.inputFolderList %1").arg(m_settings->inputFolderList().join(QStringLiteral(", ")));
            rescanInput();
        }
    }

    if (IPTCItemsListController *panel = ApplicationObjects::iptcCtrl()) {
        panel->loadIPTCList();
        panel->startObserving();
    } else {
        QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("No IPTC/XMP panel: its list is neither loaded nor observed");
    }
}

// The session is shared by the whole process, so it is created and connected only on the first
// call; a repeated call just logs whether it is linked.
void MainViewController::setupDropboxSession()
{
    if (!DropboxSession::sharedSession()) {
        auto session = DropboxSession::create(DropboxSession::storedConsumerKey(),
                                              DropboxSession::storedConsumerSecret());
        connect(session.get(), &DropboxSession::authorizationFailed, this, [](const QString &userId) {
            QZ_LOG(lcShell) << QStringLiteral("Dropbox: authorization failed for user %1").arg(userId);
        });
        // A saved link may be read back a moment after the session was made.
        connect(session.get(), &DropboxSession::linkChanged, this, [](bool linked) {
            QZ_LOG(lcShell) << (linked ? QStringLiteral("Dropbox session is linked") : QStringLiteral("Dropbox session is unlinked"));
        });
        // The move empties the local pointer, so the connections above have to be made first, and
        // the code below fetches the session through sharedSession().
        DropboxSession::setSharedSession(std::move(session));
    }
    if (DropboxSession::sharedSession()->isLinked())
        QZ_LOG(lcShell) << QStringLiteral("Dropbox session is linked");
}

void MainViewController::getUrl(const QString &url)
{
    // The address can carry login codes in its query and a path in its command: only the scheme and
    // the handler's road (or the command's length) are logged.
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    // For "quazel:abc" the colon is at 6 and the command starts at 7. Without a colon the index is
    // -1, so the whole address is taken as the command.
    QString command = URLHandlerCommand::loggableCommand(url.mid(colon + 1));
    if (command.startsWith(QLatin1String("//")))
        command.remove(0, 2);
    // qMax matters when there is no colon: left(-1) returns the entire string, which would put the
    // full address in the log, while left(0) logs an empty scheme.
    QZ_LOG(lcShell) << QStringLiteral("getUrl: scheme %1, command \"%2\"").arg(url.left(qMax<qsizetype>(colon, 0)).toLower(), command);
    // The handler gets the address unchanged; the shortening above serves the log alone.
    URLHandlerCommand::processURL(url);
}

} // namespace qz::shell
