// The library's copies of watermarks for others: the system sharing services (none on this system:
// every share reports that its service is not configured), the Dropbox application folder through
// the registered Dropbox client and its answers, and the preparation of the library's menus.

#include "app/shell/DrawerControllerWmk.h"

#include "app/editors/ViewTag.h"
#include "app/settings/wmkImportExport.h"
#include "app/shell/DropboxSession.h"
#include "app/shell/QzlkArrayController.h"
#include "app/shell/ShellLog.h"
#include "engine/settings/DocumentKeys.h"
#include "platform/core/Paths.h"
#include "platform/core/SecretRedaction.h"
#include "platform/ui/UserInteraction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace qz::shell {

namespace {

// The sharing service of a tag: its name and the title it reports under.
QString serviceTitle(qint64 tag)
{
    // Tag 19, the one the "Via Messages" menu uses, has no case of its own and ends in the
    // default. So does any other unlisted tag, so a new service needs a case here or it reports as
    // Messages.
    switch (tag) {
    case 12: return QStringLiteral("AirDrop");
    case 17: return QStringLiteral("Twitter");
    case 18: return QStringLiteral("Email");
    default: return QStringLiteral("Messages");
    }
}

// Whether a system sharing service can perform; this system has none.
bool sharingServiceCanPerform(const QString &, const QList<QUrl> &)
{
    // Both arguments are ignored. With this answer shareUsingAirDrop goes on to its error report,
    // and the menu items that ask here are turned off.
    return false;
}

// True when the folder exists on return. mkpath also creates missing parents, which is needed
// because both export folders lie two levels below the temporary directory. A plain file in the
// folder's place gives false, and the callers then stop before exporting.
bool makeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    return QDir().mkpath(folder);
}

// Searches the menu's own actions, not those of its submenus, and answers the first match or null.
QAction *itemWithTag(QMenu *menu, qint64 tag)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (editors::tagOf(action) == tag)
            return action;
    }
    return nullptr;
}

// A menu without the tag is left as it is, which lets menuNeedsUpdate run its closing loop over
// whatever menu it is given.
void setItemEnabled(QMenu *menu, qint64 tag, bool enabled)
{
    if (QAction *item = itemWithTag(menu, tag))
        item->setEnabled(enabled);
}

} // namespace

// Kept apart from the Dropbox folder because files in both are named by the watermark alone: in a
// shared folder, the clean-up after an upload could remove a file exported for sharing.
QString DrawerControllerWmk::airDropFolder()
{
    return QDir(paths::privateTempDir()).filePath(QStringLiteral("Quazel/AirDrop"));
}

QString DrawerControllerWmk::dropboxFolder()
{
    return QDir(paths::privateTempDir()).filePath(QStringLiteral("Quazel/dropbox"));
}

// Upload and delete both take the remote file name from this path, so a change to the naming would
// stop a delete from finding files uploaded earlier.
QString DrawerControllerWmk::temporaryWatermarkPath(const QString &folder, const QVariantMap &watermark)
{
    // A "/" in the name would reach outside the folder (and, uploaded, another Dropbox path).
    QString name = watermark.value(kWmkDocName).toString();
    name.replace(QLatin1Char('/'), QLatin1Char(' '));
    // The arg() overload with several arguments fills the markers in one pass, so a name such as
    // "50%2" is copied as it stands. Chained calls would put the extension into the name.
    return QStringLiteral("%1/%2.%3").arg(folder, name, QStringLiteral("qzk4"));
}

// ---- Sharing ------------------------------------------------------------------------------------------

void DrawerControllerWmk::shareSelected(qint64 tag)
{
    const QString folder = airDropFolder();
    QZ_LOG(lcShell) << QStringLiteral("ShareWithAirdrop %1").arg(folder);
    if (!makeFolder(folder))
        return;
    QList<QUrl> files;
    for (const QVariant &entry : selectionWalk()) {
        const QString path = temporaryWatermarkPath(folder, entry.toMap());
        // A watermark whose export fails is left out, and the rest are still offered.
        if (wmkImportExport::exportWatermarkData(entry.toMap(), path, true, false))
            files.append(QUrl::fromLocalFile(path));
    }
    // When nothing was exported no service is asked and no failure is posted, but the common
    // ending still runs.
    if (!files.isEmpty())
        shareUsingAirDrop(files, serviceTitle(tag));
    commonEnding();
}

void DrawerControllerWmk::shareUsingAirDrop(const QList<QUrl> &files, const QString &serviceName)
{
    if (sharingServiceCanPerform(serviceName, files))
        return;
    // Asking again with an empty list separates a service that refuses these files from one that
    // is not there at all. As both questions get false here, the "not configured" text is the one
    // shown.
    const QString text = sharingServiceCanPerform(serviceName, {})
        ? QStringLiteral("Sharing service (%1) can't share files.").arg(serviceName)
        : QStringLiteral("Sharing service (%1) not configured.").arg(serviceName);
    QZ_LOG(lcShell) << QStringLiteral("Error: %1").arg(text);
    ui::notifier().post({QStringLiteral("Quazel"), tr("Watermark Sharing failed."), text});
}

// ---- Dropbox ------------------------------------------------------------------------------------------

void DrawerControllerWmk::dropboxCopies(qint64 tag)
{
    DropboxSession *session = DropboxSession::sharedSession();
    if (!session || !session->isLinked())
        QZ_LOG(lcShell) << QStringLiteral("not logged in");
    // Made on first use and kept for later calls. If make answers null the member stays null, so
    // the next call tries again.
    if (!m_dropboxClient) {
        m_dropboxClient = DropboxFileClient::make(session, this);
        m_dropboxClientMade = m_dropboxClient != nullptr;
    }
    if (!m_dropboxClient)
        return;
    const QString folder = dropboxFolder();
    if (!makeFolder(folder))
        return;
    for (const QVariant &entry : selectionWalk()) {
        const QString path = temporaryWatermarkPath(folder, entry.toMap());
        const QString fileName = QFileInfo(path).fileName();
        // Tag 13 uploads; any other tag deletes the remote copies of the selection.
        if (tag == 13) {
            wmkImportExport::exportWatermarkData(entry.toMap(), path, true, false);
            // The exported file has to outlive this call: uploadedFile or uploadFileFailed removes
            // it once the answer is in.
            m_dropboxClient->uploadFile(fileName, dropboxWatermarkFolder(), path);
        } else {
            // A delete exports nothing; the local path serves just to derive the file name. A
            // watermark named "A/B" deletes "A B.qzk4" in the Dropbox folder.
            m_dropboxClient->deletePath(dropboxWatermarkFolder() + QLatin1Char('/') + fileName);
        }
    }
    commonEnding();
}

void DrawerControllerWmk::getWatermarkList()
{
    // Makes no client of its own: without an existing client and a linked session it returns
    // without a message.
    DropboxSession *session = DropboxSession::sharedSession();
    if (!m_dropboxClient || !session || !session->isLinked())
        return;
    m_dropboxClient->searchPath(dropboxWatermarkFolder(), QStringLiteral(".qzk4"));
}

void DrawerControllerWmk::uploadedFile(const QString &destinationPath, const QString &sourcePath)
{
    QZ_LOG(lcShell) << QStringLiteral("Dropbox uploaded: %1").arg(destinationPath);
    // The source is the temporary export written by dropboxCopies, not the watermark in the
    // library, so it can go once it is uploaded.
    QFile::remove(sourcePath);
}

void DrawerControllerWmk::uploadFileFailed(const DropboxError &error)
{
    const QString source = error.userInfo.value(QStringLiteral("sourcePath")).toString();
    QZ_LOG(lcShell) << QStringLiteral("cleanup tmp folder srcPath %1").arg(source);
    // Runs before the error code is looked at, so the temporary export is also removed when the
    // 401 branch returns early.
    if (!source.isEmpty())
        QFile::remove(source);
    // 401 is the HTTP status for refused authorisation. The links are dropped, so the user has to
    // link again, and the general failure message below is skipped.
    if (error.code == 401) {
        if (DropboxSession *session = DropboxSession::sharedSession())
            session->unlinkAll();
        return;
    }
    QZ_LOG(lcShell) << redactSecrets(QStringLiteral("Dropbox upload file failed : %1\n%2")
                                         .arg(error.description, error.userInfo.value(QStringLiteral("error")).toString()));
}

void DrawerControllerWmk::deletedPath(const QString &path)
{
    QZ_LOG(lcShell) << QStringLiteral("Dropbox deleted : %1").arg(path);
}

void DrawerControllerWmk::deletePathFailed(const DropboxError &error)
{
    // There is no temporary file to remove, since a delete writes none. The service's text passes
    // through redactSecrets before it reaches the log.
    QZ_LOG(lcShell) << redactSecrets(QStringLiteral("Dropbox Delete Failed Error: %1\n%2")
                                         .arg(error.description, error.userInfo.value(QStringLiteral("error")).toString()));
}

void DrawerControllerWmk::searchFailed(const DropboxError &error)
{
    // A missing connection gets a plain hint in place of the code and description.
    if (error.code == -1009)
        QZ_LOG(lcShell) << QStringLiteral("Error: Are you connected to Internet?");
    else
        QZ_LOG(lcShell) << redactSecrets(QStringLiteral("Error: creating share (%1 - %2)").arg(error.code).arg(error.description));
}

// ---- Menus ----------------------------------------------------------------------------------------------

void DrawerControllerWmk::menuNeedsUpdate(QMenu *menu)
{
    if (!menu)
        return;
    // The menu's own title is its name where it has one (the title shown may be translated).
    const QString title = menu->objectName().isEmpty() ? menu->title() : menu->objectName();
    if (title == QLatin1String("To Mac Using AirDrop") || title == QLatin1String("To Using AirDrop")) {
        setItemEnabled(menu, 12, sharingServiceCanPerform(serviceTitle(12), {}));
    } else if (title == QLatin1String("Via E-mail")) {
        setItemEnabled(menu, 18, sharingServiceCanPerform(serviceTitle(18), {}));
    } else if (title == QLatin1String("Via Messages")) {
        // Tag 19 is not in the closing loop, so this line alone settles its state here.
        setItemEnabled(menu, 19, sharingServiceCanPerform(serviceTitle(19), {}));
    } else if (title == QLatin1String("OtherViews")) {
        if (QAction *item = itemWithTag(menu, 20)) {
            const QVariantList selected = m_arrayCtrl->selectedObjects();
            item->setEnabled(selected.size() == 1);
            // With no selection or several rows the item is disabled and keeps the text it had.
            if (selected.size() == 1) {
                // Alt is tested first, so while it is held the item reads "Update" whether or not
                // the watermark already has embedded data.
                if (modifiers().testFlag(Qt::AltModifier))
                    item->setText(tr("Update IPTC/XMP in selected watermark"));
                else if (selected.first().toMap().contains(kWmkDocEmbeddedIPTCXMP))
                    item->setText(tr("Remove IPTC/XMP from watermark"));
                else
                    item->setText(tr("Embed IPTC/XMP into selected watermark"));
            }
        }
    } else if (title == QLatin1String("Dropbox")) {
        // No session counts as not linked. Then the item tagged -2000 is enabled and the others
        // are disabled; once linked it is the other way round.
        const DropboxSession *session = DropboxSession::sharedSession();
        const bool linked = session && session->isLinked();
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items)
            item->setEnabled(editors::tagOf(item) == -2000 ? !linked : linked);
    } else if (title != QLatin1String("Column Views")) {
        // "Column Views" needs no preparation here and is passed over quietly; other unmatched
        // titles are logged.
        QZ_LOG(lcShell) << QStringLiteral("menuTitle: %1").arg(title);
    }
    // No system sharing services here: AirDrop, Twitter and e-mail stay off in every menu.
    for (const qint64 tag : {12, 17, 18})
        setItemEnabled(menu, tag, false);
}

} // namespace qz::shell
