/*
 * Drives the sharing pane: two trees, one of public albums grouped by owner and one of the user's
 * own albums, above a shared status line and busy bar. Controls are found by object name and bound
 * to actions, and the service clients are made once, at sign-in. Requests are answered by
 * notifications; the three handlers first pass them through extractReponse(), which updates the
 * trees or imports a download, and then set the status themselves. Because of that order, a
 * handler may rely on the trees being filled already, and its text replaces the one set earlier.
 */
#include "app/online/QVShareViewController.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/InstallDownloadToNSImageTransformer.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKQuoveraComments.h"
#include "app/online/OVKQuoveraFiles.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QVLoginMacController.h"
#include "app/online/QVShareViewController_p.h"
#include "app/online/QuoveraRedaction.h"
#include "platform/core/DebugLog.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace qz::online {

using namespace share;

namespace {

QList<DictionaryTreeModel::Column> treeColumns(bool publicTree)
{
    const QString installIcon = InstallDownloadToNSImageTransformer::name;
    QStringList nameKeys{kName, kLeafName};
    if (publicTree)
        nameKeys << kOwner;   // an owner node's "name" is empty
    // The order here is tied to makeOutline(), which sets the width behaviour of sections 0 to 3
    // by number. A column added or moved here needs the same change there.
    return {
        {QVShareViewController::tr("Name"), nameKeys, QString(), QString()},
        {QVShareViewController::tr("Installed"), {kInstalled}, kGuid, installIcon},
        {QVShareViewController::tr("Items"), {QStringLiteral("itemcount")}, QString(), QString()},
        {QVShareViewController::tr("Updated"), {kLastUpdated, QStringLiteral("date_created")}, QString(), QString()},
    };
}

QTreeView *makeOutline(DictionaryTreeModel *model, const QString &objectName, QWidget *parent)
{
    auto *outline = new QTreeView(parent);
    outline->setObjectName(objectName);
    // Has to precede the header calls below, since sections exist only once the model supplies its
    // columns. It also creates the selection model that connectControls() attaches to.
    outline->setModel(model);
    outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outline->setSelectionBehavior(QAbstractItemView::SelectRows);
    outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outline->setUniformRowHeights(true);
    outline->setAlternatingRowColors(true);
    // A double click starts a download in both trees, so it must not open or close the row as
    // well.
    outline->setExpandsOnDoubleClick(false);
    outline->header()->setStretchLastSection(false);
    outline->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    outline->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    outline->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    outline->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    outline->setMinimumWidth(320);
    return outline;
}

// The object name is more than a label: connectControls() finds the button by it.
QPushButton *makeButton(const QString &title, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    // Inside a dialog, push buttons become candidates for the Return key by default. Turning this
    // off keeps Return in a search field from also pressing a button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

QVShareViewController::QVShareViewController(QWidget *parent)
    : QWidget(parent)
{
    // Comes before buildView(), whose "Installed" columns refer to this transformer by name.
    InstallDownloadToNSImageTransformer::initialize();
    setObjectName(nibName());
    buildView();
    // Needs the finished view, because it looks up the buttons and uses the selection models of
    // both trees.
    connectControls();
}

QVShareViewController::~QVShareViewController() = default;

// Creates the widgets and layouts without connecting any signals. The models belong to the pane
// and not to the trees, and both live as long as it does.
void QVShareViewController::buildView()
{
    m_publicTree = new DictionaryTreeModel(treeColumns(true), this);
    m_userTree = new DictionaryTreeModel(treeColumns(false), this);

    auto *top = new QHBoxLayout;
    top->addWidget(makeButton(tr("Sign In…"), QStringLiteral("login"), this));
    top->addWidget(makeButton(tr("Create Account…"), QStringLiteral("gotoQuoveraSite"), this));
    top->addStretch(1);

    // Public albums of every user, grouped by owner.
    auto *publicBox = new QGroupBox(tr("Public Watermarks"), this);
    m_albumSearchField = new QLineEdit(publicBox);
    m_albumSearchField->setObjectName(QStringLiteral("albumSearch"));
    m_albumSearchField->setPlaceholderText(tr("Album name contains"));
    m_albumSearchField->setClearButtonEnabled(true);
    m_ownerSearchField = new QLineEdit(publicBox);
    m_ownerSearchField->setObjectName(QStringLiteral("ownerSearch"));
    m_ownerSearchField->setPlaceholderText(tr("Owner contains"));
    m_ownerSearchField->setClearButtonEnabled(true);
    auto *search = new QHBoxLayout;
    search->addWidget(m_albumSearchField, 1);
    search->addWidget(m_ownerSearchField, 1);
    search->addWidget(makeButton(tr("Search"), QStringLiteral("getPublicAlbums"), publicBox));
    m_publicOutline = makeOutline(m_publicTree, QStringLiteral("publicOutline"), publicBox);
    auto *publicButtons = new QHBoxLayout;
    publicButtons->addWidget(makeButton(tr("Download"), QStringLiteral("downloadPublicWMK"), publicBox));
    publicButtons->addWidget(makeButton(tr("Remove from Library"), QStringLiteral("removeWatermarkFromManager"), publicBox));
    publicButtons->addStretch(1);
    publicButtons->addWidget(makeButton(tr("Album Details…"), QStringLiteral("selectPublicAlbum"), publicBox));
    auto *publicLayout = new QVBoxLayout(publicBox);
    publicLayout->addLayout(search);
    publicLayout->addWidget(m_publicOutline, 1);
    publicLayout->addLayout(publicButtons);

    // The signed-in user's watermark albums.
    auto *userBox = new QGroupBox(tr("My Watermark Albums"), this);
    m_albumNameField = new QLineEdit(userBox);
    m_albumNameField->setObjectName(QStringLiteral("albumName"));
    m_albumNameField->setPlaceholderText(tr("Album name"));
    auto *albumRow = new QHBoxLayout;
    albumRow->addWidget(new QLabel(tr("Album:"), userBox));
    albumRow->addWidget(m_albumNameField, 1);
    albumRow->addWidget(makeButton(tr("Rename"), QStringLiteral("renameSelectedAlbum"), userBox));
    albumRow->addWidget(makeButton(tr("Refresh"), QStringLiteral("refreshAlbums"), userBox));
    m_userOutline = makeOutline(m_userTree, QStringLiteral("userOutline"), userBox);
    auto *userButtons = new QGridLayout;
    userButtons->addWidget(makeButton(tr("New Album…"), QStringLiteral("createAlbum"), userBox), 0, 0);
    userButtons->addWidget(makeButton(tr("Delete Album"), QStringLiteral("deleteSelectedAlbum"), userBox), 0, 1);
    userButtons->addWidget(makeButton(tr("Album Details…"), QStringLiteral("selectAlbum"), userBox), 0, 2);
    userButtons->addWidget(makeButton(tr("Upload Selected"), QStringLiteral("uploadSelected"), userBox), 1, 0);
    userButtons->addWidget(makeButton(tr("Upload All"), QStringLiteral("uploadAll"), userBox), 1, 1);
    userButtons->addWidget(makeButton(tr("Download"), QStringLiteral("downloadUserWMK"), userBox), 1, 2);
    userButtons->addWidget(makeButton(tr("Download All"), QStringLiteral("downloadAll"), userBox), 1, 3);
    auto *userLayout = new QVBoxLayout(userBox);
    userLayout->addLayout(albumRow);
    userLayout->addWidget(m_userOutline, 1);
    userLayout->addLayout(userButtons);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(publicBox);
    splitter->addWidget(userBox);
    splitter->setChildrenCollapsible(false);

    m_qvStatus = new QLabel(this);
    m_qvStatus->setObjectName(QStringLiteral("qvStatus"));
    // The status line shows messages sent by the service, so any markup in them appears as plain
    // characters.
    m_qvStatus->setTextFormat(Qt::PlainText);
    m_qvStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_qvStatus->setMinimumWidth(200);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // A range of 0 to 0 makes the bar a busy indicator without a percentage, as the length of a
    // request is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(120);
    QSizePolicy keepRoom = m_progress->sizePolicy();
    // The hidden bar keeps its place, so the status text does not change width each time a request
    // starts or ends.
    keepRoom.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keepRoom);
    m_progress->hide();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_qvStatus, 1);
    bottom->addWidget(m_progress);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
}

// Searches the children at any depth, which is why buttons inside the group boxes are found too.
// It returns null for an unknown name.
QPushButton *QVShareViewController::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

void QVShareViewController::connectControls()
{
    // Each name must match, letter for letter, the object name given to a button in buildView(),
    // because the lookup result is used without a check.
    const std::pair<const char *, void (QVShareViewController::*)(QObject *)> actions[] = {
        {"login", &QVShareViewController::login},
        {"gotoQuoveraSite", &QVShareViewController::gotoQuoveraSite},
        {"getPublicAlbums", &QVShareViewController::getPublicAlbums},
        {"downloadPublicWMK", &QVShareViewController::downloadPublicWMK},
        {"removeWatermarkFromManager", &QVShareViewController::removeWatermarkFromManager},
        {"selectPublicAlbum", &QVShareViewController::selectPublicAlbum},
        {"renameSelectedAlbum", &QVShareViewController::renameSelectedAlbum},
        {"refreshAlbums", &QVShareViewController::refreshAlbums},
        {"deleteSelectedAlbum", &QVShareViewController::deleteSelectedAlbum},
        {"selectAlbum", &QVShareViewController::selectAlbum},
        {"uploadSelected", &QVShareViewController::uploadSelected},
        {"uploadAll", &QVShareViewController::uploadAll},
        {"downloadUserWMK", &QVShareViewController::downloadUserWMK},
        {"downloadAll", &QVShareViewController::downloadAll},
    };
    for (const auto &[name, action] : actions) {
        QPushButton *control = button(QString::fromLatin1(name));
        // The binding is copied by "action = action" because C++17 lambdas cannot capture a
        // structured binding by its bare name. Each action receives its button as the sender.
        connect(control, &QPushButton::clicked, this, [this, control, action = action] { (this->*action)(control); });
    }
    QPushButton *create = button(QStringLiteral("createAlbum"));
    connect(create, &QPushButton::clicked, this, [this, create] { createAlbum(create); });

    // The search fields and the album-name field edit their values as the user types.
    connect(m_albumSearchField, &QLineEdit::textEdited, this, &QVShareViewController::setQvPublicAlbumSearch);
    connect(m_ownerSearchField, &QLineEdit::textEdited, this, &QVShareViewController::setQvPublicOwnerSearch);
    // Return in either field searches with both values, since the edits have already been stored
    // by the two connections above.
    connect(m_albumSearchField, &QLineEdit::returnPressed, this, [this] { getPublicAlbums(m_albumSearchField); });
    connect(m_ownerSearchField, &QLineEdit::returnPressed, this, [this] { getPublicAlbums(m_ownerSearchField); });
    // textEdited reports typing but not setText(), so setCurrentAlbum() can fill the field without
    // this writing the name back. The name changes in the client at once, while the service learns
    // of it only through a request. There is no album client until makeClients() has run, hence
    // the test.
    connect(m_albumNameField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_qvAlbum)
            m_qvAlbum->setAlbumName(text);
    });

    // The connection is to the selection model that exists now. Giving a tree another model later
    // would create a new selection model and silently end these calls; filling the existing model
    // with new content does not.
    for (QTreeView *outline : {m_publicOutline, m_userOutline}) {
        connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, outline] { outlineViewSelectionDidChange(outline); });
        connect(outline, &QTreeView::expanded, this,
                [this, outline](const QModelIndex &item) { outlineViewItemDidExpand(outline, item); });
    }
    connect(m_publicOutline, &QTreeView::doubleClicked, this, [this] { downloadPublicWMK(m_publicOutline); });
    connect(m_userOutline, &QTreeView::doubleClicked, this, [this] { downloadUserWMK(m_userOutline); });
}

void QVShareViewController::setQvPublicAlbumSearch(const QString &text)
{
    // Empty text is stored as a null string, so a field that was cleared leaves no empty but
    // non-null value behind.
    m_qvPublicAlbumSearch = text.isEmpty() ? QString() : text;
}

void QVShareViewController::setQvPublicOwnerSearch(const QString &text)
{
    m_qvPublicOwnerSearch = text.isEmpty() ? QString() : text;
}

// ---- status line and progress ----------------------------------------------------------------------

void QVShareViewController::setStatus(const QString &text)
{
    m_qvStatus->setText(text);
    // Lets listeners outside the pane follow the same text that the label shows.
    emit statusChanged(text);
}

void QVShareViewController::startProgress()
{
    // Kept beside the bar's own state, because isVisible() on a child is also false while the
    // surrounding window is hidden.
    m_animating = true;
    m_progress->show();
}

void QVShareViewController::stopProgress()
{
    m_animating = false;
    m_progress->hide();
}

// Reply handlers may also be called directly, outside a notification. In that case the bar is left
// to the code that started it.
void QVShareViewController::stopProgressWhenDelivering()
{
    if (NotificationCenter::defaultCenter().isDelivering())
        stopProgress();
}

// A negative result ends the bar at once, because no reply can be counted on to end it. With 0 or
// more it keeps running until a reply stops it.
void QVShareViewController::keepProgressFor(qint64 requestResult)
{
    if (requestResult < 0)
        stopProgress();
}

// The test is for null, not for empty: a token set to an empty but non-null string would count as
// signed in. Signing out therefore has to store QString().
bool QVShareViewController::signedIn() const
{
    return m_userSession && !m_userSession->access_token().isNull();
}

bool QVShareViewController::debugOf(const OVKQuoveraBase *client) const
{
    return client && client->debugLog() != 0;
}

// The null album ID is a signal as well: gotToken() loads the album list when it finds one, so
// clearing here makes the next sign-in fetch the list afresh. Without an album client there is
// nothing to clear.
void QVShareViewController::clearCurrentAlbum()
{
    if (!m_qvAlbum)
        return;
    m_qvAlbum->setAlbumName(QString());
    m_qvAlbum->setAlbumID(QString());
    m_qvAlbum->setItemcount(QJsonValue(QJsonValue::Undefined));
    m_albumNameField->clear();
}

void QVShareViewController::setCurrentAlbum(const QString &albumID, const QString &albumName)
{
    if (!m_qvAlbum)
        return;
    m_qvAlbum->setAlbumID(albumID);
    m_qvAlbum->setAlbumName(albumName);
    // Does not emit textEdited, so the name set one line above is not written a second time.
    m_albumNameField->setText(albumName);
}

void QVShareViewController::queueRefresh()
{
    // Queued, so the new request starts from the event loop once the reply now being handled is
    // finished.
    QMetaObject::invokeMethod(this, [this] { refreshAlbums(this); }, Qt::QueuedConnection);
}

// ---- signing in --------------------------------------------------------------------------------------

void QVShareViewController::makeClients()
{
    // The session stands for the whole set: if it exists, so do the other clients and the
    // observers. Without this return a second sign-in would register the observers again, and each
    // reply would be handled twice.
    if (m_userSession)
        return;
    m_userSession = new OVKUserSession(this);
    m_qvAlbum = new OVKQuoveraAlbums(this);
    m_qvPublicAlbum = new OVKQuoveraAlbums(this);
    m_qvFile = new OVKQuoveraFiles(this);
    m_qvComment = new OVKQuoveraComments(this);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The notification names split the work by kind of request, but each handler still checks the
    // sender's type before using it as a file or album client.
    center.addObserver(quoveraNotification::gotToken, this, [this](const Notification &n) { gotToken(n); });
    center.addObserver(quoveraNotification::file, this, [this](const Notification &n) { gotFile(n); });
    center.addObserver(quoveraNotification::album, this, [this](const Notification &n) { gotAlbum(n); });
}

// Can be pressed repeatedly: the clients are reused, and the debug setting is read anew each time.
// The call only opens the sheet; the result of signing in arrives in gotToken().
void QVShareViewController::login(QObject *)
{
    makeClients();
    const qint64 on = debugOn(DebugNotarisation) ? 1 : 0;
    m_userSession->setDebugLog(on);
    m_qvAlbum->setDebugLog(on);
    m_qvFile->setDebugLog(on);
    // Null when the window could not be made, in which case nothing is shown and the clients stay
    // ready for another try.
    if (QVLoginMacController *sheet = QVLoginMacController::sharedWindowCtrl(m_userSession)) {
        // The sheet comes down over the window that holds the pane.
        QVLoginMacController::setMainWindow(window());
        sheet->showLoginSheet();
    }
}

void QVShareViewController::gotoQuoveraSite(QObject *sender)
{
    if (QVLoginMacController *sheet = QVLoginMacController::sharedWindowCtrl(m_userSession))
        sheet->gotoQuoveraSite(sender);
}

void QVShareViewController::notLoggedIn()
{
    ui::showNotice(ui::AlertStyle::Warning, QStringLiteral("Quovera Public Albums.."),
                   QStringLiteral("You need to login before requesting public albums."), QStringLiteral("OK"));
    logOnline(QStringLiteral("Not logged in"));
    ui::beep();
}

// ---- replies -----------------------------------------------------------------------------------------

OVKQuoveraBase *QVShareViewController::extractReponse(const Notification &notification)
{
    // Common first step of the three handlers. It returns null when the sender is gone or is not a
    // service client, and they then stop.
    auto *client = qobject_cast<OVKQuoveraBase *>(notification.sender.data());
    if (!client)
        return nullptr;
    stopProgressWhenDelivering();
    // Stored on the client because the handlers read the method back from it after this returns.
    client->setMethodName(notification.userInfo.value(quoveraNotification::methodKey).toString());
    const QString method = client->methodName();
    const QString msg = replyMessage(client->rawResponseJSON());

    if (auto *file = qobject_cast<OVKQuoveraFiles *>(client)) {
        // Only a finished download is imported here. Other file replies pass through and are left
        // to processFilesCompletion(), which gotFile() calls afterwards.
        if (method == QStringLiteral("downloadURL"))
            importDownload(file, notification.userInfo.value(quoveraNotification::urlKey).toString());
    } else if (auto *album = qobject_cast<OVKQuoveraAlbums *>(client)) {
        logOnlineIf(debugOf(album), QStringLiteral("extractReponse %1").arg(method));
        albumReplyStep(album, method);
    }

    // Placed after the album and file steps, so the service's own message replaces the text they
    // set. The handler that called this may replace it again: a successful "getUserAlbums" ends
    // with "Albums listed has been updated" whatever the message said.
    if (!msg.isNull())
        setStatus(msg);
    return client;
}

// Brings the trees up to date for an album reply, before gotAlbum() writes its status and selects
// a row. Methods without a branch here are only logged.
void QVShareViewController::albumReplyStep(OVKQuoveraAlbums *album, const QString &method)
{
    const QJsonObject reply = album->rawResponseJSON().toObject();
    const QString msg = replyMessage(album->rawResponseJSON());
    // The watermark albums of a list reply (type "2").
    auto watermarkAlbums = [&reply] {
        // Other kinds of album are dropped, as are entries that are not objects. From three albums
        // of types "1", "2" and "2", the last two are kept in the order of the reply. If the list
        // is missing, the result is empty.
        QVariantList kept;
        for (const QJsonValue &entry : reply.value(kAlbums).toArray()) {
            if (entry.isObject() && textOf(entry.toObject().value(kType)) == QStringLiteral("2"))
                kept << entry.toObject().toVariantMap();
        }
        return kept;
    };

    if (method == QStringLiteral("getPublicAlbumIDs")) {
        if (album->returnCode() == 200) {
            setStatus(tr("Public Albums listed has been updated"));
            logOnlineIf(debugOf(album), QStringLiteral("Public albums: %1").arg(QString::fromUtf8(
                                            QJsonDocument(reply.value(kAlbums).toArray()).toJson(QJsonDocument::Compact))));
            setupOwnerTree(watermarkAlbums());
        } else {
            setStatus(album->error() ? album->error()->description : tr("No albums yet, please create one"));
        }
    } else if (method == QStringLiteral("deleteAlbum")) {
        setStatus(!msg.isNull() ? msg : tr("Album deleted"));
        // Asks for the list again instead of editing the tree, so what is shown comes from the
        // service. Creating an album does the same.
        queueRefresh();
    } else if (method == QStringLiteral("createAlbumForContents")) {
        setStatus(!msg.isNull() ? msg : tr("Album created"));
        queueRefresh();
    } else if (method == QStringLiteral("getUserAlbums")) {
        // A reply without the albums key leaves the tree as it is, whereas one with an empty list
        // passes on an empty list.
        if (reply.contains(kAlbums)) {
            const QVariantList kept = watermarkAlbums();
            setupUserAlbumTree(kept);
            logOnline(QStringLiteral("User albums: %1").arg(kept.size()));
        }
    } else {
        logOnline(QStringLiteral("Debug: %1 - %2").arg(method, msg));
    }
}

// Handles two cases: a sign-out, and every other token reply, which counts as progress in signing
// in. The second looks at whether the session now has a token, not at the return code of the
// reply.
void QVShareViewController::gotToken(const Notification &notification)
{
    OVKQuoveraBase *client = extractReponse(notification);
    if (!client)
        return;
    if (client->error() && client->returnCode() != 200)
        setStatus(client->error()->description);
    const QString method = client->methodName();
    if (method != QStringLiteral("logout")) {
        // Still without a token: the error or message set above stays in the status line.
        if (!signedIn())
            return;
        setStatus(tr("User is Logged in..."));
        // One sign-in can bring several token replies. The list is requested while no album ID is
        // set, so once an album has become current, further replies do not load it again.
        if (m_qvAlbum && m_qvAlbum->albumID().isNull())
            refreshAlbums(this);
        logOnlineIf(debugOf(client), QStringLiteral("%1: session of %2 (user id %3)")
                                         .arg(method, m_userSession->userName(), m_userSession->userId()));
        // The sheet may already be closing through its own reply handler; closeSheet() ignores a
        // window that is no longer visible, so either may come first.
        if (method == QStringLiteral("getUserID") && client->returnCode() == 200) {
            if (QVLoginMacController *sheet = QVLoginMacController::sharedWindowCtrl(m_userSession))
                sheet->closeSheet(this);
        }
        return;
    }
    if (client->returnCode() == 200) {
        if (auto *session = qobject_cast<OVKUserSession *>(client)) {
            // Null strings, as signedIn() tests for null. The login sheet clears the same values
            // for this reply, and doing it twice gives the same result.
            session->setAccess_token(QString());
            session->setUserId(QString());
            session->setUserName(QString());
            session->setUserEmail(QString());
        }
        // The current album and both trees go together with the session, so nothing of the
        // signed-out user stays on screen and the next sign-in starts with a null album ID.
        clearCurrentAlbum();
        m_publicTree->setContent({});
        m_userTree->setContent({});
        setStatus(tr("User has signed out"));
    } else {
        setStatus(client->error() ? client->error()->description : QStringLiteral(""));
    }
}

// Writes the closing status for album requests. The trees were already updated inside
// extractReponse(), so this part deals with texts, the busy bar and the selection.
void QVShareViewController::gotAlbum(const Notification &notification)
{
    OVKQuoveraBase *client = extractReponse(notification);
    if (!client)
        return;
    stopProgressWhenDelivering();
    const QString method = client->methodName();
    logOnlineIf(debugOf(client), QStringLiteral("album Completed: %1 (RC: %2) : %3 - Error: %4")
                                     .arg(QString::fromLatin1(client->metaObject()->className()),
                                          QString::number(client->returnCode()), method,
                                          client->error() ? client->error()->description : QStringLiteral("(null)")));
    if (client->error()) {
        setStatus(QStringLiteral("Error: %1").arg(client->error()->description));
        // Stops the bar on an error even when the handler was called outside a delivery, where the
        // call above does nothing.
        stopProgress();
    }
    if (!qobject_cast<OVKQuoveraAlbums *>(client))
        return;
    // Prefers the error's description to a general text. It also replaces the "Error: ..." form
    // set above, so for the two list requests the user reads the bare description.
    const auto problemOr = [client](const QString &fallback) {
        return client->error() ? client->error()->description : fallback;
    };
    if (method == QStringLiteral("getPublicAlbumIDs")) {
        if (client->returnCode() == 200)
            setStatus(tr("Public Albums listed has been updated"));
        else
            setStatus(problemOr(tr("No albums yet, please create one")));
    } else if (method == QStringLiteral("getUserAlbums")) {
        if (client->returnCode() == 200)
            setStatus(tr("Albums listed has been updated"));
        else
            setStatus(problemOr(tr("No albums yet, please create one")));
        // Works because extractReponse() has already put the new albums into the tree. The change
        // of selection then reaches outlineViewSelectionDidChange() like a click by the user.
        selectFirstRow(m_userOutline);
    } else if (method == QStringLiteral("renameAlbum")) {
        // There is no other branch for a failed rename, as the error text set above is then what
        // should stay visible.
        if (client->returnCode() == 200)
            setStatus(tr("Albums renamed."));
    } else {
        // Deleting and creating albums also end here; their status and refresh were dealt with in
        // albumReplyStep().
        logOnlineIf(debugOf(client), QStringLiteral("DEBUG: QV Sharing ignored. %1").arg(method));
    }
}

void QVShareViewController::gotFile(const Notification &notification)
{
    OVKQuoveraBase *client = extractReponse(notification);
    if (!client)
        return;
    // An error that comes with code 200 is not shown at this point. The completion step below
    // still runs after a failure, so it must cope with replies that carry an error.
    if (client->error() && client->returnCode() != 200)
        setStatus(client->error()->description);
    if (auto *file = qobject_cast<OVKQuoveraFiles *>(client))
        processFilesCompletion(file);
    else
        logOnline(QStringLiteral("not supported, type File required."));
}

} // namespace qz::online
