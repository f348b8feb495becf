/*
 * Runs the sign-in sheet through one lazily made controller that is bound to a new session on each
 * request for it. The buttons turn the typed fields into session calls, and the answers come back
 * later as notifications, handled in gotReply(). There the method name of the reply decides
 * whether the sign-in data is cleared, filled in or left alone, and a common closing step then
 * fetches missing account details and writes the final status. The session holds the sign-in
 * state, while the widgets mirror it. The window must be loaded before the status, picture or
 * field methods run, because they use its widgets unchecked.
 */
#include "app/online/QVLoginMacController.h"

#include "app/online/NotarisationSheets.h"
#include "app/online/OVKUserSession.h"
#include "app/online/ProfilePictureLoader.h"
#include "app/online/QuoveraRedaction.h"
#include "app/online/QuoveraSettings.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/plist/PreferenceStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::online {

namespace {

// Read in loadWindow() and written in saveEmailToPrefs(); changing it loses the address remembered
// for existing users.
const QString kEmailPreference = QStringLiteral("email");

using sheets::registerText;

QVLoginMacController *g_shared = nullptr;

} // namespace

QVLoginMacController::QVLoginMacController() = default;
QVLoginMacController::~QVLoginMacController() = default;

// Rebinds the shared controller on every successful call, so the last caller's session is the one
// the buttons act on. A failed load leaves the window null, and the next call tries again.
QVLoginMacController *QVLoginMacController::sharedWindowCtrl(OVKUserSession *session)
{
    if (!g_shared)
        g_shared = new QVLoginMacController();   // one per process, never released
    if (!g_shared->m_loginWindow && !g_shared->loadWindow())
        logOnline(QStringLiteral("initWithNibNamed Failed to load"));
    if (!g_shared->m_loginWindow) {
        logOnline(QStringLiteral("loaded failed"));
        return nullptr;
    }
    g_shared->setUserSession(session);
    return g_shared;
}

void QVLoginMacController::setMainWindow(QWidget *window)
{
    sheets::setMainWindow(window);
}

QString QVLoginMacController::helpAddress()
{
    return QStringLiteral("https://www.corvanta.com/quazel-pro-manual/");
}

void QVLoginMacController::setUserSession(OVKUserSession *session)
{
    m_userSession = session;
}

// Without a session this is false, so debug lines are dropped and not written by default.
bool QVLoginMacController::debugOn() const
{
    return m_userSession && m_userSession->debugLog() != 0;
}

bool QVLoginMacController::loadWindow()
{
    // Widgets need a QApplication. In a process with a plain QCoreApplication the cast gives null,
    // and loading stops before any widget is made, since constructing one there would abort the
    // process.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    buildWindow();
    const QString appName = QuoveraSettings::bundleName();
    m_loginWindow->setWindowTitle(appName);
    // Must run while the text still holds "<app>", because translations are found by the source
    // text. The application name is put in afterwards, so one translation serves whatever name the
    // bundle has.
    localizeViews(m_loginWindow);
    m_appText->setText(m_appText->text().replace(QStringLiteral("<app>"), appName));
    const QString remembered = PreferenceStore::application().value(kEmailPreference).toString();
    // An empty preference leaves the field empty, which lets showLoginSheet() fill it from the
    // session later.
    if (!remembered.isEmpty()) {
        m_userEmail->setText(remembered);
        logOnlineIf(debugOn(), QStringLiteral("Restored from Prefs -> email: %1").arg(remembered));
    }
    m_pictureLoader = new ProfilePictureLoader([this](const QImage &image) { setPicture(image); }, this);
    // Registered once, with the window; never removed.
    NotificationCenter::defaultCenter().addObserver(quoveraNotification::gotToken, this,
                                                    [this](const Notification &n) { gotReply(n); });
    return true;
}

void QVLoginMacController::buildWindow()
{
    // Made without a parent, so nothing deletes it along with another window; the controller
    // follows it through a QPointer. The widgets below are its children and die with it.
    auto *window = new QDialog();
    window->setObjectName(QStringLiteral("QVLoginMac"));
    m_loginWindow = window;

    m_appText = new QLabel(QStringLiteral("Sign in to Quovera to share your watermarks and albums from <app>."), window);
    // With automatic format detection the "<app>" placeholder could be taken for a markup tag and
    // vanish from view.
    m_appText->setTextFormat(Qt::PlainText);
    m_appText->setWordWrap(true);
    m_userImage = new QLabel(window);
    m_userImage->setFixedSize(64, 64);
    m_userImage->setFrameShape(QFrame::StyledPanel);
    m_userImage->setAlignment(Qt::AlignCenter);

    m_userEmail = new QLineEdit(window);
    m_userEmail->setObjectName(QStringLiteral("userEmail"));
    m_userPassword = new QLineEdit(window);
    m_userPassword->setObjectName(QStringLiteral("userPassword"));
    m_userPassword->setEchoMode(QLineEdit::Password);
    m_displayName = new QLineEdit(window);
    m_displayName->setObjectName(QStringLiteral("displayName"));
    m_status = new QLabel(window);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    // Room for two lines from the start keeps the rows below from moving when a longer message
    // wraps.
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 2);

    auto *form = new QFormLayout();
    form->addRow(new QLabel(QStringLiteral("E-mail:"), window), m_userEmail);
    form->addRow(new QLabel(QStringLiteral("Password:"), window), m_userPassword);
    form->addRow(new QLabel(QStringLiteral("Display name:"), window), m_displayName);

    auto *top = new QHBoxLayout();
    top->addWidget(m_userImage, 0, Qt::AlignTop);
    top->addWidget(m_appText, 1);

    QPushButton *signIn = sheets::makeButton(window, "Sign In", "login");
    QPushButton *signOut = sheets::makeButton(window, "Sign Out", "logout");
    QPushButton *registerButton = sheets::makeButton(window, "Register", "register");
    QPushButton *forgot = sheets::makeButton(window, "Forgot Password", "resetPassword");
    QPushButton *rename = sheets::makeButton(window, "Update Name", "updateDisplayName");
    QPushButton *help = sheets::makeButton(window, "Help", "help");
    QPushButton *done = sheets::makeButton(window, "Done", "close");
    // Return in one of the text fields presses this button.
    signIn->setDefault(true);

    auto *accountRow = new QHBoxLayout();
    accountRow->addWidget(registerButton);
    accountRow->addWidget(forgot);
    accountRow->addWidget(rename);
    accountRow->addStretch(1);
    auto *mainRow = new QHBoxLayout();
    mainRow->addWidget(help);
    mainRow->addStretch(1);
    mainRow->addWidget(signOut);
    mainRow->addWidget(done);
    mainRow->addWidget(signIn);

    auto *layout = new QVBoxLayout(window);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addLayout(accountRow);
    layout->addLayout(mainRow);
    window->resize(460, window->sizeHint().height());

    connect(signIn, &QPushButton::clicked, this, [this, signIn] { login(signIn); });
    connect(signOut, &QPushButton::clicked, this, [this, signOut] { logout(signOut); });
    connect(registerButton, &QPushButton::clicked, this, [this, registerButton] { gotoQuoveraSite(registerButton); });
    connect(forgot, &QPushButton::clicked, this, [this, forgot] { resetQuoveraPassword(forgot); });
    connect(rename, &QPushButton::clicked, this, [this, rename] { updateDisplayName(rename); });
    connect(help, &QPushButton::clicked, this, [this, help] { qvHelp(help); });
    connect(done, &QPushButton::clicked, this, [this, done] { closeSheet(done); });
    // Fires on Return and when the field loses focus, so a name is usually in the session before a
    // button handler runs. The handlers that need it commit again for the cases where focus did
    // not move.
    connect(m_displayName, &QLineEdit::editingFinished, this, [this] { commitDisplayName(); });
}

void QVLoginMacController::localizeViews(QWidget *view)
{
    sheets::localizeViews(view);
}

// Brings the fields in line with the session before the sheet appears. The token check is only
// started here; its outcome reaches gotReply() as "verifyToken".
void QVLoginMacController::showLoginSheet()
{
    if (!m_loginWindow)
        return;
    OVKUserSession *session = m_userSession;
    // Both the user id and the token are required, so a session that was never signed in sends no
    // check.
    if (session && !session->userId().isEmpty() && !session->access_token().isEmpty())
        session->verifyToken();
    // An address that is already in the field, typed or remembered, wins over the one in the
    // session.
    if (session && !session->userEmail().isEmpty() && m_userEmail->text().isEmpty())
        m_userEmail->setText(session->userEmail());
    // setText() resets the modified flag, so a name put in here is not mistaken for an edit by
    // commitDisplayName().
    if (session)
        m_displayName->setText(session->userName());

    sheets::runSheet(m_loginWindow);
}

// Shared first step of signing in, registering and resetting the password. It also commits a
// pending display name, which the registration reads back from the session. A failed write is
// logged and does not stop the caller.
void QVLoginMacController::saveEmailToPrefs()
{
    if (!m_loginWindow)
        return;
    commitDisplayName();
    PreferenceStore &prefs = PreferenceStore::application();
    prefs.setValue(kEmailPreference, m_userEmail->text());
    QString error;
    if (!prefs.synchronize(&error))
        logOnline(QStringLiteral("The e-mail address was not saved: %1").arg(error));
}

// Acts on text the user typed, not on text set by the program, because setText() leaves the
// modified flag off. Clearing the flag makes a second call do nothing; without that, a later call
// could overwrite a name the service has sent since. For example, leaving the field and then
// pressing "Update Name" commits once.
void QVLoginMacController::commitDisplayName()
{
    if (m_userSession && m_displayName && m_displayName->isModified()) {
        m_userSession->setUserName(m_displayName->text());
        m_displayName->setModified(false);
    }
}

void QVLoginMacController::login(QObject *)
{
    // Runs before the check for empty fields, so the address is remembered even when the password
    // is missing.
    saveEmailToPrefs();
    const QString email = m_userEmail->text();
    const QString password = m_userPassword->text();
    if (email.isEmpty() || password.isEmpty()) {
        setStatus(registerText("error: Require email address && password required"));
        return;
    }
    setStatus(registerText("Logging in..."));
    // Paints the message at once, without waiting for control to return to the event loop.
    m_status->repaint();
    OVKUserSession *session = m_userSession;
    if (!session) {
        logOnline(QStringLiteral("login: no user session, nothing sent"));
        return;
    }
    // Drops the previous user's data before the new request. The empty user name matters as well:
    // the closing step of gotReply() asks for account details only while the name is empty.
    // Address and password were read into locals above, and their fields are left as typed.
    clearSignIn(session, true);
    // Lets the same user id be asked for again; otherwise a second sign-in of the same user would
    // get no account details.
    m_detailsAskedFor.clear();
    logOnlineIf(debugOn(), QStringLiteral("logging in as %1").arg(email));
    session->login(email, password);
}

// Sends the request and clears nothing here. The sign-in data goes when gotReply() sees "logout"
// with code 200, so a refused sign-out leaves the user signed in.
void QVLoginMacController::logout(QObject *)
{
    if (m_userSession)
        m_userSession->logout();
}

// Uses the address in the field and not the one in the session, so it works for a user who is not
// signed in.
void QVLoginMacController::resetQuoveraPassword(QObject *)
{
    saveEmailToPrefs();
    logOnline(QStringLiteral("resetQuoveraPassword: %1").arg(m_userEmail->text()));
    if (m_userSession)
        m_userSession->forgotPassword(m_userEmail->text());
}

// The commit comes first because the request takes the name from the session. With an unedited
// field, the name already in the session is sent.
void QVLoginMacController::updateDisplayName(QObject *)
{
    commitDisplayName();
    if (m_userSession)
        m_userSession->updateUserName(m_userSession->userName());
}

// Takes the name from the session but the address and password from the fields. saveEmailToPrefs()
// has to come first, because it moves a freshly typed name into the session.
void QVLoginMacController::gotoQuoveraSite(QObject *)
{
    saveEmailToPrefs();
    if (m_userSession)
        m_userSession->registeruser(m_userSession->userName(), m_userEmail->text(), m_userPassword->text());
}

void QVLoginMacController::qvHelp(QObject *)
{
    const QUrl url(helpAddress(), QUrl::StrictMode);
    if (!url.isValid()) {
        logOnline(QStringLiteral("bad Help URL: %1").arg(helpAddress()));
        return;
    }
    QDesktopServices::openUrl(url);
}

// Ends the sheet only while it is showing, so callers may ask more than once. That matters here,
// since both gotReply() and the sharing view close it after a sign-in.
void QVLoginMacController::closeSheet(QObject *)
{
    if (m_loginWindow && m_loginWindow->isVisible())
        m_loginWindow->done(QDialog::Accepted);
}

void QVLoginMacController::setStatus(const QString &text)
{
    m_status->setText(text);
}

void QVLoginMacController::setPicture(const QImage &image)
{
    // The picture is kept at full size, and only the pixmap is fitted to the 64 by 64 label. An
    // image of 200 by 100 is shown as 64 by 32.
    m_userPicture = image;
    m_userImage->setPixmap(QPixmap::fromImage(
        image.scaled(m_userImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void QVLoginMacController::clearPicture()
{
    // Cancelled first, so that a picture still being loaded for the previous user does not appear
    // after the clearing.
    m_pictureLoader->cancel();
    m_userPicture = QImage();
    m_userImage->clear();
}

// Passes null strings and not merely empty ones: the sharing view takes a non-null token as signed
// in. With withEmail false the session keeps its address, as after a failed sign-in.
void QVLoginMacController::clearSignIn(OVKUserSession *session, bool withEmail)
{
    session->setAccess_token(QString());
    session->setUserId(QString());
    session->setUserName(QString());
    if (withEmail)
        session->setUserEmail(QString());
    m_displayName->clear();
}

// Receives every token notification, whichever client sent it. Any client's "msg" is shown in the
// status line, but only replies of a session go on to change the sign-in data. Later setStatus()
// calls replace earlier ones, so the last one that applies is what the user reads.
void QVLoginMacController::gotReply(const Notification &notification)
{
    auto *client = qobject_cast<OVKQuoveraBase *>(notification.sender.data());
    if (!client)
        return;
    const QString method = notification.userInfo.value(quoveraNotification::methodKey).toString();
    client->setMethodName(method);
    const QJsonObject reply = client->rawResponseJSON().toObject();
    if (reply.contains(QLatin1String("msg")))
        setStatus(reply.value(QLatin1String("msg")).toVariant().toString());

    auto *session = qobject_cast<OVKUserSession *>(client);
    if (!session)
        return;
    const bool debug = session->debugLog() != 0;
    // Copied now, because the branches below use the text after or while they change the session.
    const QString errorText = session->error() ? session->error()->description : QString();
    if (session->error())
        setStatus(errorText);
    const qint64 code = session->returnCode();

    // A reply under this name is treated as a failed sign-in without looking at its code. The
    // address stays in the session.
    if (method == QLatin1String("getToken")) {
        clearSignIn(session, false);
        clearPicture();
        setStatus(registerText("Login failed."));
    } else if (method == QLatin1String("logout")) {
        if (code == 200) {
            clearSignIn(session, true);
            clearPicture();
            setStatus(registerText("User has signed out"));
        } else {
            // The session is left untouched, so the closing step may still report the user as
            // logged in.
            setStatus(errorText);
        }
    } else if (method == QLatin1String("verifyToken")) {
        if (code == 200) {
            setStatus(registerText("User is logged in"));
        } else if (code == 204) {
            // Code 204 ends the sign-in, while other codes than 200 and 204 leave it as it was.
            // With the user id cleared, the closing step writes nothing and this text stays
            // visible.
            setStatus(errorText);
            clearSignIn(session, true);
            clearPicture();
        }
    } else if (method == QLatin1String("updateUserName")) {
        logOnlineIf(debug, QStringLiteral("updateDisplayName item %1").arg(session->userName()));
        // Skips the closing step, so the service's message about the new name is not replaced by
        // "... is logged in.".
        return;
    } else if (method == QLatin1String("registeruser")) {
        logOnlineIf(debug, QStringLiteral("registeruser item %1").arg(method));
    } else if (method == QLatin1String("forgotPassword")) {
    } else if (method == QLatin1String("getUserAccountDetails")) {
        if (reply.contains(QLatin1String("userinfo")))
            showAccountDetails(session, reply.value(QLatin1String("userinfo")));
    } else if (reply.contains(QLatin1String("userid"))) {
        // Any other method whose reply carries a user id ends up here, and the id is what sets off
        // the closing step. toVariant() accepts the id as a number or a string: 42 and "42" both
        // become "42".
        session->setUserId(reply.value(QLatin1String("userid")).toVariant().toString());
    }

    // Closing step. The account details are asked once per sign-in: a reply that leaves the name
    // missing does not ask again.
    if (session->userName().isEmpty() && !session->userId().isEmpty()
        && m_detailsAskedFor != session->userId()) {
        // Recorded before the request goes out. Say a sign-in brings id "42" while the name is
        // empty: "42" differs from the empty marker, so the details are requested. If their reply
        // has no "displayname", the name is still empty, but the marker is now "42" and no second
        // request follows.
        m_detailsAskedFor = session->userId();
        session->getUserAccountDetails();
        // Queued, so the sheet closes from the event loop after this notification has been
        // handled, not in the middle of it.
        QMetaObject::invokeMethod(this, [this] { closeSheet(); }, Qt::QueuedConnection);
    }
    // Replaces whatever the branches above wrote as long as a user id is set, so the name wins
    // over the generic text.
    if (!session->userName().isEmpty() && !session->userId().isEmpty())
        setStatus(QStringLiteral("%1 is logged in.").arg(session->userName()));
    else if (!session->userId().isEmpty())
        setStatus(registerText("User is logged in"));
}

// Takes over the name and picture from a "getUserAccountDetails" reply. Without a "displayname"
// key the name stays as it is. If userinfo is not an object, it reads as an empty one, which ends
// in clearing the picture.
void QVLoginMacController::showAccountDetails(OVKUserSession *session, const QJsonValue &userinfo)
{
    const QJsonObject info = userinfo.toObject();
    if (info.contains(QLatin1String("displayname"))) {
        session->setUserName(info.value(QLatin1String("displayname")).toVariant().toString());
        m_displayName->setText(session->userName());
    }
    // The thumbnail is preferred, with the full picture as the fallback. A value that is not a
    // string counts as missing, just like an empty one.
    QJsonValue address = info.value(QLatin1String("urlthumb"));
    if (!address.isString() || address.toString().isEmpty())
        address = info.value(QLatin1String("urlfull"));
    if (!address.isString() || address.toString().isEmpty()) {
        logOnlineIf(session->debugLog() != 0, QStringLiteral("User Image (profileURL %1)").arg(address.toVariant().toString()));
        clearPicture();
        return;
    }
    const QUrl url(address.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return;   // no address: the picture stays as it was
    // A load that cannot start removes the old picture, so it does not stand beside another user's
    // name.
    if (!m_pictureLoader->load(url))
        clearPicture();
}

} // namespace qz::online
