// The two trees of the sharing pane: listing and searching albums, building the owner and user
// trees, and following selection and expansion.

#include "app/online/QVShareViewController.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKQuoveraFiles.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QVShareViewController_p.h"
#include "app/online/QuoveraRedaction.h"
#include "platform/notify/NotificationCenter.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include <algorithm>

namespace qz::online {

using namespace share;

namespace {

// Sorting, grouping and filtering in setupOwnerTree() all read the owner through this function, so
// they compare the same text. A null result marks a record that has no owner text.
QString ownerOf(const QVariantMap &record)
{
    return textOf(record.value(kOwner));
}

} // namespace

void QVShareViewController::refreshAlbums(QObject *)
{
    startProgress();
    // With a known user both trees are emptied before the request goes out, so no rows of the
    // earlier listing remain while the reply is awaited. The request below asks for the user's own
    // albums only; the public tree is filled by a separate search.
    if (m_userSession && !m_userSession->userId().isNull()) {
        clearCurrentAlbum();
        m_publicTree->setContent({});
        m_userTree->setContent({});
    }
    if (m_qvAlbum)
        keepProgressFor(m_qvAlbum->getUserAlbums(m_userSession));
}

void QVShareViewController::getPublicAlbums(QObject *)
{
    // Ending the editing commits both search fields.
    setQvPublicAlbumSearch(m_albumSearchField->text());
    setQvPublicOwnerSearch(m_ownerSearchField->text());
    logOnlineIf(debugOf(m_qvAlbum), QStringLiteral("getPublicAlbums search albums: %1 and owner: %2")
                                        .arg(m_qvPublicAlbumSearch, m_qvPublicOwnerSearch));
    if (!signedIn())
        notLoggedIn();
    // A search asked for while a notification is being delivered is dropped, not postponed. The
    // return comes before the status text and the indicator are touched, so nothing is left to
    // undo. Callers inside a reply observer can use getPublicAlbumsOnMain() instead.
    if (NotificationCenter::defaultCenter().isDelivering()) {
        logOnline(QStringLiteral("getPublicAlbums - ignored busy"));
        return;
    }
    setStatus(tr("Getting Public Ablums..."));
    startProgress();
    if (m_qvPublicAlbum) {
        keepProgressFor(m_qvPublicAlbum->getPublicAlbumIDs(m_userSession, m_qvPublicAlbumSearch, 2,
                                                           m_qvPublicOwnerSearch, -1, 0));
    }
}

void QVShareViewController::getPublicAlbumsOnMain(QObject *)
{
    // The queued call runs from the event loop of the pane's thread, after the current call stack
    // has returned to it, so a request made during a delivery no longer meets the busy check. With
    // the pane as context object, Qt drops the call if the pane is destroyed first.
    QMetaObject::invokeMethod(this, [this] { getPublicAlbums(this); }, Qt::QueuedConnection);
}

// Turns the flat list into two levels, owners and their albums. The records bob/B, amy/Z and bob/A
// become amy with Z, then bob with A and B. The new content replaces the old tree as a whole.
void QVShareViewController::setupOwnerTree(const QVariantList &albums)
{
    logOnline(QStringLiteral("getPublicAlbumIDs: setupOwnerTree albums %1").arg(albums.size()));
    QVariantList sorted = albums;
    // Orders by owner, then by name. The comparison is case-sensitive, so "Zoe" comes before
    // "amy". Records equal in both keep the order of the reply, because the sort is stable.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariant &a, const QVariant &b) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        const int byOwner = ownerOf(left).compare(ownerOf(right));
        if (byOwner != 0)
            return byOwner < 0;
        return textOf(left.value(kName)).compare(textOf(right.value(kName))) < 0;
    });

    // Owners are grouped by their exact text, in the order they first appear among the sorted
    // records; a record without an owner text belongs to no owner.
    QStringList owners;
    for (const QVariant &record : sorted) {
        const QString owner = ownerOf(record.toMap());
        if (owner.isNull())
            logOnline(QStringLiteral("Public album without owner left out (id: %1)").arg(textOf(record.toMap().value(kId))));
        else if (!owners.contains(owner))
            owners << owner;
    }

    QVariantList content;
    // Each owner takes a full pass over the sorted records, so the children are already in name
    // order and need no sort of their own.
    for (const QString &owner : owners) {
        QVariantList children;
        for (const QVariant &record : sorted) {
            QVariantMap album = record.toMap();
            if (ownerOf(album) != owner)
                continue;
            // The owner is removed from a copy. The records in sorted must keep theirs, as the
            // passes for the following owners still compare by it.
            album.remove(kOwner);
            logOnlineIf(debugOf(m_qvAlbum), QStringLiteral("Owner: %1 - %2 (id: %3)")
                                                .arg(owner, textOf(album.value(kName)), textOf(album.value(kId))));
            children << album;
        }
        // The owner node gets no id, and that is how outlineViewSelectionDidChange() tells it from
        // an album: selecting it sends no request.
        content << QVariantMap{{kOwner, owner}, {DictionaryTreeModel::childrenKey, children}, {kName, QStringLiteral("")}};
    }
    m_publicTree->setContent(content);
}

// Builds a flat list of albums sorted by name, then selects and expands the first row. The content
// has to be set before the selection, because selectFirstRow() looks up its index in the new
// model.
void QVShareViewController::setupUserAlbumTree(const QVariantList &albums)
{
    QVariantList sorted = albums;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariant &a, const QVariant &b) {
        return textOf(a.toMap().value(kName)).compare(textOf(b.toMap().value(kName))) < 0;
    });
    QVariantList content;
    if (!sorted.isEmpty()) {
        for (const QVariant &record : sorted) {
            const QVariantMap album = record.toMap();
            logOnlineIf(debugOf(m_qvAlbum),
                        QStringLiteral(" %1 (id: %2)").arg(textOf(album.value(kName)), textOf(album.value(kId))));
            content << album;
        }
    } else {
        // The placeholder gives the tree a row even when the user has no albums. It carries no id,
        // so selecting it lists no files and renameSelectedAlbum() passes over it.
        content << QVariantMap{{kOwner, QStringLiteral("Current User")}, {kName, QStringLiteral("-No Albums-")}};
        logOnline(QStringLiteral("no albums %1").arg(m_userSession ? m_userSession->userName() : QString()));
    }
    logOnline(QStringLiteral("User album content set (count %1)").arg(content.size()));
    m_userTree->setContent(content);
    selectFirstRow(m_userOutline);
    const QModelIndexList selected = selectedNodes(m_userOutline);
    if (!selected.isEmpty())
        m_userOutline->expand(selected.first());
}

// ---- selection and expansion ----------------------------------------------------------------------------

DictionaryTreeModel *QVShareViewController::treeOf(QTreeView *outline) const
{
    // Any outline other than the public one, null included, is answered with the user tree.
    return outline == m_publicOutline ? m_publicTree : m_userTree;
}

// Qt promises no order for selectedRows(), so the rows are sorted by their index path. Callers
// that take first() rely on this to get the topmost selected row and not the one clicked first.
QModelIndexList QVShareViewController::selectedNodes(QTreeView *outline) const
{
    QModelIndexList rows = outline->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return DictionaryTreeModel::indexPath(a) < DictionaryTreeModel::indexPath(b);
    });
    return rows;
}

void QVShareViewController::selectFirstRow(QTreeView *outline)
{
    const QModelIndex first = treeOf(outline)->index(0, 0);
    if (!first.isValid())
        return;
    // The first call replaces the selection with the whole row. The second moves the current index
    // there for keyboard use, and NoUpdate keeps it from changing the selection again.
    outline->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    outline->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

// Tells the kind of node by its record: one with an id is an album, one without is an owner, a
// file or the placeholder. When several rows are selected only the topmost counts. Both trees list
// the files of a selected album, but only the user tree makes it the current one.
void QVShareViewController::outlineViewSelectionDidChange(QTreeView *outline)
{
    DictionaryTreeModel *tree = treeOf(outline);
    const QModelIndexList selected = selectedNodes(outline);
    if (selected.isEmpty()) {
        // The id is made empty so that later actions do not hit the album selected before:
        // renameSelectedAlbum(), for one, then matches no row.
        if (m_qvAlbum) {
            m_qvAlbum->setAlbumID(QStringLiteral(""));
            m_qvAlbum->setAlbumName(QStringLiteral(""));
        }
        m_albumNameField->clear();
        logOnlineIf(debugOf(m_qvAlbum), QStringLiteral("outlineViewSelectionDidChange: No selection"));
        return;
    }
    const QModelIndex node = selected.first();
    logOnlineIf(debugOf(m_qvFile), QStringLiteral("outlineViewSelectionDidChange: row %1").arg(node.row()));
    const QVariantMap record = tree->record(node);
    if (record.isEmpty()) {
        logOnline(QStringLiteral("outlineViewSelectionDidChange: No object for selection"));
        return;
    }
    const QString albumID = textOf(record.value(kId));
    // A public album is never stored in m_qvAlbum. Browsing the public tree therefore leaves the
    // user's current album, the target of renaming and deleting, as it was.
    if (outline == m_publicOutline) {
        if (albumID.isNull())
            return;   // an owner node or a file leaf
        logOnlineIf(debugOf(m_qvAlbum), QStringLiteral("Album node: outlineViewSelectionDidChange nodeAlbumID %1 - %2")
                                            .arg(albumID, textOf(record.value(kName))));
        if (m_qvFile)
            m_qvFile->getPublicFiles(albumID, m_userSession);
        return;
    }
    // A selected file leaves the current album unchanged, so album actions still apply to the
    // album chosen before.
    if (albumID.isNull()) {
        logOnlineIf(debugOf(m_qvFile), QStringLiteral("%1: %2 - %3")
                                           .arg(m_qvAlbum ? m_qvAlbum->albumName() : QString(),
                                                textOf(record.value(kLeafName)), textOf(record.value(kUrlFull))));
        return;
    }
    // Expansion depends on this id as well: outlineViewItemDidExpand() goes on only for the node
    // whose id equals the current album's.
    setCurrentAlbum(albumID, textOf(record.value(kName)));
    logOnline(QStringLiteral("Album: Selection Changed %1(ID:%2)").arg(textOf(record.value(kName)), albumID));
    if (m_qvFile)
        m_qvFile->getAllFilesInAlbum(albumID, m_userSession);
}

// Acts only when the expanded node is the current album and has a children entry. It requests the
// files of each child that is itself an album and then moves the selection to the first child.
void QVShareViewController::outlineViewItemDidExpand(QTreeView *outline, const QModelIndex &item)
{
    DictionaryTreeModel *tree = treeOf(outline);
    const QVariantMap record = tree->record(item);
    const QString id = textOf(record.value(kId));
    // This list is a copy taken before any request, so the loop below is not disturbed if the
    // tree's content changes meanwhile.
    const QVariantList children = record.value(DictionaryTreeModel::childrenKey).toList();
    logOnline(QStringLiteral("Expand  %1(%2) - children: %3").arg(textOf(record.value(kName)), id).arg(children.size()));
    const QString current = m_qvAlbum ? m_qvAlbum->albumID() : QString();
    // Owner nodes and file leaves have a null id, which Qt would treat as equal to an empty
    // current id. The second test keeps them out in that case.
    if (id != current || id.isNull()) {
        logOnlineIf(debugOf(m_qvFile), QStringLiteral("Expaned user album"));
        return;
    }
    // A missing entry differs from an empty list: an album without it stops here, while one with
    // no files passes, runs the loop zero times and finds no first child.
    if (!tree->hasChildrenKey(item))
        return;
    for (const QVariant &child : children) {
        const QVariantMap leaf = child.toMap();
        const QString childID = textOf(leaf.value(kId));
        // No id means a file leaf, which has nothing further to list. With two files and one album
        // below the node, a single request is sent.
        if (childID.isNull()) {
            logOnlineIf(debugOf(m_qvFile), QStringLiteral("File node= %1 - %2")
                                               .arg(textOf(leaf.value(kLeafName)), textOf(leaf.value(kUrlFull))));
            continue;
        }
        startProgress();
        if (m_qvFile)
            keepProgressFor(m_qvFile->getPublicFiles(childID, m_userSession));
    }
    // The expanded item's first child becomes the selection of its own outline.
    const QModelIndex first = tree->index(0, 0, item);
    // An invalid index means there is no child, and the selection then stays on the album. If the
    // first child is a file, the selection handler keeps the current album, so moving the
    // selection does not lose it.
    if (first.isValid())
        outline->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace qz::online
