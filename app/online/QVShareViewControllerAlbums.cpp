// The album actions of the sharing pane: the album sheet works on one of the pane's album clients,
// with the pane's session.

#include "app/online/QVShareViewController.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QVAlbumMacController.h"
#include "app/online/QVShareViewController_p.h"
#include "app/online/QuoveraRedaction.h"

#include <QDialog>   // the sheet's header holds its window by a guarded pointer

namespace qz::online {

using namespace share;

// The sheet serves both of the pane's album clients, so the client has to be set before the sheet
// is shown. Without that step it would go on working with whichever client an earlier action had
// left in it. When the call for the sheet gives null, the action does nothing.
void QVShareViewController::selectAlbum(QObject *)
{
    if (QVAlbumMacController *sheet = QVAlbumMacController::sharedWindowCtrl(m_userSession)) {
        sheet->setCurrentAlbum(m_qvAlbum);
        sheet->showAlbumSheet();
    }
}

void QVShareViewController::selectPublicAlbum(QObject *)
{
    if (QVAlbumMacController *sheet = QVAlbumMacController::sharedWindowCtrl(m_userSession)) {
        sheet->setCurrentAlbum(m_qvPublicAlbum);
        sheet->showAlbumSheet();
    }
}

void QVShareViewController::createAlbum(QWidget *sender)
{
    QVAlbumMacController *sheet = QVAlbumMacController::sharedWindowCtrl(m_userSession);
    if (!sheet)
        return;
    sheet->setCurrentAlbum(m_qvAlbum);
    // These two values must be on the client before the create view opens. The check covers a
    // sheet that has no client, since m_qvAlbum stays null until makeClients() has run.
    if (OVKQuoveraAlbums *album = sheet->currentAlbum()) {
        album->setType(QStringLiteral("2"));     // watermarks
        album->setAccess(QStringLiteral("2"));   // private
    }
    sheet->showCreateAlbumView(sender);
}

void QVShareViewController::deleteSelectedAlbum(QObject *sender)
{
    if (QVAlbumMacController *sheet = QVAlbumMacController::sharedWindowCtrl(m_userSession)) {
        sheet->setCurrentAlbum(m_qvAlbum);
        sheet->deleteAlbum(sender);
    }
}

// Compares two copies of the album's name: the tree record still has the listed one, while
// m_qvAlbum has the wanted one. With a row of id 7 named "Old" and a client holding id 7 and
// "New", album 7 is renamed to "New" and a refresh is queued. Equal names send no request, and an
// id that is not in the tree ends the loop without effect.
void QVShareViewController::renameSelectedAlbum(QObject *)
{
    if (!m_qvAlbum)
        return;
    const QString currentID = m_qvAlbum->albumID();
    for (int row = 0; row < m_userTree->rowCount(); ++row) {
        const QVariantMap record = m_userTree->record(m_userTree->index(row, 0));
        const QString id = textOf(record.value(kId));
        // The null test is needed because Qt treats a null string as equal to an empty one. The
        // "-No Albums-" row has no id and would otherwise match the empty id that is set when
        // nothing is selected.
        if (id.isNull() || id != currentID)
            continue;
        const QString oldName = textOf(record.value(kName));
        logOnlineIf(debugOf(m_userSession),
                    QStringLiteral("renameSelectedAlbum from %1 to %2").arg(oldName, m_qvAlbum->albumName()));
        if (oldName != m_qvAlbum->albumName()) {
            m_qvAlbum->renameAlbum(id, m_qvAlbum->albumName(), m_userSession);
            queueRefresh();
        }
        return;
    }
}

} // namespace qz::online
