#pragma once

// The sign-in sheet of the notarisation service: one controller for the whole process, its window
// built once, shown as a window-modal sheet over the main window while the sharing view hands it
// the session to work on. The sheet sends the session's account requests and follows every
// "QuoveraGotTokenNotification" to keep the status line, the display name and the user's picture
// current. The typed password is handed to the session only; the sheet never stores or logs it.

#include <QDialog>
#include <QImage>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace qz {
struct Notification;
}

namespace qz::online {

class OVKUserSession;
class ProfilePictureLoader;

class QVLoginMacController : public QObject
{
    Q_OBJECT

public:
    // The shared controller bound to the session (null allowed); null when the window could not be
    // made.
    static QVLoginMacController *sharedWindowCtrl(OVKUserSession *session);
    // Replaces the texts of the labels, text fields and buttons under the view by their
    // translations in the context "Register"; a text without one stays.
    static void localizeViews(QWidget *view);
    // The window both notarisation sheets are shown over; the active window when none was set.
    static void setMainWindow(QWidget *window);
    // The online manual, "/quazel-pro-manual/" on the maker's web site.
    static QString helpAddress();

    ~QVLoginMacController() override;

    QDialog *loginWindow() const { return m_loginWindow; }
    QLineEdit *userEmail() const { return m_userEmail; }
    QLineEdit *userPassword() const { return m_userPassword; }
    QLineEdit *displayName() const { return m_displayName; }
    OVKUserSession *userSession() const { return m_userSession; }
    void setUserSession(OVKUserSession *session);
    QLabel *appText() const { return m_appText; }
    QLabel *status() const { return m_status; }
    QLabel *userImage() const { return m_userImage; }
    // The picture the image view shows; null when cleared.
    QImage userPicture() const { return m_userPicture; }

    void showLoginSheet();
    void saveEmailToPrefs();

    void login(QObject *sender = nullptr);
    void logout(QObject *sender = nullptr);
    void resetQuoveraPassword(QObject *sender = nullptr);
    void updateDisplayName(QObject *sender = nullptr);
    void gotoQuoveraSite(QObject *sender = nullptr);
    void qvHelp(QObject *sender = nullptr);
    void closeSheet(QObject *sender = nullptr);

private:
    QVLoginMacController();
    bool loadWindow();
    void buildWindow();
    void gotReply(const Notification &notification);
    void showAccountDetails(OVKUserSession *session, const QJsonValue &userinfo);
    void setStatus(const QString &text);
    void setPicture(const QImage &image);
    void clearPicture();
    void clearSignIn(OVKUserSession *session, bool withEmail);
    bool debugOn() const;
    // Commits a pending edit of the display-name field to the session.
    void commitDisplayName();

    QPointer<QDialog> m_loginWindow;
    QLineEdit *m_userEmail = nullptr;
    QLineEdit *m_userPassword = nullptr;
    QLineEdit *m_displayName = nullptr;
    QPointer<OVKUserSession> m_userSession;
    QLabel *m_appText = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_userImage = nullptr;
    QImage m_userPicture;
    ProfilePictureLoader *m_pictureLoader = nullptr;
    // The user id the account details were asked for in this sign-in; they are asked once only.
    QString m_detailsAskedFor;
};

} // namespace qz::online
