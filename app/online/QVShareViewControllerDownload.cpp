// Downloading watermark files from the trees, importing what arrives, and removing installed
// copies again.

#include "app/online/QVShareViewController.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKQuoveraFiles.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QVShareViewController_p.h"
#include "app/online/QuoveraRedaction.h"
#include "app/online/QuoveraSettings.h"
#include "app/settings/wmkImportExport.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkListController.h"

#include <QFileInfo>
#include <QTreeView>
#include <QUrl>

namespace qz::online {

using namespace share;

namespace {

// The address with the service's alternative host form replaced by its main host.
QString mainHostAddress(const QString &address)
{
    const QString alternative = QuoveraSettings::alternativeHostAddress();
    // The empty case must be ruled out first: every string starts with the empty string, so the
    // host would be put in front of the complete address.
    if (alternative.isEmpty() || !address.startsWith(alternative))
        return address;
    // Only the matched prefix is swapped. With an alternative of 20 characters, mid(20) keeps
    // everything from the 21st character on and puts it behind the main host.
    return QStringLiteral("https://") + QuoveraSettings::serviceHost() + address.mid(alternative.size());
}

// Listings name any address; only a certificate-checked web address is fetched.
bool isSecureAddress(const QString &address)
{
    // StrictMode makes a malformed address invalid, where the tolerant mode would try to repair
    // it. The host test also turns down an https address that names no host.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

} // namespace

void QVShareViewController::downloadPublicWMK(QObject *)
{
    downloadSelected(m_publicOutline, false);
}

void QVShareViewController::downloadUserWMK(QObject *)
{
    downloadSelected(m_userOutline, true);
}

// Sends one request for each selected file and returns without waiting. The data is dealt with in
// importDownload() when a reply has brought it. The flag userTree only affects the log; the nodes
// come from the outline that was passed in.
void QVShareViewController::downloadSelected(QTreeView *outline, bool userTree)
{
    setStatus(tr("Downloading..."));
    DictionaryTreeModel *tree = treeOf(outline);
    for (const QModelIndex &node : selectedNodes(outline)) {
        const QVariantMap leaf = tree->record(node);
        // An owner node has no file address and is passed over, so a mixed selection downloads
        // just the entries that carry one.
        if (!leaf.contains(kUrlFull))
            continue;
        const QString name = textOf(leaf.value(kLeafName));
        const QString address = mainHostAddress(textOf(leaf.value(kUrlFull)));
        if (userTree)
            logOnline(QStringLiteral("DEBUG: Fixed url:%1").arg(address));
        logOnline(QStringLiteral("Debug: %1 %2 wmkURL %3")
                      .arg(userTree ? QStringLiteral("downloadUserWMK") : QStringLiteral("downloadPublicWMK"), name, address));
        // The test comes after the host replacement, so it judges the very text that is requested.
        // A failing address skips its own file only, and the loop goes on with the next one.
        if (!isSecureAddress(address)) {
            logOnline(QStringLiteral("Not downloaded, not a secure address: %1 (%2)").arg(name, address));
            setStatus(QStringLiteral("Not downloaded, not a secure address: %1").arg(name));
            continue;
        }
        setStatus(QStringLiteral("Downloading watermark... %1").arg(name));
        // The indicator starts before the request because keepProgressFor() may have to stop it
        // again: a refused request gets no reply that could do so.
        startProgress();
        if (m_qvFile)
            keepProgressFor(m_qvFile->downloadURL(address));
    }
}

void QVShareViewController::downloadAll(QObject *)
{
    if (!signedIn())
        notLoggedIn();
    startProgress();
    // Works on the current album as a whole, whatever files are selected. The id is the one that
    // outlineViewSelectionDidChange() stored in m_qvAlbum when an album was selected in the user
    // tree.
    const QString albumID = m_qvAlbum ? m_qvAlbum->albumID() : QString();
    logOnline(QStringLiteral("downloadAll - albumid: %1").arg(albumID));
    if (m_qvFile)
        keepProgressFor(m_qvFile->getAllFilesInAlbum(albumID, true, m_userSession));
}

void QVShareViewController::importDownload(OVKQuoveraFiles *file, const QString &address)
{
    // Only data that came with this reply counts.
    if (file->error() || !file->rawData())
        return;
    const QByteArray data = *file->rawData();
    logOnline(QStringLiteral("Debug: downloadURL rc:%1 rawData for url:  %2").arg(file->returnCode()).arg(address));
    // The extension is taken from the path alone, so a query behind it does no harm: a path ending
    // in "Logo.JPG" gives "jpg" with or without a query.
    const QString extension = QFileInfo(QUrl(address).path()).suffix().toLower();
    if (extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg")) {
        logOnline(QStringLiteral("jpg downloaded not supported yet"));
        return;
    }
    QString parseError;
    std::optional<QVariantMap> document = wmkImportExport::readWmkData(data, QUrl(address).fileName(), &parseError);
    if (!document) {
        logOnline(QStringLiteral("downloadURL: %1 for %2, data: %3")
                      .arg(parseError, address, bodyForLog(data)));
        setStatus(QStringLiteral("Download Error: %1").arg(parseError));
        return;
    }
    const QString name = textOf(document->value(kWmkDocName));
    const QString id = textOf(document->value(kWmkDocID));
    // These entries are dropped whatever the file held, and the shared mark replaces a value that
    // came with it. Both steps have to come before processWmkForImport(), which is given the
    // changed document.
    for (const QString &key : {kWmkDocApertureEdit, kWmkDocApertureExport, kWmkEmbeddedPreview, kWmkDocEmbeddedHTMLSummary})
        document->remove(key);
    document->insert(kWmkDocShared, QStringLiteral("true"));
    if (debugOf(file)) {
        setStatus(QStringLiteral("Installed watermark... %1 (%2)").arg(name, id));
        logOnline(QStringLiteral("adding %1 (%2)").arg(name, id));
    } else {
        setStatus(QStringLiteral("Installed watermark... %1").arg(name));
    }
    // A refused document must not read as installed.
    if (wmkImportExport::processWmkForImport(*document).isNull())
        setStatus(QStringLiteral("Not installed, the watermark was refused: %1").arg(name));
}

// Takes its selection from the public outline and removes local copies through wmkImportExport; no
// request goes to the service. Entries without a guid, such as owner nodes, are skipped.
void QVShareViewController::removeWatermarkFromManager(QObject *)
{
    for (const QModelIndex &node : selectedNodes(m_publicOutline)) {
        const QVariantMap leaf = m_publicTree->record(node);
        if (!leaf.contains(kGuid))
            continue;
        const QString guid = textOf(leaf.value(kGuid));
        // Every copy goes; the bound only guards against a list that does not shrink.
        for (qsizetype guard = wmkImportExport::getWatermarkCnt(); guard >= 0; --guard) {
            // The lookup is repeated in each round because its last result belongs to a copy that
            // has just been deleted. With 3 watermarks installed the guard runs from 3 to 0, which
            // allows three deletions and a fourth lookup that finds nothing.
            const qsizetype at = wmkImportExport::uidOfWmkExists(guid);
            // Two kinds of answer mean that no copy is left, a negative number and
            // kWatermarkNotFound. Both must be tested before the value is passed on for deletion.
            if (at < 0 || at == kWatermarkNotFound)
                break;
            wmkImportExport::deleteWatermarks({at});
            setStatus(QStringLiteral("removed watermark... %1").arg(textOf(leaf.value(kLeafName))));
        }
    }
}

} // namespace qz::online
