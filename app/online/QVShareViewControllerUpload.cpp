// Uploading watermarks into the current album, and the step every file reply goes through: album
// listings become leaves, a single-file reply is saved in the home folder, upload replies are
// counted.

#include "app/online/QVShareViewController.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/InstallDownloadToNSImageTransformer.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKQuoveraFiles.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QVShareViewController_p.h"
#include "app/online/QuoveraRedaction.h"
#include "app/online/UploadCap.h"
#include "app/settings/wmkImportExport.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/FileWriting.h"
#include "platform/core/PathSanitizer.h"
#include "platform/ui/UserInteraction.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTreeView>

#include <algorithm>
#include <optional>

namespace qz::online {

using namespace share;

namespace {

// "~/<prefix><name>", or nothing when the remote name is not one plain file name.
std::optional<QString> homeFileFor(const QString &prefix, const QString &name)
{
    // The remote name must pass unchanged through safeFileName. A name the sanitizer would alter
    // is turned down rather than saved under a name the reply never gave.
    if (name.isEmpty() || paths::safeFileName(name) != name)
        return std::nullopt;
    // The prefix joins after the check, so the check judges the remote name alone: "wmk_" with
    // "a.qzk4" gives "wmk_a.qzk4" in the home folder.
    return QDir::home().filePath(prefix + name);
}

} // namespace

// Exports one document, refuses it for a missing name or for its size, and otherwise hands it to
// the file client. The caller must have set m_uploadTotal and m_uploadCnt beforehand, because a
// refusal for size lowers the total here and countUpload compares the two on each reply.
void QVShareViewController::uploadDocument(const QVariantMap &document)
{
    const QString name = textOf(document.value(kWmkDocName));
    // A document without a name keeps an empty file name instead of becoming a bare ".qzk4", and
    // so fails the extension test below.
    const QString fileName = name.isEmpty() ? QString() : name + QStringLiteral(".qzk4");
    const std::optional<QByteArray> data = wmkImportExport::exportWatermarkNetworkData(document, true, true, true);
    // For the status text only. The division below drops the remainder, so 2500 bytes read as 2 KB
    // and anything under 1024 as 0 KB.
    const qint64 size = data ? data->size() : 0;
    setStatus(QStringLiteral("Uploading watermark... %1 (%2)")
                  .arg(fileName, QStringLiteral("%1 KB").arg(size / 1024)));
    // The suffix was appended above, so a document that has a name passes; this branch is reached
    // by one without.
    if (!fileName.toLower().endsWith(QStringLiteral("qzk4"))) {
        ui::beep();
        setStatus(QStringLiteral("Not uploaded, file name has wrong extension (%1)").arg(fileName));
        logOnline(QStringLiteral("file name has wrong extension (%1), not uploaded.").arg(fileName));
        return;
    }
    // The document travels as text and comes back as the text of a JSON string, whose escapes
    // make it larger: that is the size the cap judges.
    const QString text = data ? QString::fromUtf8(*data) : QString();
    if (const std::optional<QString> refusal = uploadCapRefusal(fileName, escapedJsonSize(text))) {
        ui::beep();
        setStatus(*refusal);
        logOnline(*refusal);
        // No reply will come for it: the others are counted to their end without it.
        m_uploadTotal = std::max<qint64>(m_uploadTotal - 1, 0);
        return;
    }
    // Progress starts only after both refusals, so a refused document starts none.
    startProgress();
    if (!m_qvFile)
        return;
    // Without data the client refuses the upload.
    keepProgressFor(m_qvFile->uploadWmkFile(fileName, 2, 1, QStringLiteral(""), text, kWatermarkMime,
                                            m_qvAlbum ? m_qvAlbum->albumID() : QString(), m_userSession));
}

// Uploads the current settings as a batch of one. With count and total both 1, the first upload
// reply already takes the finishing branch of countUpload.
void QVShareViewController::uploadSelected(QObject *)
{
    if (!signedIn())
        notLoggedIn();
    m_uploadCnt = 1;
    m_uploadTotal = 1;
    uploadDocument(QuazelGBSettings::currentSettings());
}

void QVShareViewController::uploadAll(QObject *)
{
    logOnline(QStringLiteral("uploadAll"));
    if (!signedIn())
        notLoggedIn();
    // A negative count becomes 0, which leaves the loop below without a turn.
    const qsizetype count = std::max<qsizetype>(wmkImportExport::getWatermarkCnt(), 0);
    // The total is set before the loop because uploadDocument lowers it for each document over the
    // cap. The loop runs on its own copy, count: with 5 watermarks and one refused, all 5 indexes
    // are still visited while the total drops to 4.
    m_uploadTotal = count;
    m_uploadCnt = 1;
    for (qsizetype index = 0; index < count; ++index)
        uploadDocument(wmkImportExport::getWatermarkAt(index));
}

// ---- the reply step of every file reply ----------------------------------------------------------------

QString QVShareViewController::isInstalled(const QString &watermarkID)
{
    // The result is the text that makeFileLeaf stores in the leaf, not a flag.
    return InstallDownloadToNSImageTransformer::watermarkInstalled(watermarkID) ? QStringLiteral("Installed")
                                                                                : QStringLiteral("Download");
}

// Turns a service file record into a tree leaf under the leaf's own keys: "name" becomes "Name"
// and "id" becomes "fileid". A missing id, MIME type or update date is filled with "NA", whereas a
// missing address or hash leaves its key out, so readers must test for those two.
QVariantMap QVShareViewController::makeFileLeaf(const QVariantMap &fileRecord)
{
    QVariantMap leaf;
    QString name = textOf(fileRecord.value(kName));
    if (name.isEmpty()) {
        // The address's last component less as many leading characters as the id has (the
        // service writes the id in front of the name); never more than the whole component.
        QString address = textOf(fileRecord.value(kUrlFull));
        // A trailing slash would make the last component empty, so "x/417Logo.qzk4/" is first cut
        // to "x/417Logo.qzk4".
        while (address.endsWith(QLatin1Char('/')))
            address.chop(1);
        const QString last = address.section(QLatin1Char('/'), -1);
        const QString id = textOf(fileRecord.value(kId));
        // With id 417, "417Logo.qzk4" loses three characters and becomes "Logo.qzk4". A record
        // whose id is neither text nor number loses two.
        const qsizetype cut = id.isNull() ? 2 : id.size();
        name = last.mid(std::min(cut, last.size()));
    }
    leaf.insert(kLeafName, name);
    const QString guid = textOf(fileRecord.value(kGuid));
    // The leaf holds a text under this key even when the record has no guid, so later readers get
    // "" and not a null string.
    leaf.insert(kGuid, guid.isNull() ? QStringLiteral("") : guid);
    // Reads the guid back from the leaf, so the lookup gets the value normalised above; the guid
    // must be inserted first.
    leaf.insert(kInstalled, isInstalled(leaf.value(kGuid).toString()));
    leaf.insert(kFileId, fileRecord.contains(kId) ? fileRecord.value(kId) : QVariant(QStringLiteral("NA")));
    leaf.insert(kMimeType, fileRecord.contains(kMimeType) ? fileRecord.value(kMimeType) : QVariant(QStringLiteral("NA")));
    if (fileRecord.contains(kUrlFull))
        leaf.insert(kUrlFull, fileRecord.value(kUrlFull));
    leaf.insert(kLastUpdated,
                fileRecord.contains(kLastUpdated) ? fileRecord.value(kLastUpdated) : QVariant(QStringLiteral("NA")));
    // The key is present only with a hash that is a non-empty text or a number.
    if (!textOf(fileRecord.value(kFileHash)).isEmpty())
        leaf.insert(kFileHash, fileRecord.value(kFileHash));
    return leaf;
}

// Chooses the step by the shape of the reply first, and by the method name only when the reply
// carries neither a "files" array nor a filled "file" array. An upload reply is therefore counted
// just when it holds no file data.
void QVShareViewController::processFilesCompletion(OVKQuoveraFiles *file)
{
    // A reply that is not an object becomes an empty one, so it falls through to the last two
    // branches.
    const QJsonObject reply = file->rawResponseJSON().toObject();
    const QString method = file->methodName();
    logOnlineIf(debugOf(file), QStringLiteral("%1: albumid %2, albumname %3, files %4")
                                   .arg(method, textOf(reply.value(QStringLiteral("albumid"))),
                                        textOf(reply.value(QStringLiteral("albumname"))))
                                   .arg(reply.value(QStringLiteral("files")).toArray().size()));
    const QJsonValue files = reply.value(QStringLiteral("files"));
    const QJsonArray single = reply.value(QStringLiteral("file")).toArray();
    // Tests for an array, not for entries: the listing of an empty album also belongs here and
    // must end the progress display.
    if (files.isArray()) {
        listAlbumFiles(file, reply);
        stopProgress();
    } else if (!single.isEmpty()) {
        // The data sits two levels down: the first entry of the "file" array is an object with its
        // own "file" object.
        saveSingleFile(file, single.first().toObject().value(QStringLiteral("file")).toObject());
    } else if (method == QStringLiteral("uploadFile")) {
        countUpload(file);
    } else {
        logOnline(QStringLiteral("%1: No files").arg(method));
    }
    stopProgressWhenDelivering();
}

// Puts the watermark files of a listing under the album node they belong to. The node is looked up
// among the nodes selected now, when the reply is handled, and matched by album id, so a selection
// moved to another album does not receive these files.
void QVShareViewController::listAlbumFiles(OVKQuoveraFiles *file, const QJsonObject &reply)
{
    const QJsonArray files = reply.value(QStringLiteral("files")).toArray();
    if (files.isEmpty())
        return;
    // The method name decides the tree: "getPublicFiles" fills the public one, any other listing
    // the user's.
    const bool publicListing = file->methodName() == QStringLiteral("getPublicFiles");
    QTreeView *outline = publicListing ? m_publicOutline : m_userOutline;
    DictionaryTreeModel *tree = treeOf(outline);
    const QString albumID = textOf(reply.value(QStringLiteral("albumid")));
    const QModelIndexList selected = selectedNodes(outline);
    if (selected.isEmpty())
        logOnlineIf(debugOf(file), QStringLiteral("FILE: No selection yet"));
    for (const QModelIndex &node : selected) {
        // Both ids go through textOf, so an id sent as the number 12 matches one sent as "12". A
        // reply without an album id matches no node.
        if (albumID.isNull() || textOf(tree->record(node).value(kId)) != albumID)
            continue;
        // Old leaves go first; appending to them would show each file twice after a second
        // listing.
        if (tree->rowCount(node) > 0) {
            logOnlineIf(debugOf(file), QStringLiteral("removing %1 file nodes").arg(tree->rowCount(node)));
            tree->removeAllChildren(node);
        }
        for (const QJsonValue &entry : files) {
            const QVariantMap record = entry.toObject().toVariantMap();
            if (textOf(record.value(kMimeType)) != kWatermarkMime)
                continue;
            const QVariantMap leaf = makeFileLeaf(record);
            logOnlineIf(debugOf(file), QStringLiteral("file leaf %1 (%2)").arg(textOf(leaf.value(kLeafName)),
                                                                                textOf(leaf.value(kGuid))));
            tree->appendChild(node, leaf);
        }
        // Inside the node loop, so the status changes only when a selected album matched the
        // reply.
        setStatus(QStringLiteral("Details of Album '%1' downloaded.").arg(textOf(reply.value(QStringLiteral("albumname")))));
    }
}

// Decodes the one file of a download reply and writes it to the home folder. Type 2 is a
// watermark, whose data is plain text stored as UTF-8; any other type is handled as an image in
// Base64.
void QVShareViewController::saveSingleFile(OVKQuoveraFiles *file, const QJsonObject &record)
{
    // Going through QVariant lets the type arrive as the number 2 or the text "2"; a missing type
    // reads as 0 and so counts as an image.
    const qint64 type = record.value(kType).toVariant().toLongLong();
    const QString name = textOf(record.value(kName));
    // The raw reply is read again only to log how many entries it held; just the first is saved.
    const QJsonArray all = file->rawResponseJSON().toObject().value(QStringLiteral("file")).toArray();
    logOnlineIf(debugOf(file), QStringLiteral("1 of %1, type: %2 filename: %3")
                                   .arg(all.size())
                                   .arg(type == 2 ? QStringLiteral("Watermark") : QStringLiteral("Image"), name));
    const QJsonValue ufile = record.value(QStringLiteral("ufile"));
    QByteArray bytes;
    QString prefix;
    if (type == 2) {
        prefix = QStringLiteral("wmk_");
        bytes = textOf(ufile).toUtf8();
    } else {
        if (ufile.isUndefined() || ufile.isNull()) {
            logOnline(QStringLiteral("No file data for downloadFile (Allkeys: %1").arg(record.keys().join(QStringLiteral(", "))));
            return;
        }
        prefix = QStringLiteral("Image_");
        bytes = QByteArray::fromBase64(textOf(ufile).toLatin1());
    }
    // The name comes from the reply: it is used only as one plain file name in the home folder.
    const std::optional<QString> path = homeFileFor(prefix, name);
    // A refused name ends the download here, before anything touches the disk.
    if (!path) {
        logOnline(QStringLiteral("downloadFile: the file name \"%1\" is not a plain file name, nothing written").arg(name));
        return;
    }
    QString error;
    if (files::writeFile(*path, bytes, &error))
        logOnline(QStringLiteral("downloadFile: wrote %1 (%2 bytes)").arg(*path).arg(bytes.size()));
    else
        logOnline(QStringLiteral("downloadFile: %1 could not be written: %2").arg(*path, error));
}

// Advances the batch by one upload reply. m_uploadCnt is the number of the reply being handled,
// starting at 1: with a total of 3, the replies give "uploading 1 of 3", "uploading 2 of 3" and
// "Finished uploading 3 files."
void QVShareViewController::countUpload(OVKQuoveraFiles *)
{
    // Replies arrive on the main thread only, one at a time: the counting needs no lock.
    QString text;
    if (m_uploadCnt == m_uploadTotal) {
        text = QStringLiteral("Finished uploading %1 files.").arg(m_uploadTotal);
        stopProgress();
        // Albums and public files are requested again only after the last reply, so a batch causes
        // one refresh instead of one per file.
        if (m_qvAlbum)
            m_qvAlbum->getUserAlbums(m_userSession);
        if (m_qvFile)
            m_qvFile->getPublicFiles(m_qvAlbum ? m_qvAlbum->albumID() : QString(), m_userSession);
    } else {
        text = QStringLiteral("uploading %1 of %2").arg(m_uploadCnt).arg(m_uploadTotal);
    }
    logOnline(QStringLiteral("Uploaded File: %1").arg(text));
    setStatus(text);
    // Raised last, since the comparison and the texts above need the number of the current reply.
    ++m_uploadCnt;
}

} // namespace qz::online
