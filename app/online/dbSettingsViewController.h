#pragma once

// The Dropbox synchronisation panel: links the application to a Dropbox account, keeps a copy of
// the preferences file (settings, watermark list, IPTC/XMP list) in the application folder
// "/Apps/Quazel" of that Dropbox, brings such a copy back and merges it, deletes the copy, shares
// the watermark folder by a link, and unlinks the account.
//
// The actions that need the link start the browser login when the session is unlinked and are
// performed by themselves once the login completes (once: the remembered action is cleared when it
// runs). Every outcome is written to the status line.
//
// Its Dropbox client is made on first use, bound to the shared session of the online services.

#include "app/online/DBRestClient.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qz::shell {
class URLTextField;
}

namespace qz::online {

class DBSession;

class dbSettingsViewController : public QWidget
{
    Q_OBJECT

public:
    explicit dbSettingsViewController(QWidget *parent = nullptr);
    ~dbSettingsViewController() override;

    // The last panel whose client was made; the user's local Dropbox folder ("~/Dropbox").
    static dbSettingsViewController *getSharedDbSettingsViewController();
    static QString getDBClientLocalPath();

    // The window brought to the front before a remembered action runs (the panel's own window
    // when none is set).
    void setMainWindow(QWidget *window) { m_mainWindow = window; }

    DBRestClient *restClient();
    // The session the panel works with: the shared one unless one was given (tests).
    DBSession *session() const;
    void setSession(DBSession *session);

    // ---- actions ----
    void saveQuazelSettings(QObject *sender = nullptr);
    void loadQuazelSettings(QObject *sender = nullptr);
    void deleteQuazelSettings(QObject *sender = nullptr);
    void shareWatermarkFolder(QObject *sender = nullptr);
    void unshareWatermarkFolder(QObject *sender = nullptr);
    void gotoDropBox(QObject *sender = nullptr);
    void primeMetaData(QObject *sender = nullptr);
    void dropboxLogin(QObject *sender = nullptr);
    void dropboxLogout(QObject *sender = nullptr);

    void createAppStructure();
    // Applies a downloaded settings copy; answers the text for the status line.
    QString importDownloadPrefs(const QString &path, const QString &alertTitle, const QString &alertMessage);
    void errorWithTitle(const QString &title, const QString &message);
    void setWorking(bool working);

    bool working() const { return m_working; }
    bool hasQuazelSettings() const { return m_hasQuazelSettings; }
    QString settingFolderHash() const { return m_settingFolderHash; }
    QString rootHash() const { return m_rootHash; }
    QString statusText() const;
    shell::URLTextField *sharedURLField() const { return m_dropboxSharedURL; }
    // The local path a downloaded copy is written to (inside the private temporary folder).
    QString downloadPath() const;

    // Where pages open (QDesktopServices::openUrl unless set; tests set one).
    using PageOpener = std::function<bool(const QUrl &)>;
    static void setPageOpener(PageOpener opener);

public slots:
    // Told by the session when a login this panel started completes.
    void restClientDidLogin();
    void sessionDidReceiveAuthorizationFailure(const QString &userId);

signals:
    // A status text was shown (for tests and the window's title bar).
    void statusChanged(const QString &text);

private:
    using Action = void (dbSettingsViewController::*)(QObject *);

    // The common head of the actions that need the link: false (and the login started) when unlinked.
    bool linkFirst(Action action, const QString &notLinkedLine);
    void setStatus(const QString &text);
    void unlinkSession();
    void openPage(const QUrl &url);
    void buildInterface();
    void connectClient(DBRestClient *client);

    // Client answers.
    void loadedMetadata(const DBMetadata &metadata);
    void metadataUnchanged(const QString &path);
    void loadMetadataFailed(const DBError &error);
    void createFolderFailed(const DBError &error);
    void loadedFile(const QString &destinationPath, const QString &contentType);
    void loadFileFailed(const DBError &error);
    void uploadedFile(const QString &destinationPath);
    void uploadFileFailed(const DBError &error);
    void deletedPath(const QString &path);
    void deletePathFailed(const DBError &error);
    void sharedPath(const QString &link);
    void sharePathFailed(const DBError &error);

    QProgressBar *m_activityIndicator = nullptr;
    bool m_working = false;
    QPointer<QWidget> m_mainWindow;
    QProgressBar *m_dropboxProgress = nullptr;
    QLabel *m_dropboxStatus = nullptr;
    shell::URLTextField *m_dropboxSharedURL = nullptr;
    Action m_doAfterLogin = nullptr;
    DBRestClient *m_restClient = nullptr;
    QString m_rootHash;
    QString m_settingFolderHash;
    bool m_hasQuazelSettings = false;
    QPointer<DBSession> m_session;
};

} // namespace qz::online
