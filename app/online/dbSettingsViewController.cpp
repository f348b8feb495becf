/*
 * Builds the Dropbox panel and turns its buttons into requests on one Dropbox client. An action
 * that needs the account first passes linkFirst(), which either lets it go on or remembers it and
 * starts the browser login; restClientDidLogin() then runs the remembered action. Outcomes come
 * back as client signals, which connectClient() ties to the panel's answer methods. Those answers
 * store the folder hash and the flag for an existing settings copy, which later requests read.
 */
#include "app/online/dbSettingsViewController.h"

#include "app/online/DBSession.h"
#include "app/online/DropboxSettings.h"
#include "app/online/QuoveraRedaction.h"
#include "app/shell/URLTextField.h"

#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/SettingsSyncPaths.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "platform/ui/UserInteraction.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qz::online {

namespace {

QPointer<dbSettingsViewController> &lastPanel()
{
    static QPointer<dbSettingsViewController> panel;
    return panel;
}

// One opener for the whole process, shared by every panel; an empty function means the desktop's
// browser.
dbSettingsViewController::PageOpener &pageOpener()
{
    static dbSettingsViewController::PageOpener opener;
    return opener;
}

// deletedPath() and loadedMetadata() compare against this same expression, so a change here has to
// be made there too.
QString settingsCopyPath()
{
    return settings::corvantaSettingsPath(QuazelPrefsFile);
}

} // namespace

// Creates widgets only; the session and the client stay untouched until an action or a login needs
// them.
dbSettingsViewController::dbSettingsViewController(QWidget *parent)
    : QWidget(parent)
{
    buildInterface();
}

dbSettingsViewController::~dbSettingsViewController() = default;

void dbSettingsViewController::buildInterface()
{
    setObjectName(QStringLiteral("dbSettingsViewController"));
    auto *layout = new QVBoxLayout(this);

    auto *intro = new QLabel(tr("Keep a copy of your settings, watermarks and IPTC/XMP list in the folder "
                                "\"Apps/Quazel\" of your Dropbox, and bring it back on this or another computer."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Buttons and linkFirst() share the Action signature, so a remembered action can be called
    // like a click. The actions ignore the sender.
    const auto button = [this](const QString &title, Action action) {
        auto *b = new QPushButton(title, this);
        connect(b, &QPushButton::clicked, this, [this, action, b] { (this->*action)(b); });
        return b;
    };

    auto *account = new QGroupBox(tr("Dropbox Account"), this);
    auto *accountRow = new QHBoxLayout(account);
    accountRow->addWidget(button(tr("Link Dropbox…"), &dbSettingsViewController::dropboxLogin));
    accountRow->addWidget(button(tr("Unlink"), &dbSettingsViewController::dropboxLogout));
    accountRow->addStretch();
    accountRow->addWidget(button(tr("Get Dropbox…"), &dbSettingsViewController::gotoDropBox));
    layout->addWidget(account);

    auto *copy = new QGroupBox(tr("Settings Copy"), this);
    auto *copyRow = new QHBoxLayout(copy);
    copyRow->addWidget(button(tr("Save to Dropbox"), &dbSettingsViewController::saveQuazelSettings));
    copyRow->addWidget(button(tr("Load from Dropbox…"), &dbSettingsViewController::loadQuazelSettings));
    copyRow->addWidget(button(tr("Delete on Dropbox"), &dbSettingsViewController::deleteQuazelSettings));
    copyRow->addStretch();
    layout->addWidget(copy);

    auto *share = new QGroupBox(tr("Watermark Folder"), this);
    auto *shareGrid = new QGridLayout(share);
    shareGrid->addWidget(button(tr("Share Watermark Folder"), &dbSettingsViewController::shareWatermarkFolder), 0, 0);
    shareGrid->addWidget(button(tr("Manage Shared Links…"), &dbSettingsViewController::unshareWatermarkFolder), 0, 1);
    shareGrid->setColumnStretch(2, 1);
    m_dropboxSharedURL = new shell::URLTextField(share);
    m_dropboxSharedURL->setObjectName(QStringLiteral("dropboxSharedURL"));
    m_dropboxSharedURL->setMinimumHeight(m_dropboxSharedURL->fontMetrics().height() + 8);
    shareGrid->addWidget(m_dropboxSharedURL, 1, 0, 1, 3);
    layout->addWidget(share);

    layout->addStretch();
    auto *statusRow = new QHBoxLayout;
    m_dropboxStatus = new QLabel(this);
    m_dropboxStatus->setObjectName(QStringLiteral("dropboxStatus"));
    // Statuses carry the service's messages and paths: shown as written.
    m_dropboxStatus->setTextFormat(Qt::PlainText);
    m_dropboxStatus->setWordWrap(true);
    m_activityIndicator = new QProgressBar(this);
    m_activityIndicator->setRange(0, 0);
    m_activityIndicator->setMaximumWidth(80);
    m_activityIndicator->setTextVisible(false);
    m_activityIndicator->hide();
    m_dropboxProgress = new QProgressBar(this);
    m_dropboxProgress->setRange(0, 1);
    m_dropboxProgress->hide();
    statusRow->addWidget(m_dropboxStatus, 1);
    statusRow->addWidget(m_activityIndicator);
    statusRow->addWidget(m_dropboxProgress);
    layout->addLayout(statusRow);
}

dbSettingsViewController *dbSettingsViewController::getSharedDbSettingsViewController()
{
    return lastPanel();
}

QString dbSettingsViewController::getDBClientLocalPath()
{
    return paths::expandTilde(QStringLiteral("~/Dropbox"));
}

void dbSettingsViewController::setPageOpener(PageOpener opener)
{
    pageOpener() = std::move(opener);
}

// The panel holds the session weakly and does not own it. Set it before the first restClient()
// call: an existing client is not rebuilt for a new session.
void dbSettingsViewController::setSession(DBSession *session)
{
    m_session = session;
}

// Falls back to the shared session again if the given one is destroyed. linkFirst() and
// unlinkSession() allow for a null result.
DBSession *dbSettingsViewController::session() const
{
    return m_session ? m_session.data() : DBSession::shared();
}

// The client is a child of the panel and is deleted with it. Its signals are connected before it
// is handed out, so the first request already has its answers in place.
DBRestClient *dbSettingsViewController::restClient()
{
    if (!m_restClient) {
        m_restClient = new DBRestClient(session(), this);
        connectClient(m_restClient);
        lastPanel() = this;
    }
    return m_restClient;
}

QString dbSettingsViewController::statusText() const
{
    return m_dropboxStatus->text();
}

// The file must keep this name: loadedFile() imports a download only when its name is
// QuazelPrefsFile.
QString dbSettingsViewController::downloadPath() const
{
    return paths::privateTempDir() + QLatin1Char('/') + QuazelPrefsFile;
}

void dbSettingsViewController::setStatus(const QString &text)
{
    m_dropboxStatus->setText(text);
    emit statusChanged(text);
}

// A plain switch, not a counter: one false ends the state however many times true was set.
void dbSettingsViewController::setWorking(bool working)
{
    if (working == m_working)
        return;
    m_working = working;
    m_activityIndicator->setVisible(working);
}

// Reports in the status line and the log, without a dialog, and ends the working state. Title
// "Downloading File Failed" with message "not found" reads "Downloading File Failed : not found".
void dbSettingsViewController::errorWithTitle(const QString &title, const QString &message)
{
    ui::beep();
    setWorking(false);
    const QString text = QStringLiteral("%1 : %2").arg(title, message);
    logOnline(text);
    setStatus(text);
}

void dbSettingsViewController::openPage(const QUrl &url)
{
    const bool opened = pageOpener() ? pageOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        logOnline(QStringLiteral("Dropbox: %1 could not be opened in the browser").arg(url.toString()));
}

void dbSettingsViewController::unlinkSession()
{
    if (DBSession *s = session())
        s->unlinkAll();
}

// One action can wait at a time: a second one chosen before the login completes replaces the
// first. Without a session the action stays remembered, but no login starts.
bool dbSettingsViewController::linkFirst(Action action, const QString &notLinkedLine)
{
    DBSession *s = session();
    if (s && s->isLinked())
        return true;
    logOnline(notLinkedLine);
    m_doAfterLogin = action;
    if (s)
        s->getRequestToken(this);
    else
        logOnline(QStringLiteral("Dropbox: no session to log in with"));
    return false;
}

void dbSettingsViewController::restClientDidLogin()
{
    setWorking(true);
    // Sends the hash last stored by loadedMetadata(), empty at first, so the client can answer
    // metadataUnchanged() when nothing is new.
    restClient()->loadMetadata(CorvantaSettings, m_settingFolderHash);
    if (Action action = m_doAfterLogin) {
        // Performed once: a later login does not repeat it.
        m_doAfterLogin = nullptr;
        QWidget *front = m_mainWindow ? m_mainWindow.data() : window();
        front->show();
        front->raise();
        front->activateWindow();
        // Queued rather than called, so that the action starts after this method has ended the
        // working state below; called directly, an action's own setWorking(true) would be undone
        // at once. With the panel as context, the call is dropped if the panel is destroyed first.
        QTimer::singleShot(0, this, [this, action] { (this->*action)(this); });
    }
    setWorking(false);
}

// Unlinking comes before the report, so the next action finds no link and goes through the login
// again.
void dbSettingsViewController::sessionDidReceiveAuthorizationFailure(const QString &userId)
{
    logOnline(QStringLiteral("sessionDidReceiveAuthorizationFailure %1").arg(userId));
    unlinkSession();
    setWorking(false);
    errorWithTitle(tr("Session Receive Authorization Failure"), tr("try again"));
}

// ---- actions ----

void dbSettingsViewController::saveQuazelSettings(QObject *)
{
    if (!linkFirst(&dbSettingsViewController::saveQuazelSettings, QStringLiteral("not logged in"))) {
        logOnline(QStringLiteral("still not logged in"));
        return;
    }
    if (!session() || !session()->isLinked())
        return logOnline(QStringLiteral("still not logged in"));
    logOnline(QStringLiteral("Dropbox saving Quazel Settings"));
    restClient()->loadMetadata(CorvantaSettings, m_settingFolderHash);
    setWorking(true);
    // The flag comes from the last listing that arrived and is false until one has, so a first
    // save may ask for folders that already exist.
    if (!m_hasQuazelSettings)
        createAppStructure();
    // The copy holds the settings as they are now, not as last written.
    if (!QuazelGBSettings::sharedInstance()->writePrefsAndSync())
        logOnline(QStringLiteral("Dropbox: the preferences could not be written before the upload"));
    const QString prefs = settings::quazelPrefsFilePath();
    restClient()->uploadFile(QFileInfo(prefs).fileName(), CorvantaSettings, prefs);
}

void dbSettingsViewController::loadQuazelSettings(QObject *)
{
    if (!linkFirst(&dbSettingsViewController::loadQuazelSettings, QStringLiteral("Dropbox not logged in")))
        return;
    if (!session() || !session()->isLinked())
        return logOnline(QStringLiteral("still not logged in"));
    logOnline(QStringLiteral("Dropbox loading Settings"));
    setStatus(tr("loading Quazel Settings"));
    // The import happens later, in loadedFile(), once the copy has been written to the temporary
    // path.
    restClient()->loadFile(settingsCopyPath(), downloadPath());
}

void dbSettingsViewController::deleteQuazelSettings(QObject *)
{
    if (!linkFirst(&dbSettingsViewController::deleteQuazelSettings, QStringLiteral("Dropbox not logged in")))
        return;
    if (!session() || !session()->isLinked())
        return logOnline(QStringLiteral("still not logged in"));
    logOnlineIf(debugOn(DebugGeneral), QStringLiteral("Dropbox deleting Settings"));
    setWorking(true);
    restClient()->deletePath(settingsCopyPath());
}

void dbSettingsViewController::shareWatermarkFolder(QObject *)
{
    if (!linkFirst(&dbSettingsViewController::shareWatermarkFolder, QStringLiteral("Dropbox not logged in")))
        return;
    if (!session() || !session()->isLinked())
        return logOnline(QStringLiteral("still not logged in"));
    setStatus(tr("Sharing watermark folder..."));
    // The link arrives in sharedPath(), which copies it to the clipboard and shows it in the
    // panel.
    restClient()->sharePath(settings::corvantaSettingsPath(watermarkSubFolder));
}

// Revokes nothing itself: it opens the web page where the user manages links, and so needs no
// linked session here.
void dbSettingsViewController::unshareWatermarkFolder(QObject *)
{
    openPage(DropboxSettings::address(DropboxSettings::webHost(), QStringLiteral("/links")));
}

void dbSettingsViewController::gotoDropBox(QObject *)
{
    const QUrl url = DropboxSettings::signUpUrl();
    if (url.isValid())
        openPage(url);
}

void dbSettingsViewController::primeMetaData(QObject *)
{
    restClient()->loadMetadata(CorvantaSettings, m_settingFolderHash);
}

// Unlike linkFirst() this remembers no action, though one still waiting from before will run when
// the login completes.
void dbSettingsViewController::dropboxLogin(QObject *)
{
    setStatus(tr("Requesting access via web browser"));
    if (DBSession *s = session())
        s->getRequestToken(this);
}

void dbSettingsViewController::dropboxLogout(QObject *)
{
    setStatus(tr("Unlinked"));
    unlinkSession();
}

// Asks for the parent folder before its two subfolders. The answers are not awaited here; a
// failure comes to createFolderFailed().
void dbSettingsViewController::createAppStructure()
{
    logOnline(QStringLiteral("creating Quazel Dropbox Structure."));
    restClient()->createFolder(CorvantaSettings);
    restClient()->createFolder(settings::corvantaSettingsPath(watermarkSubFolder));
    restClient()->createFolder(settings::corvantaSettingsPath(IPTCXMPSubFolder));
}

} // namespace qz::online
