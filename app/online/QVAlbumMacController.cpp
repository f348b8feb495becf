/*
 * Builds the album sheet and its creation form, turns their controls into requests on the current
 * album object, and updates the sheet when replies come back as notifications. Replies enter
 * through gotReply, which passes list and deletion replies on to their own handlers. A new list
 * goes through setAlbumListItems into the pop-up, and selectedAlbumChanged then loads the chosen
 * entry into the current album object, from which the fields are filled. Pop-up rows and
 * m_albumListItems share the same indexes, so the two must change together. The window has to
 * exist before the widget pointers are used, and a current album must be set before showAlbumSheet
 * will open the sheet.
 */
#include "app/online/QVAlbumMacController.h"

#include "app/online/AlbumAccessToNSImageTransformer.h"
#include "app/online/AlbumCreatePopover.h"
#include "app/online/AlbumTypeToNSImageTransformer.h"
#include "app/online/NotarisationSheets.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QuoveraJson.h"
#include "app/online/QuoveraRedaction.h"
#include "app/online/QuoveraSettings.h"
#include "engine/settings/ValueTransformer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::online {

namespace {

using sheets::makeButton;
using sheets::registerText;

QVAlbumMacController *g_shared = nullptr;

// These names are looked up at run time, so they must match the registered ones; a mismatch shows
// up only as missing icons.
const QString kTypeTransformer = QStringLiteral("AlbumTypeToNSImageTransformer");
const QString kAccessTransformer = QStringLiteral("AlbumAccessToNSImageTransformer");

// The icon a registered transformer gives for a value; none when it gives no image.
QIcon transformedIcon(const QString &transformer, const QVariant &value)
{
    // An unregistered name gives null here, and a result that is not an image converts to a null
    // QImage. Both end as an empty icon, so an entry with an unknown type still gets its row.
    const ValueTransformer *t = ValueTransformer::valueTransformerForName(transformer);
    const QImage image = t ? t->transformedValue(value).value<QImage>() : QImage();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Fills a pop-up with the codes' texts, tagged with the codes, each with its transformer's icon.
void fillCodes(QComboBox *popup, const QList<std::pair<qint64, const char *>> &codes, const QString &transformer)
{
    // The code is stored as the item's data, so selection works by code and depends neither on the
    // row order nor on the translated text. The transformer is given the code as a string, for
    // example "2".
    for (const auto &[code, text] : codes)
        popup->addItem(transformedIcon(transformer, QString::number(code)), registerText(text), code);
}

const QList<std::pair<qint64, const char *>> kTypeCodes = {
    {1, "Images"}, {2, "Watermarks"}, {3, "Watermarked Images"}};
const QList<std::pair<qint64, const char *>> kAccessCodes = {{1, "Public"}, {2, "Private"}};

// A code that is not in the pop-up makes findData return -1, which leaves the pop-up with nothing
// selected. showAlbumDetails relies on this by passing 0 when there is no album, since neither
// code table has a 0.
void selectTag(QComboBox *popup, qint64 tag)
{
    popup->setCurrentIndex(popup->findData(tag));
}

// With nothing selected the data is an invalid variant, so the result is 0, which is none of the
// listed codes.
qint64 selectedTag(const QComboBox *popup)
{
    return popup->currentData().toLongLong();
}

// Goes through QVariant so that an ID sent as a JSON number and one sent as a string compare
// alike: 42 and "42" both give "42". An entry without an ID gives an empty string.
QString entryId(const QJsonValue &entry)
{
    return entry.toObject().value(QLatin1String("id")).toVariant().toString();
}

} // namespace

QVAlbumMacController::QVAlbumMacController() = default;
QVAlbumMacController::~QVAlbumMacController() = default;

QVAlbumMacController *QVAlbumMacController::sharedWindowCtrl(OVKUserSession *session)
{
    if (!g_shared)
        g_shared = new QVAlbumMacController();   // one per process, never released
    // The window is tracked by a QPointer, so this tests whether it exists now, not whether it was
    // ever built. After a failed attempt the next call tries again.
    if (!g_shared->m_albumWindow && !g_shared->loadWindow())
        logOnline(QStringLiteral("initWithNibNamed Failed to load"));
    if (!g_shared->m_albumWindow) {
        logOnline(QStringLiteral("Album Sheet failed to load."));
        return nullptr;
    }
    // Every successful call rebinds the session, so the requests that follow use the session of
    // the latest caller. A null session is accepted here and stopped later by the sign-in check in
    // showAlbumSheet.
    g_shared->setUserSession(session);
    return g_shared;
}

void QVAlbumMacController::localizeViews(QWidget *view)
{
    sheets::localizeViews(view);
}

bool QVAlbumMacController::debugOn() const
{
    return m_currentAlbum && m_currentAlbum->debugLog() != 0;
}

bool QVAlbumMacController::loadWindow()
{
    // Widgets need a QApplication; creating one under a plain QCoreApplication, or with no
    // application object, would abort the process. The cast fails in both cases.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    // Both transformers are set up before buildWindow, because fillCodes asks for their icons
    // while the pop-ups are being filled and does not ask again later.
    AlbumTypeToNSImageTransformer::initialize();
    AlbumAccessToNSImageTransformer::initialize();
    buildWindow();
    const QString appName = QuoveraSettings::bundleName();
    m_albumWindow->setWindowTitle(appName);
    localizeViews(m_albumWindow);
    // The creation form is a separate widget without a parent at this point, so localizing the
    // window does not reach it.
    localizeViews(m_albumCreateView);
    // The placeholder is replaced after localization, because the translation is looked up by the
    // text that still contains "<app>". Replacing it earlier would make that lookup miss.
    m_appText->setText(m_appText->text().replace(QStringLiteral("<app>"), appName));
    // Registered once, with the window; never removed.
    NotificationCenter::defaultCenter().addObserver(quoveraNotification::album, this,
                                                    [this](const Notification &n) { gotReply(n); });
    return true;
}

void QVAlbumMacController::buildWindow()
{
    auto *window = new QDialog();
    window->setObjectName(QStringLiteral("QVAlbumMac"));
    m_albumWindow = window;

    m_appText = new QLabel(QStringLiteral("Your Quovera albums hold the images and watermarks you share from <app>."), window);
    m_appText->setTextFormat(Qt::PlainText);
    m_appText->setWordWrap(true);

    m_albumList = new QComboBox(window);
    m_albumList->setObjectName(QStringLiteral("albumList"));
    m_albumList->setMinimumContentsLength(24);
    m_albumList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_albumDetails = new QLabel(window);
    m_albumDetails->setObjectName(QStringLiteral("albumDetails"));
    m_albumDetails->setTextFormat(Qt::PlainText);
    m_albumName = new QLineEdit(window);
    m_albumName->setObjectName(QStringLiteral("albumName"));
    m_albumType = new QComboBox(window);
    m_albumType->setObjectName(QStringLiteral("albumType"));
    // The two pop-ups hold the opposite of what their names say: m_albumType lists the access
    // codes and m_albumAccess the type codes. showAlbumDetails and toggleAlbumAccess depend on
    // this pairing, so a change here must be made there too.
    fillCodes(m_albumType, kAccessCodes, kAccessTransformer);
    m_albumAccess = new QComboBox(window);
    m_albumAccess->setObjectName(QStringLiteral("albumAccess"));
    fillCodes(m_albumAccess, kTypeCodes, kTypeTransformer);
    // The contents type is display only; the user picks a type just for a new album, in the
    // creation form.
    m_albumAccess->setEnabled(false);
    m_status = new QLabel(window);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    // Reserves two lines, so a wrapped message does not push the buttons down when it appears.
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 2);

    QPushButton *refresh = makeButton(window, "Refresh", "refresh");
    QPushButton *rename = makeButton(window, "Rename", "rename");
    QPushButton *createLike = makeButton(window, "Create Album", "createAlbumForContents");
    QPushButton *remove = makeButton(window, "Delete Album...", "deleteAlbum");
    QPushButton *create = makeButton(window, "New Album...", "showCreateAlbumView");
    QPushButton *site = makeButton(window, "Quovera Web Site", "gotoQuoveraSite");
    QPushButton *done = makeButton(window, "Done", "close");

    auto *albumRow = new QHBoxLayout();
    albumRow->addWidget(m_albumList, 1);
    albumRow->addWidget(refresh);
    // At the right end, so that the creation popover opens beside the sheet's controls.
    albumRow->addWidget(create);
    auto *nameRow = new QHBoxLayout();
    nameRow->addWidget(m_albumName, 1);
    nameRow->addWidget(rename);
    nameRow->addWidget(createLike);
    auto *codesRow = new QHBoxLayout();
    codesRow->addWidget(m_albumType);
    codesRow->addSpacing(12);
    codesRow->addWidget(new QLabel(QStringLiteral("Contents:"), window));
    codesRow->addWidget(m_albumAccess);
    codesRow->addStretch(1);

    auto *form = new QFormLayout();
    form->addRow(new QLabel(QStringLiteral("Album:"), window), albumRow);
    form->addRow(QString(), m_albumDetails);
    form->addRow(new QLabel(QStringLiteral("Name:"), window), nameRow);
    form->addRow(new QLabel(QStringLiteral("Access:"), window), codesRow);

    auto *buttons = new QHBoxLayout();
    buttons->addWidget(site);
    buttons->addStretch(1);
    buttons->addWidget(remove);
    buttons->addWidget(done);

    auto *layout = new QVBoxLayout(window);
    layout->addWidget(m_appText);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    window->resize(std::max(560, window->sizeHint().width()), window->sizeHint().height());

    // QComboBox emits activated only when the user picks an entry, not when code calls
    // setCurrentIndex. Filling the list or showing an album therefore sends nothing; with
    // currentIndexChanged, showing an album's access would send it back to the service.
    connect(m_albumList, &QComboBox::activated, this, [this] { selectedAlbumChanged(m_albumList); });
    connect(m_albumType, &QComboBox::activated, this, [this] { toggleAlbumAccess(m_albumType); });
    // editingFinished also fires when the field merely loses focus. The modified flag is set by
    // typing and cleared by setText, so only a name the user typed is written to the album object.
    connect(m_albumName, &QLineEdit::editingFinished, this, [this] {
        if (m_currentAlbum && m_albumName->isModified()) {
            m_currentAlbum->setAlbumName(m_albumName->text());
            m_albumName->setModified(false);
        }
    });
    connect(refresh, &QPushButton::clicked, this, [this, refresh] { refeshAlbumsDetail(refresh); });
    connect(rename, &QPushButton::clicked, this, [this, rename] { updateNameOfAlbum(rename); });
    connect(createLike, &QPushButton::clicked, this, [this, createLike] { createAlbumForContents(createLike); });
    connect(remove, &QPushButton::clicked, this, [this, remove] { deleteAlbum(remove); });
    connect(create, &QPushButton::clicked, this, [this, create] { showCreateAlbumView(create); });
    connect(site, &QPushButton::clicked, this, [this, site] { gotoQuoveraSite(site); });
    connect(done, &QPushButton::clicked, this, [this, done] { closeSheet(done); });

    m_albumCreateView = buildCreateView();
}

// Builds the form without a parent; showCreateAlbumView later hands it to the popover. Its
// controls are connected to this controller directly, so they work wherever the form is placed.
QWidget *QVAlbumMacController::buildCreateView()
{
    auto *view = new QWidget();
    view->setObjectName(QStringLiteral("albumCreateView"));
    m_albumCreateName = new QLineEdit(view);
    m_albumCreateName->setObjectName(QStringLiteral("albumCreateName"));
    m_albumCreateName->setMinimumWidth(200);
    m_albumCreateType = new QComboBox(view);
    m_albumCreateType->setObjectName(QStringLiteral("albumCreateType"));
    fillCodes(m_albumCreateType, kTypeCodes, kTypeTransformer);
    // The argument is a code, not a row: 2 selects "Watermarks" here, the second row, and
    // "Private" in the access pop-up below.
    selectTag(m_albumCreateType, 2);
    m_albumCreateAccess = new QComboBox(view);
    m_albumCreateAccess->setObjectName(QStringLiteral("albumCreateAccess"));
    fillCodes(m_albumCreateAccess, kAccessCodes, kAccessTransformer);
    selectTag(m_albumCreateAccess, 2);
    QPushButton *cancel = makeButton(view, "Cancel", "cancelCreate");
    QPushButton *create = makeButton(view, "Create", "doCreate");

    auto *form = new QFormLayout();
    form->addRow(new QLabel(QStringLiteral("New album:"), view), m_albumCreateName);
    form->addRow(new QLabel(QStringLiteral("Contents:"), view), m_albumCreateType);
    form->addRow(new QLabel(QStringLiteral("Access:"), view), m_albumCreateAccess);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // showCreateAlbumView reads this size as the popover's content size, so it must be set before
    // the form is first shown.
    view->resize(view->sizeHint());

    connect(m_albumCreateName, &QLineEdit::returnPressed, this, [this, create] { doCreate(create); });
    connect(create, &QPushButton::clicked, this, [this, create] { doCreate(create); });
    connect(cancel, &QPushButton::clicked, this, [this, cancel] { cancelCreate(cancel); });
    return view;
}

// Switches the sheet to another album object. The old connection is dropped first, or changes in
// the previous object would keep triggering refreshes. Only the details follow the signal; the
// name is set once through showCurrentAlbum, so a change arriving while the user types does not
// overwrite the field.
void QVAlbumMacController::setCurrentAlbum(OVKQuoveraAlbums *album)
{
    disconnect(m_albumDetailsConnection);
    m_currentAlbum = album;
    // The access, type and details follow the album object wherever its fields change.
    if (album)
        m_albumDetailsConnection =
            connect(album, &OVKQuoveraAlbums::albumDetailsStrChanged, this, [this] { showAlbumDetails(); });
    if (m_albumWindow)
        showCurrentAlbum();
}

void QVAlbumMacController::setAlbumListItems(const QJsonArray &items)
{
    m_albumListItems = items;
    // The items may be set before the window exists; they are then only stored, because the pop-up
    // pointer is not yet valid.
    if (m_albumWindow)
        fillAlbumList();
}

// Rebuilds the pop-up and picks its row, without touching the current album object; callers that
// need the two in step call selectedAlbumChanged afterwards. With "7" chosen and a new list of 3,
// 7, 9, row 1 is selected. If 7 is gone row 0 is taken, and an empty list gives -1.
void QVAlbumMacController::fillAlbumList()
{
    // The entry shown before stays chosen where the new list still has it.
    QString chosen = m_albumList->currentData().toString();
    if (chosen.isEmpty() && m_currentAlbum)
        chosen = m_currentAlbum->albumID();
    // The choice has been read by now, since clear would lose it. The blocker keeps the passing
    // selections of the refill from reaching listeners.
    const QSignalBlocker blocker(m_albumList);
    m_albumList->clear();
    int index = 0;
    for (qsizetype i = 0; i < m_albumListItems.size(); ++i) {
        const QJsonObject entry = m_albumListItems.at(i).toObject();
        const QString id = entryId(entry);
        m_albumList->addItem(transformedIcon(kTypeTransformer, entry.value(QLatin1String("type")).toVariant()),
                             entry.value(QLatin1String("name")).toVariant().toString(), id);
        // An empty choice must not match, or an entry without an ID would be taken for the one
        // shown before.
        if (!chosen.isEmpty() && id == chosen)
            index = int(i);
    }
    m_albumList->setCurrentIndex(m_albumListItems.isEmpty() ? -1 : index);
}

// Replaces the name field too, so a typed name that was not yet stored in the album object is lost
// here. Use showAlbumDetails where the typing has to survive.
void QVAlbumMacController::showCurrentAlbum()
{
    OVKQuoveraAlbums *album = m_currentAlbum;
    m_albumName->setText(album ? album->albumName() : QString());
    m_albumName->setModified(false);
    showAlbumDetails();
}

void QVAlbumMacController::showAlbumDetails()
{
    // This also runs from the album object's signal, which can arrive when the window no longer
    // exists and its child widgets are gone with it.
    if (!m_albumWindow)
        return;
    OVKQuoveraAlbums *album = m_currentAlbum;
    selectTag(m_albumType, album ? integerValue(QJsonValue(album->access())) : 0);
    selectTag(m_albumAccess, album ? integerValue(QJsonValue(album->type())) : 0);
    m_albumDetails->setText(album ? album->albumDetailsStr().trimmed() : QString());
}

// Empties the fields in the album object itself, which belongs to whoever set it, so the owner
// sees them cleared as well.
void QVAlbumMacController::clearCurrentAlbum()
{
    if (OVKQuoveraAlbums *album = m_currentAlbum) {
        album->setAlbumName(QString());
        album->setAlbumID(QString());
        album->setItemcount(QJsonValue(QJsonValue::Undefined));
    }
    showCurrentAlbum();
}

void QVAlbumMacController::setStatus(const QString &text)
{
    m_status->setText(text);
}

void QVAlbumMacController::showAlbumSheet()
{
    if (!m_albumWindow)
        return;
    if (!m_userSession || m_userSession->access_token().isNull()) {
        ui::showNotice(ui::AlertStyle::Warning, QStringLiteral("Quovera Albums.."),
                       QStringLiteral("You need to login before requesting Albums."), QStringLiteral("OK"));
        logOnline(QStringLiteral("Not logged in"));
        ui::beep();
        return;
    }
    if (!m_currentAlbum) {
        logOnline(QStringLiteral("album no set yet"));
        return;
    }
    setStatus(QString());
    showCurrentAlbum();
    // An undefined reply means this album object has not had an answer yet; otherwise the sheet
    // opens with what is already there. The request goes out before runSheet, which returns only
    // once the sheet is closed, and its reply is handled while the sheet is open.
    if (m_currentAlbum->rawResponseJSON().isUndefined())
        refeshAlbumsDetail(nullptr);
    sheets::runSheet(m_albumWindow);
}

void QVAlbumMacController::refeshAlbumsDetail(QObject *)
{
    OVKQuoveraAlbums *album = m_currentAlbum;
    if (!album) {
        logOnline(QStringLiteral("album no set yet"));
        return;
    }
    // An album object of another user (or of none yet) starts empty.
    const QString signedIn = m_userSession ? m_userSession->userId() : QString();
    // With nobody signed in and an album object never filled, both IDs are null and compare equal,
    // so the separate null test is needed to clear that case too. Clearing before the request
    // keeps another user's albums from staying on screen if the request fails.
    if (album->userID() != signedIn || album->userID().isNull()) {
        clearCurrentAlbum();
        setAlbumListItems(QJsonArray());
    }
    album->getUserAlbums(m_userSession);
}

// Loads the pop-up's entry into the current album object and then shows it. Besides the user's
// choice, listReplied and removeListEntry call it after refilling the list. With an empty list it
// returns early and leaves the album object's fields as they are.
void QVAlbumMacController::selectedAlbumChanged(QObject *)
{
    if (m_albumListItems.isEmpty()) {
        logOnline(QStringLiteral("No Albums found"));
        return;
    }
    OVKQuoveraAlbums *album = m_currentAlbum;
    if (!album) {
        logOnline(QStringLiteral("album no set yet"));
        return;
    }
    // No selection (-1) counts as the first entry, which exists because the list was found
    // non-empty above.
    const qint64 index = std::max(0, m_albumList->currentIndex());
    if (OVKQuoveraAlbums::extractalbum(album, m_albumListItems, index))
        logOnlineIf(album->debugLog() != 0, QStringLiteral("Album %1 of %2: '%3' - selected")
                                                .arg(index)
                                                .arg(m_albumListItems.size())
                                                .arg(album->description()));
    showCurrentAlbum();
}

void QVAlbumMacController::updateNameOfAlbum(QObject *)
{
    // The name comes straight from the field, so it need not have been stored in the album object
    // first.
    if (OVKQuoveraAlbums *album = m_currentAlbum)
        album->renameAlbum(album->albumID(), m_albumName->text(), m_userSession);
}

void QVAlbumMacController::deleteAlbum(QObject *)
{
    OVKQuoveraAlbums *album = m_currentAlbum;
    if (!album) {
        logOnline(QStringLiteral("album no set yet"));
        return;
    }
    // Name and ID are copied before the question is asked. Replies can change the album object
    // while the alert is open, and the deletion must go to the album the user was asked about.
    const QString name = album->albumName();
    const QString albumId = album->albumID();
    ui::AlertRequest question;
    question.message = registerText("Delete Album '%1'.").arg(name);
    question.informativeText =
        registerText("Deleting Album '%1' will remove all images / watermarks contained in the Album!\n\nContinue?").arg(name);
    // Read left to right: "Yes", then "No", the default, which Return and Escape answer.
    question.buttons = {registerText("Yes"), registerText("No")};
    question.defaultButton = 1;
    QWidget *front = m_albumWindow && m_albumWindow->isVisible() ? m_albumWindow.data() : sheets::mainWindow();
    if (front) {
        front->raise();
        front->activateWindow();
    }
    // The result is the index of the button, so 0 is "Yes"; every other answer cancels.
    if (ui::runAlert(question) != 0) {
        logOnline(QStringLiteral("Canceled delete"));
        return;
    }
    // A refused deletion gets no place in the queue. An ID left there without a reply to come
    // would be matched with the reply of a later deletion.
    if (album->deleteAlbum(albumId, m_userSession) < 0)
        return;   // refused and logged by the album object
    // try_emplace keeps a queue that already exists, so deletions still waiting are not lost, and
    // the destroyed handler is connected once per queue rather than once per deletion.
    const auto [pending, inserted] = m_pendingDeletions.try_emplace(album);
    // The map is keyed by address. Erasing the queue with its object stops a new album object at
    // the same address from inheriting old IDs.
    if (inserted)
        connect(album, &QObject::destroyed, this, [this, album] { m_pendingDeletions.erase(album); });
    pending->second.push_back(albumId);
}

void QVAlbumMacController::toggleAlbumAccess(QObject *)
{
    if (OVKQuoveraAlbums *album = m_currentAlbum)
        album->setAlbumAccess(album->albumID(), selectedTag(m_albumType), m_userSession);
}

void QVAlbumMacController::gotoQuoveraSite(QObject *)
{
    const QUrl url(QStringLiteral("https://%1/").arg(QuoveraSettings::serviceHost()), QUrl::StrictMode);
    logOnline(QStringLiteral("gotoQuoveraSite aUrl %1").arg(url.toString()));
    if (!url.isValid() || url.host().isEmpty()) {
        logOnline(QStringLiteral("gotoQuoveraSite: no usable service host"));
        return;
    }
    QDesktopServices::openUrl(url);
}

void QVAlbumMacController::closeSheet(QObject *)
{
    // Ending the dialog is what lets runSheet, and with it showAlbumSheet, return to the caller.
    if (m_albumWindow && m_albumWindow->isVisible())
        m_albumWindow->done(QDialog::Accepted);
}

void QVAlbumMacController::showCreateAlbumView(QWidget *sender)
{
    if (!m_albumCreateView)
        return;
    // The popover is made on first use and then reused, so the creation form is handed over just
    // once.
    if (!m_myCreatePopover) {
        m_myCreatePopover = new AlbumCreatePopover(m_albumCreateView, this);
        m_myCreatePopover->setContentSize(m_albumCreateView->size());
    }
    QWidget *anchor = sender ? sender : m_albumWindow.data();
    m_myCreatePopover->showRelativeTo(anchor, Qt::RightEdge);
}

void QVAlbumMacController::createAlbumForContents(QObject *)
{
    OVKQuoveraAlbums *album = m_currentAlbum;
    if (!album) {
        logOnline(QStringLiteral("album no set yet"));
        return;
    }
    // A click on the button need not take the focus from the name field, so editingFinished may
    // not have fired yet. The typed name is stored here, or the new album would get the old one.
    if (m_albumName->isModified()) {
        album->setAlbumName(m_albumName->text());
        m_albumName->setModified(false);
    }
    const QString name = album->albumName();
    // Type and access are read from the album object, not from the pop-ups. The request takes
    // access before type; both are integers, so swapping them would compile unnoticed.
    const qint64 type = integerValue(QJsonValue(album->type()));
    const qint64 access = integerValue(QJsonValue(album->access()));
    logOnline(QStringLiteral("createAlbumForContents: %1 (%2, 2 = Watermark) ").arg(name).arg(type));
    album->createAlbumForContents(name, access, type, m_userSession);
}

// Sends the same request as createAlbumForContents, but with the values of the creation form. The
// popover closes even when there is no album object to send through, and the outcome is reported
// later by the reply.
void QVAlbumMacController::doCreate(QObject *)
{
    if (OVKQuoveraAlbums *album = m_currentAlbum)
        album->createAlbumForContents(m_albumCreateName->text(), selectedTag(m_albumCreateAccess),
                                      selectedTag(m_albumCreateType), m_userSession);
    else
        logOnline(QStringLiteral("album no set yet"));
    if (m_myCreatePopover)
        m_myCreatePopover->close();
}

void QVAlbumMacController::cancelCreate(QObject *)
{
    if (m_myCreatePopover)
        m_myCreatePopover->close();
}

// Handles replies from any client object, not just the current album. A sender that is gone or of
// another class is ignored. The service's "msg" is shown first, so a list reply or a successful
// rename replaces it with its own text, while for other replies it stays.
void QVAlbumMacController::gotReply(const Notification &notification)
{
    auto *client = qobject_cast<OVKQuoveraBase *>(notification.sender.data());
    if (!client)
        return;
    const QString method = notification.userInfo.value(quoveraNotification::methodKey).toString();
    client->setMethodName(method);
    logOnlineIf(client->debugLog() != 0,
                QStringLiteral("album Completed: %1 (RC: %2) : %3 - Error: %4")
                    .arg(QString::fromLatin1(client->metaObject()->className()))
                    .arg(client->returnCode())
                    .arg(method, client->error() ? client->error()->description : QStringLiteral("(null)")));
    const QJsonObject reply = client->rawResponseJSON().toObject();
    if (reply.contains(QLatin1String("msg")))
        setStatus(reply.value(QLatin1String("msg")).toVariant().toString());

    auto *album = qobject_cast<OVKQuoveraAlbums *>(client);
    if (!album)
        return;
    if (method == QLatin1String("getPublicAlbumIDs") || method == QLatin1String("getUserAlbums"))
        listReplied(album, method);
    else if (method == QLatin1String("deleteAlbum"))
        deletionReplied(album);
    else if (method == QLatin1String("renameAlbum") && album->returnCode() == 200)
        setStatus(tr("Albums renamed."));
}

// On failure the old list stays and only the status changes. On success the items are replaced
// before selectedAlbumChanged runs, since that reads the new list by the pop-up's row. A reply
// without "albums" counts as an empty list. The entry is loaded into the current album object even
// if another object asked for the list.
void QVAlbumMacController::listReplied(OVKQuoveraAlbums *album, const QString &method)
{
    if (album->returnCode() != 200) {
        setStatus(album->error() ? album->error()->description : tr("No albums yet, please create one"));
        return;
    }
    setStatus(method == QLatin1String("getPublicAlbumIDs") ? tr("Public Albums listed has been updated")
                                                           : tr("Albums listed has been updated"));
    setAlbumListItems(album->rawResponseJSON().toObject().value(QLatin1String("albums")).toArray());
    selectedAlbumChanged(m_albumList);
}

// Matches replies to deletions by order, per album object. If A and B were sent and A fails, A
// leaves the queue but stays in the list; the next reply, with code 200, then removes B.
void QVAlbumMacController::deletionReplied(OVKQuoveraAlbums *album)
{
    const auto pending = m_pendingDeletions.find(album);
    if (pending == m_pendingDeletions.end() || pending->second.empty()) {
        logOnline(QStringLiteral("deleteAlbum reply for no deletion asked here: the list stays"));
        return;
    }
    const QString albumId = pending->second.front();
    // Taken off before the return code is checked, because a failed deletion has had its reply
    // too. Leaving it would shift every later reply to the wrong album.
    pending->second.pop_front();
    if (album->returnCode() == 200)
        removeListEntry(albumId);
}

void QVAlbumMacController::removeListEntry(const QString &albumId)
{
    bool removed = false;
    // Runs from the end so that removing an entry does not shift those still to be checked;
    // duplicates of the ID are removed as well.
    for (qsizetype i = m_albumListItems.size() - 1; i >= 0; --i) {
        if (entryId(m_albumListItems.at(i)) == albumId) {
            m_albumListItems.removeAt(i);
            removed = true;
        }
    }
    if (!removed)
        return;
    // The pop-up is refilled before the selection is read below, so its rows match the shortened
    // list. After deleting 7 from 3, 7 while 7 was shown, row 0 is selected and album 3 becomes
    // the current one.
    fillAlbumList();
    // The sheet no longer works on an album that is gone: the pop-up's entry (or none) takes over.
    OVKQuoveraAlbums *album = m_currentAlbum;
    // If the user has moved on to another album since asking for the deletion, that album stays
    // current and its fields are left alone.
    if (album && album->albumID() == albumId) {
        if (!m_albumListItems.isEmpty()) {
            selectedAlbumChanged(m_albumList);
        } else {
            clearCurrentAlbum();
        }
    }
}

} // namespace qz::online
