#pragma once

// The sharing pane of the notarisation service (Quovera): two outlines, the public watermark
// albums of all users grouped by owner and the signed-in user's own watermark albums, whose
// watermark files hang below an album once it is listed. From here the user signs in, searches,
// manages albums through the album sheet, and uploads, downloads and removes watermarks.
//
// The pane owns the session and one client per kind of request, made by the first login(), and
// learns of replies only through the clients' reply notifications (from any sender, for as long as
// the pane lives). Texts that come from replies or documents are shown as plain text.
//
//   QVShareViewController.cpp          the pane's widgets, sign-in, the reply observers
//   QVShareViewControllerTrees.cpp     the two trees: building, selection, expansion, search
//   QVShareViewControllerAlbums.cpp    the album actions through the album sheet
//   QVShareViewControllerUpload.cpp    uploads and the reply step of every file reply
//   QVShareViewControllerDownload.cpp  downloads, their import, removal of installed copies

#include <QJsonObject>
#include <QModelIndexList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace qz {
struct Notification;
}

namespace qz::online {

class DictionaryTreeModel;
class OVKQuoveraAlbums;
class OVKQuoveraBase;
class OVKQuoveraComments;
class OVKQuoveraFiles;
class OVKUserSession;

class QVShareViewController : public QWidget
{
    Q_OBJECT

public:
    explicit QVShareViewController(QWidget *parent = nullptr);
    ~QVShareViewController() override;

    static QString nibName() { return QStringLiteral("QVShareViewController"); }

    // ---- fields ----
    OVKUserSession *userSession() const { return m_userSession; }
    OVKQuoveraAlbums *qvAlbum() const { return m_qvAlbum; }
    OVKQuoveraAlbums *qvPublicAlbum() const { return m_qvPublicAlbum; }
    OVKQuoveraFiles *qvFile() const { return m_qvFile; }
    OVKQuoveraComments *qvComment() const { return m_qvComment; }
    // The public search's filters; null when the field is empty (no filter).
    QString qvPublicAlbumSearch() const { return m_qvPublicAlbumSearch; }
    void setQvPublicAlbumSearch(const QString &text);
    QString qvPublicOwnerSearch() const { return m_qvPublicOwnerSearch; }
    void setQvPublicOwnerSearch(const QString &text);
    QProgressBar *progress() const { return m_progress; }
    bool progressAnimating() const { return m_animating; }
    DictionaryTreeModel *mPublicTree() const { return m_publicTree; }
    QTreeView *mPublicOutlineTree() const { return m_publicOutline; }
    DictionaryTreeModel *mUserAblumTree() const { return m_userTree; }
    QTreeView *mUserOutlineTree() const { return m_userOutline; }
    qint64 uploadCnt() const { return m_uploadCnt; }
    qint64 uploadTotal() const { return m_uploadTotal; }
    QLabel *qvStatus() const { return m_qvStatus; }
    // The field that edits the current album's name (read by renameSelectedAlbum).
    QLineEdit *albumNameField() const { return m_albumNameField; }
    QLineEdit *albumSearchField() const { return m_albumSearchField; }
    QLineEdit *ownerSearchField() const { return m_ownerSearchField; }
    // The pane's buttons by object name ("uploadAll", "downloadUserWMK", ...); null for another name.
    QPushButton *button(const QString &objectName) const;

    // ---- actions (the sender is the control that asked) ----
    void login(QObject *sender = nullptr);
    void refreshAlbums(QObject *sender = nullptr);
    void getPublicAlbums(QObject *sender = nullptr);
    void getPublicAlbumsOnMain(QObject *sender = nullptr);
    void selectAlbum(QObject *sender = nullptr);
    void selectPublicAlbum(QObject *sender = nullptr);
    void createAlbum(QWidget *sender = nullptr);
    void renameSelectedAlbum(QObject *sender = nullptr);
    void deleteSelectedAlbum(QObject *sender = nullptr);
    void gotoQuoveraSite(QObject *sender = nullptr);
    void uploadSelected(QObject *sender = nullptr);
    void uploadAll(QObject *sender = nullptr);
    void downloadPublicWMK(QObject *sender = nullptr);
    void downloadUserWMK(QObject *sender = nullptr);
    void downloadAll(QObject *sender = nullptr);
    void removeWatermarkFromManager(QObject *sender = nullptr);

    // ---- outline delegate ----
    static bool isGroupItem(QTreeView *, const QModelIndex &) { return false; }
    void outlineViewSelectionDidChange(QTreeView *outline);
    void outlineViewItemDidExpand(QTreeView *outline, const QModelIndex &item);

    // ---- internal steps ----
    // Makes the session, the clients and the reply observers once (the first part of login()).
    void makeClients();
    void setupOwnerTree(const QVariantList &albums);
    void setupUserAlbumTree(const QVariantList &albums);
    // The common step of every reply; answers the replying client (null when the sender is none).
    OVKQuoveraBase *extractReponse(const Notification &notification);
    void notLoggedIn();
    void processFilesCompletion(OVKQuoveraFiles *file);
    static QVariantMap makeFileLeaf(const QVariantMap &fileRecord);
    static QString isInstalled(const QString &watermarkID);

signals:
    // Every text the status line is given, in order.
    void statusChanged(const QString &text);

private:
    void buildView();
    void connectControls();
    void gotToken(const Notification &notification);
    void gotAlbum(const Notification &notification);
    void gotFile(const Notification &notification);
    void albumReplyStep(OVKQuoveraAlbums *album, const QString &method);

    void setStatus(const QString &text);
    void startProgress();
    void stopProgress();
    // Stops the indicator when a reply is being delivered (always so inside a reply observer).
    void stopProgressWhenDelivering();
    // Stops the indicator again when a client refused a request (a negative answer): no reply comes.
    void keepProgressFor(qint64 requestResult);
    bool signedIn() const;
    bool debugOf(const OVKQuoveraBase *client) const;
    void clearCurrentAlbum();
    void setCurrentAlbum(const QString &albumID, const QString &albumName);
    void queueRefresh();

    // The selected rows of an outline (first column), in tree order.
    QModelIndexList selectedNodes(QTreeView *outline) const;
    DictionaryTreeModel *treeOf(QTreeView *outline) const;
    void selectFirstRow(QTreeView *outline);

    // The album's files: a watermark uploaded, files listed, downloaded, imported and saved.
    void uploadDocument(const QVariantMap &document);
    void downloadSelected(QTreeView *outline, bool userTree);
    void importDownload(OVKQuoveraFiles *file, const QString &address);
    void listAlbumFiles(OVKQuoveraFiles *file, const QJsonObject &reply);
    void saveSingleFile(OVKQuoveraFiles *file, const QJsonObject &record);
    void countUpload(OVKQuoveraFiles *file);

    // The session and the clients are children of the pane, made once by makeClients().
    OVKUserSession *m_userSession = nullptr;
    OVKQuoveraAlbums *m_qvAlbum = nullptr;
    OVKQuoveraAlbums *m_qvPublicAlbum = nullptr;
    OVKQuoveraFiles *m_qvFile = nullptr;
    OVKQuoveraComments *m_qvComment = nullptr;
    QString m_qvPublicAlbumSearch;
    QString m_qvPublicOwnerSearch;
    QProgressBar *m_progress = nullptr;
    bool m_animating = false;
    DictionaryTreeModel *m_publicTree = nullptr;
    QTreeView *m_publicOutline = nullptr;
    DictionaryTreeModel *m_userTree = nullptr;
    QTreeView *m_userOutline = nullptr;
    qint64 m_uploadCnt = 0;
    qint64 m_uploadTotal = 0;
    QLabel *m_qvStatus = nullptr;
    QLineEdit *m_albumNameField = nullptr;
    QLineEdit *m_albumSearchField = nullptr;
    QLineEdit *m_ownerSearchField = nullptr;
};

} // namespace qz::online
