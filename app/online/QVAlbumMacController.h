#pragma once

// The album sheet of the notarisation service: one controller for the whole process, its window
// built once, shown as a window-modal sheet over the main window. Whoever opens it (the sharing
// view) hands it the signed-in session and one of its album objects, whose fields are the current
// album's and through which the album routines go:
//
//   QVAlbumMacController *sheet = QVAlbumMacController::sharedWindowCtrl(session);
//   if (sheet) {
//       sheet->setCurrentAlbum(userAlbums);
//       sheet->showAlbumSheet();   // returns when the sheet is closed
//   }
//
// The sheet follows every "QuoveraAlbumNotification" of any album object (also while hidden) to
// keep its status line and its album list current. Texts that come from replies (album names,
// "msg", error descriptions) are shown as plain text. Main thread only.

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <map>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace qz {
struct Notification;
}

namespace qz::online {

class AlbumCreatePopover;
class OVKQuoveraAlbums;
class OVKQuoveraBase;
class OVKUserSession;

class QVAlbumMacController : public QObject
{
    Q_OBJECT

public:
    // The shared controller bound to the session (null allowed); null when the window could not be
    // made (no widget application).
    static QVAlbumMacController *sharedWindowCtrl(OVKUserSession *session);
    // Replaces the texts of the labels, text fields and buttons under the view by their
    // translations in the context "Register"; a text without one stays.
    static void localizeViews(QWidget *view);

    ~QVAlbumMacController() override;

    QDialog *albumWindow() const { return m_albumWindow; }
    // The album object the sheet works on (not owned; it belongs to whoever set it).
    OVKQuoveraAlbums *currentAlbum() const { return m_currentAlbum; }
    void setCurrentAlbum(OVKQuoveraAlbums *album);
    OVKUserSession *userSession() const { return m_userSession; }
    void setUserSession(OVKUserSession *session) { m_userSession = session; }
    // The albums of the last list reply, as the pop-up `albumList` shows them.
    const QJsonArray &albumListItems() const { return m_albumListItems; }
    void setAlbumListItems(const QJsonArray &items);

    QComboBox *albumList() const { return m_albumList; }
    QLabel *appText() const { return m_appText; }
    QLineEdit *albumName() const { return m_albumName; }
    // Its selected item's tag (1 public, 2 private) is the access code toggleAlbumAccess sends.
    QComboBox *albumType() const { return m_albumType; }
    // Shows the current album's type; read by no operation.
    QComboBox *albumAccess() const { return m_albumAccess; }
    QLabel *status() const { return m_status; }
    // The creation popover; null until showCreateAlbumView first made it.
    AlbumCreatePopover *myCreatePopover() const { return m_myCreatePopover; }
    QWidget *albumCreateView() const { return m_albumCreateView; }
    QLineEdit *albumCreateName() const { return m_albumCreateName; }
    // Their selected items' tags are the codes of the album to create.
    QComboBox *albumCreateType() const { return m_albumCreateType; }
    QComboBox *albumCreateAccess() const { return m_albumCreateAccess; }

    // Checks the sign-in and the current album, asks for the album list while the album object has
    // had no reply, and runs the sheet until closeSheet.
    void showAlbumSheet();

    // The actions; each takes its sender, which only showCreateAlbumView uses.
    void updateNameOfAlbum(QObject *sender = nullptr);
    // Asks "Delete Album '<name>'." (No is the default, so Return and Escape cancel) and, on Yes,
    // deletes the current album. The list loses that album's entry when the reply arrives.
    void deleteAlbum(QObject *sender = nullptr);
    void refeshAlbumsDetail(QObject *sender = nullptr);
    void selectedAlbumChanged(QObject *sender = nullptr);
    void toggleAlbumAccess(QObject *sender = nullptr);
    // Opens the service's home page (https) in the browser.
    void gotoQuoveraSite(QObject *sender = nullptr);
    void closeSheet(QObject *sender = nullptr);
    // Shows the creation form in a popover pointing at the sender's right edge (another side
    // where the screen lacks room); a click outside closes it.
    void showCreateAlbumView(QWidget *sender);
    // Creates an album with the current album object's name, type and access.
    void createAlbumForContents(QObject *sender = nullptr);
    // Creates an album from the creation form and closes the popover.
    void doCreate(QObject *sender = nullptr);
    void cancelCreate(QObject *sender = nullptr);

private:
    QVAlbumMacController();
    bool loadWindow();
    void buildWindow();
    QWidget *buildCreateView();
    void gotReply(const Notification &notification);
    void listReplied(OVKQuoveraAlbums *album, const QString &method);
    void deletionReplied(OVKQuoveraAlbums *album);
    void removeListEntry(const QString &albumId);
    // Puts the album list into the pop-up, keeping the entry of the current album selected.
    void fillAlbumList();
    // Shows the current album's name, access and type in the sheet's fields.
    void showCurrentAlbum();
    // Shows its access, type and details only (the name field keeps what is typed).
    void showAlbumDetails();
    // Empties the current album's name, ID and item count.
    void clearCurrentAlbum();
    void setStatus(const QString &text);
    bool debugOn() const;

    QPointer<QDialog> m_albumWindow;
    QPointer<OVKQuoveraAlbums> m_currentAlbum;
    QMetaObject::Connection m_albumDetailsConnection;
    QComboBox *m_albumList = nullptr;
    QPointer<OVKUserSession> m_userSession;
    QJsonArray m_albumListItems;
    QLabel *m_appText = nullptr;
    QLineEdit *m_albumName = nullptr;
    QComboBox *m_albumType = nullptr;
    QComboBox *m_albumAccess = nullptr;
    QLabel *m_albumDetails = nullptr;
    QLabel *m_status = nullptr;
    AlbumCreatePopover *m_myCreatePopover = nullptr;
    QWidget *m_albumCreateView = nullptr;
    QLineEdit *m_albumCreateName = nullptr;
    QComboBox *m_albumCreateType = nullptr;
    QComboBox *m_albumCreateAccess = nullptr;
    // The album IDs deletions were sent for, per album object, oldest first: a deletion reply
    // removes the entry of the album it was asked for, whatever the pop-up shows by then.
    std::map<const OVKQuoveraBase *, std::deque<QString>> m_pendingDeletions;
};

} // namespace qz::online
