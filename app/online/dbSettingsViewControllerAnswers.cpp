// The panel's answers to its Dropbox client.

#include "app/online/dbSettingsViewController.h"

#include "app/online/QuoveraRedaction.h"
#include "app/shell/URLTextField.h"

#include "engine/settings/SettingsSyncPaths.h"
#include "platform/core/DebugLog.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressBar>

namespace qz::online {

namespace {


// Gives one line in key order: the entries error = x and path = /a become "{error = x; path =
// /a}", and an empty map gives "{}".
QString userInfoText(const QVariantMap &info)
{
    QStringList pairs;
    for (auto it = info.begin(); it != info.end(); ++it)
        pairs << it.key() + QStringLiteral(" = ") + it.value().toString();
    return QStringLiteral("{") + pairs.join(QStringLiteral("; ")) + QStringLiteral("}");
}

} // namespace

// Called once per client by restClient(); connecting the same client twice would run every answer
// twice.
void dbSettingsViewController::connectClient(DBRestClient *client)
{
    connect(client, &DBRestClient::loadedMetadata, this, &dbSettingsViewController::loadedMetadata);
    connect(client, &DBRestClient::metadataUnchanged, this, &dbSettingsViewController::metadataUnchanged);
    connect(client, &DBRestClient::loadMetadataFailed, this, &dbSettingsViewController::loadMetadataFailed);
    connect(client, &DBRestClient::createFolderFailed, this, &dbSettingsViewController::createFolderFailed);
    connect(client, &DBRestClient::loadedFile, this,
            [this](const QString &destination, const QString &contentType, const QVariantMap &) {
                loadedFile(destination, contentType);
            });
    connect(client, &DBRestClient::loadFileFailed, this, &dbSettingsViewController::loadFileFailed);
    connect(client, &DBRestClient::uploadedFile, this,
            [this](const QString &destination, const QString &) { uploadedFile(destination); });
    connect(client, &DBRestClient::uploadFileFailed, this, &dbSettingsViewController::uploadFileFailed);
    connect(client, &DBRestClient::deletedPath, this, &dbSettingsViewController::deletedPath);
    connect(client, &DBRestClient::deletePathFailed, this, &dbSettingsViewController::deletePathFailed);
    connect(client, &DBRestClient::sharedPath, this, &dbSettingsViewController::sharedPath);
    connect(client, &DBRestClient::sharePathFailed, this, &dbSettingsViewController::sharePathFailed);
}

// Sorts the listing by path: the settings folder's hash and contents go into the fields the next
// save reads, while a listing of another path is taken as the root and only its hash is kept.
void dbSettingsViewController::loadedMetadata(const DBMetadata &metadata)
{
    QStringList paths = metadata.entryPaths;
    paths.removeDuplicates();
    if (metadata.path == CorvantaSettings) {
        m_settingFolderHash = metadata.hash;
        // Compares whole paths, so the copy counts only when it lies directly in the settings
        // folder under its exact name.
        m_hasQuazelSettings = paths.contains(settings::corvantaSettingsPath(QuazelPrefsFile));
        logOnlineIf(debugOn(DebugEditors), QStringLiteral("loadedMetadata %1 contains: %2 - %3")
                                               .arg(metadata.path, paths.join(QStringLiteral(", ")))
                                               .arg(int(m_hasQuazelSettings)));
    } else {
        m_rootHash = metadata.hash;
        logOnline(QStringLiteral("%1 with paths %2 - %3")
                      .arg(metadata.path, paths.join(QStringLiteral(", ")))
                      .arg(int(paths.contains(QStringLiteral("/Apps")))));
    }
    setWorking(false);
}

// The stored hash and the flag for an existing copy stay as they are, since the earlier listing
// still holds.
void dbSettingsViewController::metadataUnchanged(const QString &path)
{
    setWorking(false);
    logOnline(QStringLiteral("metadataUnchangedAtPath %1").arg(path));
}

// A 401 drops the link, so the next action logs in again; a 404 creates the folders; another code
// ends the working state and is seen in the log alone.
void dbSettingsViewController::loadMetadataFailed(const DBError &error)
{
    // The code goes in first, then both texts in one arg() call, so percent signs in the
    // description cannot be taken for the next marker.
    logOnline(QStringLiteral("code %1, loadMetadataFailedWithError: %2 - %3")
                  .arg(error.code).arg(error.description, userInfoText(error.userInfo)));
    if (error.code == 401) {
        setStatus(tr("Access Token disabled. Repeat to Re-Authenticating"));
        unlinkSession();
    } else if (error.code == 404) {
        // The listing is not requested again after the folders are asked for, so the hash and the
        // flag keep their values until the next loadMetadata().
        createAppStructure();
        setWorking(false);
    } else {
        setWorking(false);
    }
}

// A 403 goes to the debug log alone and leaves the status line as it is, so folder requests
// repeated by createAppStructure() that end this way do not disturb the user.
void dbSettingsViewController::createFolderFailed(const DBError &error)
{
    if (error.code == 403) {
        logOnlineIf(debugOn(DebugGeneral), error.serviceMessage());
    } else if (error.code == 401) {
        setStatus(tr("Access Token disabled. Repeat to Re-Authenticating"));
        unlinkSession();
    } else {
        logOnline(QStringLiteral("code %1, createFolderFailedWithError: %2 - %3")
                      .arg(error.code).arg(error.description, userInfoText(error.userInfo)));
        setStatus(tr("failed to create folder"));
    }
}

void dbSettingsViewController::loadedFile(const QString &destinationPath, const QString &contentType)
{
    const QString name = QFileInfo(destinationPath).fileName();
    logOnline(QStringLiteral("Downloaded file from Dropbox: %1 (%2)").arg(name, contentType));
    // A download under another name is logged but neither imported nor removed.
    if (name != QuazelPrefsFile)
        return;
    // The import reads the file and returns the status text, so the removal below must come after
    // it.
    setStatus(importDownloadPrefs(destinationPath, tr("Import/Merge watermarks from Dropbox"),
                                  tr("This imports all watermarks from Dropbox. All watermarks with the same name "
                                     "will be replaced by the ones on Dropbox?\n\nWatermarks on dropbox are: %1.")));
    // The copy was only needed for the import.
    if (!QFile::remove(destinationPath))
        logOnline(QStringLiteral("Dropbox: the downloaded copy %1 could not be removed").arg(destinationPath));
}

// A 401 unlinks and says so, without the beep and error text of other failures.
void dbSettingsViewController::loadFileFailed(const DBError &error)
{
    if (error.code == 401) {
        setStatus(tr("Access Token disabeld. Re-Authenticating"));
        unlinkSession();
        return;
    }
    logOnline(QStringLiteral("loadFileFailedWithError: %1 - %2").arg(error.description, userInfoText(error.userInfo)));
    // The service's own message when it gave one; a transfer that failed on the way has only ours.
    const QString message = error.serviceMessage();
    errorWithTitle(tr("Downloading File Failed"), message.isEmpty() ? error.description : message);
}

// The flag for an existing copy is not set here; the next loadedMetadata() does that.
void dbSettingsViewController::uploadedFile(const QString &destinationPath)
{
    logOnline(QStringLiteral("uploadedFile: %1").arg(destinationPath));
    setStatus(tr("Upload successful."));
    setWorking(false);
}

void dbSettingsViewController::uploadFileFailed(const DBError &error)
{
    if (error.code == 401) {
        setStatus(tr("Access Token disabled. Repeat to Re-Authenticating"));
        unlinkSession();
        return;
    }
    logOnline(QStringLiteral("UploadFileFailedWithError: %1 - %2").arg(error.description, userInfoText(error.userInfo)));
    errorWithTitle(tr("uploading File Failed"), error.description);
}

// The path has to equal the one deleteQuazelSettings() sent to get the settings wording; otherwise
// the path itself is shown.
void dbSettingsViewController::deletedPath(const QString &path)
{
    setStatus(path == settings::corvantaSettingsPath(QuazelPrefsFile) ? tr("Deleted Quazel Settings")
                                                                       : tr("Deleted %1").arg(path));
    setWorking(false);
}

void dbSettingsViewController::deletePathFailed(const DBError &error)
{
    logOnline(QStringLiteral("DeletePathFailedWithError: %1 - %2").arg(error.description, userInfoText(error.userInfo)));
    errorWithTitle(tr("Deleting File Failed"), error.serviceMessage());
}

// An empty link leaves the clipboard, the link field and the status as they were.
void dbSettingsViewController::sharedPath(const QString &link)
{
    if (link.isEmpty())
        return;
    const QUrl url(link);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The text serves plain text fields, the URL programs that accept links. The clipboard takes
    // ownership of the object, so it must not be deleted here.
    auto *data = new QMimeData;
    data->setText(link);
    data->setUrls({url});
    clipboard->setMimeData(data);
    m_dropboxSharedURL->setURL(url);
    m_dropboxSharedURL->updateTextColorAndUnderline(QStringLiteral("Click to open: %1").arg(link), 2);
    // Clears the progress text set by shareWatermarkFolder().
    setStatus(QString());
}

// Code -1009 gets the question about the connection and is not logged; other codes show their
// number and description.
void dbSettingsViewController::sharePathFailed(const DBError &error)
{
    if (error.code == -1009) {
        setStatus(tr("Error: Are you connected to Internet?"));
        return;
    }
    setStatus(QStringLiteral("Error: creating share (%1 - %2)").arg(error.code).arg(error.description));
    logOnline(QStringLiteral("sharePathFailedWithError %1 - %2 ").arg(error.code).arg(error.description));
}

} // namespace qz::online
