// The album sheet against the loopback service: the album list and its pop-up, deletion with its
// question and the reply that removes the asked album, the not-signed-in alert, the reply table,
// the actions' requests, the creation popover and the sheet's texts.

#include "tests/app/online/OnlineTestSupport.h"

#include "app/online/AlbumCreatePopover.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QVAlbumMacController.h"
#include "app/online/QVLoginMacController.h"
#include "app/shell/AttachedWindow.h"
#include "app/desktop/WidgetAlertPresenter.h"
#include "platform/core/Paths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/UrlCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <QXmlStreamReader>

using namespace qz;

namespace qz::test {
namespace {

using online::AlbumCreatePopover;
using online::OVKQuoveraAlbums;
using online::OVKUserSession;
using online::QVAlbumMacController;

// Common start of the service paths. It ends with a slash because apiPath appends the bare route:
// "getUserAlbums" becomes "/qv/quovera/API/getUserAlbums". Scripted replies and expected request
// paths are built the same way.
const QByteArray kApi = "/qv/quovera/API/";

QByteArray apiPath(const char *route)
{
    return kApi + route;
}

// The callers repeat the status inside the JSON body, so a case that changes one number has to
// change the other to keep the reply consistent.
ScriptedReply json(int status, const QByteArray &body)
{
    return ScriptedReply{status, body, {}, false, false};
}

// Type and access go in as strings while itemcount is a number, so the cases that compare them
// with integers also cover the conversion. Item count and owner are the same for each entry; only
// the four arguments tell albums apart.
QJsonObject albumEntry(const QString &id, const QString &name, const QString &type, const QString &access)
{
    return QJsonObject{{QStringLiteral("id"), id},       {QStringLiteral("name"), name},
                       {QStringLiteral("type"), type},   {QStringLiteral("access"), access},
                       {QStringLiteral("itemcount"), 4}, {QStringLiteral("owner"), QStringLiteral("Ann")}};
}

// The body's status is fixed at 200, so a case that needs a failing list reply has to write its
// own body.
QByteArray listBody(const QJsonArray &albums)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("albums"), albums}})
        .toJson(QJsonDocument::Compact);
}

// The order matters, because choose() works by index: choose(1) means "Logos", the one entry with
// access 2. In "Stamped" type and access differ (3 and 1).
const QJsonArray kThreeAlbums = {
    albumEntry(QStringLiteral("a1"), QStringLiteral("Holiday"), QStringLiteral("1"), QStringLiteral("1")),
    albumEntry(QStringLiteral("a2"), QStringLiteral("Logos"), QStringLiteral("2"), QStringLiteral("2")),
    albumEntry(QStringLiteral("a3"), QStringLiteral("Stamped"), QStringLiteral("3"), QStringLiteral("1")),
};

// Keeps the order of the pop-up, so comparing the result checks the sequence of the entries as
// well as their presence.
QStringList popupTexts(const QComboBox *popup)
{
    QStringList texts;
    for (int i = 0; i < popup->count(); ++i)
        texts << popup->itemText(i);
    return texts;
}

// An entry without an id adds an empty string and is not skipped, so the result always has as many
// items as the array and a malformed entry shows up in a comparison.
QStringList listIds(const QJsonArray &items)
{
    QStringList ids;
    for (const QJsonValue &item : items)
        ids << item.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

// Base of the sheet cases. The controller is one shared object that lives on between cases, while
// the session and the album object are new for each, so SetUp has to put the sheet back into a
// known state. A typical case then loads three albums, chooses one, acts through the sheet and
// looks at the requests the server recorded or at the sheet's widgets.
class AlbumSheetTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        session.setUserId(QStringLiteral("u42"));
        // With a token the sheet counts the user as logged in; the case about the login alert
        // clears it again. The user id "u42" is what the action cases expect to find in each
        // request.
        session.setAccess_token(QStringLiteral("tok-1"));
        sheet = QVAlbumMacController::sharedWindowCtrl(&session);
        // A fatal failure here makes the test framework skip the case but still run TearDown,
        // which is why TearDown checks the pointer.
        ASSERT_NE(sheet, nullptr);
        sheet->setCurrentAlbum(&album);
        // Entries left by an earlier case must go: loadThreeAlbums waits for a count of 3, and
        // three old entries would end that wait before the new reply had arrived.
        sheet->setAlbumListItems(QJsonArray());
        sheet->status()->clear();
    }

    void TearDown() override
    {
        // An open popover would stay attached to the shared sheet and reach into the next case.
        // The base is torn down only after it is closed.
        if (sheet && sheet->myCreatePopover())
            sheet->myCreatePopover()->close();
        OnlineTest::TearDown();
    }

    // Counts exact path matches only, for cases in which requests to other routes should not
    // disturb the number.
    int requestsTo(const QByteArray &path) const
    {
        int n = 0;
        for (const RecordedRequest &r : server->requests())
            n += r.path == path ? 1 : 0;
        return n;
    }

    // Asks for the user's albums and waits until the three albums are in the pop-up.
    void loadThreeAlbums()
    {
        // The reply has to be scripted before the sheet asks, or the request could arrive with no
        // answer ready.
        server->script("GET", apiPath("getUserAlbums"), json(200, listBody(kThreeAlbums)));
        sheet->refeshAlbumsDetail();
        // Runs the event loop until the reply has been handled. A failed assertion leaves only
        // this helper, not the case that called it, so later failures of the same case may just
        // follow from this one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->albumList()->count() == 3; }, 60000));
        // Forgets the list request, so that waitForRequests(1) and requests().at(0) in the cases
        // refer to the request under test.
        server->clearRequests();
    }

    // Sets the index and then calls the handler directly, so the cases do not depend on which
    // signal of the pop-up the sheet listens to. The index counts from 0 in the list as it is now,
    // which shifts after a deletion.
    void choose(int index)
    {
        sheet->albumList()->setCurrentIndex(index);
        sheet->selectedAlbumChanged(sheet->albumList());
    }

    OVKUserSession session;
    OVKQuoveraAlbums album;
    // Not owned: the shared controller outlives the fixture and must not be deleted here.
    QVAlbumMacController *sheet = nullptr;
};

TEST_F(AlbumSheetTest, ListReplyFillsThePopupAndMakesTheChosenEntryTheCurrentAlbum)
{
    loadThreeAlbums();
    EXPECT_EQ(sheet->status()->text(), QStringLiteral("Albums listed has been updated"));
    EXPECT_EQ(popupTexts(sheet->albumList()),
              (QStringList{QStringLiteral("Holiday"), QStringLiteral("Logos"), QStringLiteral("Stamped")}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(sheet->albumList()->itemIcon(i).isNull()) << i;
    // The list reply chose the first entry.
    EXPECT_EQ(album.albumID(), QStringLiteral("a1"));
    EXPECT_EQ(sheet->albumName()->text(), QStringLiteral("Holiday"));
    EXPECT_EQ(sheet->albumType()->currentData().toInt(), 1);

    choose(1);
    EXPECT_EQ(album.albumID(), QStringLiteral("a2"));
    EXPECT_EQ(album.albumName(), QStringLiteral("Logos"));
    EXPECT_EQ(sheet->albumName()->text(), QStringLiteral("Logos"));
    // "Logos" has 2 for both type and access, so these two checks alone do not tell which of the
    // values a pop-up follows. The change of the access below does.
    EXPECT_EQ(sheet->albumType()->currentData().toInt(), 2);
    EXPECT_EQ(sheet->albumAccess()->currentData().toInt(), 2);

    // Changed elsewhere (the sharing view shares the object), the access follows; a name being
    // typed stays.
    sheet->albumName()->setText(QStringLiteral("Logos (typing)"));
    // Only the access changes, from 2 to 1, and the albumType() pop-up is the one expected to move
    // to 1.
    album.setAccess(QStringLiteral("1"));
    EXPECT_EQ(sheet->albumType()->currentData().toInt(), 1);
    EXPECT_EQ(sheet->albumName()->text(), QStringLiteral("Logos (typing)"));
    // An album object no longer current is not followed.
    OVKQuoveraAlbums other;
    sheet->setCurrentAlbum(&other);
    album.setAccess(QStringLiteral("2"));
    // The new object has no access yet, so nothing is selected. Had the sheet still followed the
    // old object, its change to "2" would have selected an entry.
    EXPECT_EQ(sheet->albumType()->currentIndex(), -1);
}

// The selection moves between the question and the reply, so the sheet must go by the id it sent
// (a2) and not by the current entry. If it used the selection, a1 would disappear from the list
// while the service had deleted a2.
TEST_F(AlbumSheetTest, DeletionReplyRemovesTheAskedAlbumWhateverIsSelected)
{
    loadThreeAlbums();
    server->script("POST", apiPath("deleteAlbum"), json(200, "{\"status\":200}"));
    choose(1);
    ScriptedInteraction user;
    user.queueAnswers({0});   // "Yes"
    sheet->deleteAlbum();
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().at(0).message, QStringLiteral("Delete Album 'Logos'."));
    EXPECT_EQ(user.alerts().at(0).buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    // Buttons count from 0, so the default is "No": pressing Return without reading must not
    // delete anything.
    EXPECT_EQ(user.alerts().at(0).defaultButton, 1);
    // The user picks the first album before the reply arrives.
    choose(0);
    ASSERT_TRUE(waitForRequests(1));
    // Seeing the request at the server is not enough. The list shrinks only once the reply has
    // come back through the event loop, hence the second wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->albumList()->count() == 2; }, 60000));
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest &request = server->requests().at(0);
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, apiPath("deleteAlbum"));
    EXPECT_EQ(request.parameters().value(QStringLiteral("albumid")), QStringLiteral("a2"));
    EXPECT_EQ(listIds(sheet->albumListItems()), (QStringList{QStringLiteral("a1"), QStringLiteral("a3")}));
    EXPECT_EQ(popupTexts(sheet->albumList()), (QStringList{QStringLiteral("Holiday"), QStringLiteral("Stamped")}));
    EXPECT_EQ(sheet->albumList()->currentText(), QStringLiteral("Holiday"));
    EXPECT_EQ(album.albumID(), QStringLiteral("a1"));
}

TEST_F(AlbumSheetTest, RefusedDeletionAndUnaskedDeletionRepliesKeepTheList)
{
    loadThreeAlbums();
    // The refused deletion concerns a3. The service's message in the status line shows that the
    // reply was handled, so the count checked after it is not merely an early look.
    choose(2);
    server->script("POST", apiPath("deleteAlbum"), json(500, "{\"status\":500,\"msg\":\"Album is locked\"}"));
    ScriptedInteraction user;
    user.queueAnswers({0});
    sheet->deleteAlbum();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->status()->text() == QStringLiteral("Album is locked"); }, 60000));
    EXPECT_EQ(sheet->albumList()->count(), 3);

    // A deletion the sheet never asked for (another client object's) removes nothing either.
    OVKQuoveraAlbums other;
    server->script("POST", apiPath("deleteAlbum"), json(200, "{\"status\":200}"));
    // Created before the request goes out, so the reply's notification cannot be missed. Waiting
    // on it matters because the list is expected to stay the same and gives nothing to wait for.
    NotificationRecorder replies(online::quoveraNotification::album);
    // Uses a1, an id the sheet does list: if the sheet took this reply for its own, there would be
    // an entry to remove and the comparison would fail.
    ASSERT_EQ(other.deleteAlbum(QStringLiteral("a1"), &session), 0);
    ASSERT_TRUE(replies.waitFor(1));
    EXPECT_EQ(listIds(sheet->albumListItems()),
              (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")}));
}

// After a1 is removed a2 moves up to index 0. Both the shared album object and the name field have
// to follow, or the next rename or deletion would aim at an album that no longer exists.
TEST_F(AlbumSheetTest, DeletingTheCurrentAlbumMakesTheNextEntryCurrent)
{
    loadThreeAlbums();
    server->script("POST", apiPath("deleteAlbum"), json(200, "{\"status\":200}"));
    choose(0);
    ScriptedInteraction user;
    user.queueAnswers({0});
    sheet->deleteAlbum();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->albumList()->count() == 2; }, 60000));
    EXPECT_EQ(album.albumID(), QStringLiteral("a2"));
    EXPECT_EQ(sheet->albumName()->text(), QStringLiteral("Logos"));
}

struct QuestionKeyCase
{
    // Becomes the end of the generated test name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    Qt::Key key;
};

class AlbumSheetQuestionTest : public AlbumSheetTest, public ::testing::WithParamInterface<QuestionKeyCase>
{
};

// Uses the real message box instead of scripted answers, since the point is what the keys do.
// Return presses the default button and Escape cancels; neither may lead to a request.
TEST_P(AlbumSheetQuestionTest, KeyOnTheQuestionSendsNothing)
{
    loadThreeAlbums();
    // A name with markup, which the question shows as it is.
    album.setAlbumName(QStringLiteral("<b>Logos</b>"));
    // The previous presenter is kept and put back right after the question. No fatal assertion
    // stands between the two calls, so the real presenter cannot stay installed for later cases.
    std::unique_ptr<ui::AlertPresenter> previous = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    QStringList shownTexts;
    bool plain = true;
    // Started before deleteAlbum, which blocks in the modal question; the timer then fires inside
    // the question's own event loop. Capturing the locals by reference works because they live
    // until the end of the case.
    QTimer::singleShot(100, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no question shown";
            // Closes whatever other modal widget is up, so that the blocked call returns and the
            // case fails instead of hanging.
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        // The box shows its text in inner labels, so the drawn text and its format are read from
        // those and not from the box's properties.
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("Logos"))) {
                shownTexts << label->text();
                // Turns false at the first label that is not plain text and stays so. It would
                // also be true with no matching label at all, which is why shownTexts is checked
                // separately.
                plain = plain && label->textFormat() == Qt::PlainText;
            }
        }
        QTest::keyClick(box, GetParam().key);
    });
    LogCapture log;
    sheet->deleteAlbum();
    ui::setAlerts(std::move(previous));
    EXPECT_TRUE(log.contains(QStringLiteral("Canceled delete")));
    EXPECT_TRUE(nothingSent(300));
    EXPECT_TRUE(shownTexts.contains(QStringLiteral("Delete Album '<b>Logos</b>'."))) << shownTexts.join(u'|').toStdString();
    EXPECT_TRUE(plain);
}

INSTANTIATE_TEST_SUITE_P(Keys, AlbumSheetQuestionTest,
                         ::testing::Values(QuestionKeyCase{"Return", Qt::Key_Return},
                                           QuestionKeyCase{"Escape", Qt::Key_Escape}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AlbumSheetTest, WithoutATokenTheAlertShowsAndNothingIsSent)
{
    // Only the token is cleared; the user id stays set. So the token alone decides whether the
    // sheet treats the user as logged in.
    session.setAccess_token(QString());
    ScriptedInteraction user;
    LogCapture log;
    sheet->showAlbumSheet();   // returns at once
    EXPECT_FALSE(sheet->albumWindow()->isVisible());
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().at(0).message, QStringLiteral("Quovera Albums.."));
    EXPECT_EQ(user.alerts().at(0).informativeText, QStringLiteral("You need to login before requesting Albums."));
    EXPECT_EQ(user.alerts().at(0).buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Not logged in")));
    EXPECT_TRUE(nothingSent());
}

TEST_F(AlbumSheetTest, WithoutAnAlbumObjectTheSheetStaysHidden)
{
    // The session still has its token, so the missing album object is the only thing that can keep
    // the sheet hidden.
    sheet->setCurrentAlbum(nullptr);
    LogCapture log;
    sheet->showAlbumSheet();
    EXPECT_TRUE(log.contains(QStringLiteral("album no set yet")));
    EXPECT_FALSE(sheet->albumWindow()->isVisible());
    EXPECT_TRUE(nothingSent());
}

TEST_F(AlbumSheetTest, ListReplyWithoutAlbumsLeavesTheListEmpty)
{
    // Starts from a filled list, so that an empty one afterwards shows a real change.
    loadThreeAlbums();
    server->script("GET", apiPath("getUserAlbums"), json(200, "{\"status\":200}"));
    LogCapture log;
    sheet->refeshAlbumsDetail();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("No Albums found")); }, 60000));
    EXPECT_TRUE(sheet->albumListItems().isEmpty());
    EXPECT_EQ(sheet->albumList()->count(), 0);
    // The album object of a list the user does not own (no user id) was emptied before asking.
    EXPECT_TRUE(album.albumID().isEmpty());
    EXPECT_TRUE(album.albumName().isEmpty());
}

struct ReplyCase
{
    const char *name;
    QByteArray method;
    const char *route;
    int status;
    QByteArray body;
    QString shown;
    int entries;   // entries of the list afterwards (three before)
};

// Each case sends one request from an album object the sheet does not hold, then checks what the
// sheet made of the reply.
class AlbumSheetReplyTest : public AlbumSheetTest, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(AlbumSheetReplyTest, ReplyDecidesStatusAndList)
{
    const ReplyCase &c = GetParam();
    loadThreeAlbums();
    // A marker that no case expects as its result. loadThreeAlbums has left a text of its own in
    // the status line, so without the marker the wait below would end at once.
    sheet->status()->setText(QStringLiteral("before"));
    server->script(c.method, apiPath(c.route), json(c.status, c.body));
    // The replies may come from any album object, the sharing view's included.
    OVKQuoveraAlbums other;
    const QString route = QString::fromLatin1(c.route);
    // The last branch takes every route not named before it. A new case with another route needs
    // its own branch, or it would send setAlbumAccess.
    if (route == QLatin1String("getUserAlbums"))
        other.getUserAlbums(&session);
    else if (route == QLatin1String("getPublicAlbumIDs"))
        other.getPublicAlbumIDs(&session, QString(), -1, QString(), 0, 0);
    else if (route == QLatin1String("renameAlbum"))
        other.renameAlbum(QStringLiteral("a1"), QStringLiteral("New"), &session);
    else
        other.setAlbumAccess(QStringLiteral("a1"), 2, &session);
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->status()->text() != QStringLiteral("before"); }, 60000));
    EXPECT_EQ(sheet->status()->text(), c.shown);
    // The text can come from the service, so it must not be read as rich text; the MarkupMessage
    // case expects its img tag to appear letter by letter.
    EXPECT_EQ(sheet->status()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->albumListItems().size(), c.entries);
}

// The list replies differ in their effect: PublicList replaces the three entries with its one
// (adding would give 4), while FailedList leaves the three in place. In MarkupMessage the body is
// escaped twice, for C++ and for JSON, so the message decodes to a tag with ordinary quotes.
INSTANTIATE_TEST_SUITE_P(
    Replies, AlbumSheetReplyTest,
    ::testing::Values(
        ReplyCase{"PublicList", "GET", "getPublicAlbumIDs", 200,
                  listBody({albumEntry(QStringLiteral("p1"), QStringLiteral("Open"), QStringLiteral("1"), QStringLiteral("1"))}),
                  QStringLiteral("Public Albums listed has been updated"), 1},
        ReplyCase{"FailedList", "GET", "getUserAlbums", 500, "{\"status\":500}",
                  QStringLiteral("No albums yet, please create one"), 3},
        ReplyCase{"Renamed", "POST", "renameAlbum", 200, "{\"status\":200}", QStringLiteral("Albums renamed."), 3},
        ReplyCase{"MarkupMessage", "POST", "renameAlbum", 500, "{\"status\":500,\"msg\":\"<img src=\\\"/dev/zero\\\">\"}",
                  QStringLiteral("<img src=\"/dev/zero\">"), 3},
        ReplyCase{"AccessMessage", "POST", "setAlbumAccess", 200, "{\"status\":200,\"msg\":\"Access changed\"}",
                  QStringLiteral("Access changed"), 3}),
    [](const auto &info) { return std::string(info.param.name); });

struct ActionCase
{
    const char *name;
    std::function<void(QVAlbumMacController *)> act;
    const char *route;
    // A subset of what is sent: further parameters of the request are not compared, apart from the
    // user id, which is checked for every action.
    QMap<QString, QString> parameters;
};

class AlbumSheetActionTest : public AlbumSheetTest, public ::testing::WithParamInterface<ActionCase>
{
};

TEST_P(AlbumSheetActionTest, ActionSendsItsRequest)
{
    const ActionCase &c = GetParam();
    loadThreeAlbums();
    choose(1);   // "Logos": type 2, access 2
    GetParam().act(sheet);
    ASSERT_TRUE(waitForRequests(1));
    // Gives a second, unwanted request time to arrive before the count is compared with exactly 1.
    QTest::qWait(100);
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest &request = server->requests().at(0);
    EXPECT_EQ(request.path, apiPath(c.route));
    // A missing parameter reads as an empty string. Since each expected value has text in it, a
    // parameter that was left out fails the comparison too.
    const QMap<QString, QString> sent = request.parameters();
    for (auto it = c.parameters.cbegin(); it != c.parameters.cend(); ++it)
        EXPECT_EQ(sent.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(sent.value(QStringLiteral("userid")), QStringLiteral("u42"));
}

// The expected values follow from "Logos" being chosen: album id a2, type 2 and access 2. The
// Access case moves the pop-up to 1 first, so its request must carry the new value and not the
// album's own 2.
INSTANTIATE_TEST_SUITE_P(
    Actions, AlbumSheetActionTest,
    ::testing::Values(
        ActionCase{"Rename",
                   [](QVAlbumMacController *s) {
                       // The ampersand separates parameters in form data, so the name arrives
                       // whole only if it was encoded.
                       s->albumName()->setText(QStringLiteral("Logos & Marks"));
                       s->updateNameOfAlbum();
                   },
                   "renameAlbum",
                   {{QStringLiteral("albumid"), QStringLiteral("a2")}, {QStringLiteral("name"), QStringLiteral("Logos & Marks")}}},
        ActionCase{"Access",
                   [](QVAlbumMacController *s) {
                       s->albumType()->setCurrentIndex(s->albumType()->findData(1));
                       s->toggleAlbumAccess(s->albumType());
                   },
                   "setAlbumAccess",
                   {{QStringLiteral("albumid"), QStringLiteral("a2")}, {QStringLiteral("access"), QStringLiteral("1")}}},
        ActionCase{"CreateLikeTheCurrentAlbum",
                   [](QVAlbumMacController *s) {
                       s->albumName()->setText(QStringLiteral("More logos"));
                       // setText clears the modified flag of a line edit, so it has to be set
                       // afterwards to look as if the user had typed the name.
                       s->albumName()->setModified(true);
                       s->createAlbumForContents();
                   },
                   "createAlbumForContents",
                   {{QStringLiteral("name"), QStringLiteral("More logos")},
                    {QStringLiteral("type"), QStringLiteral("2")},
                    {QStringLiteral("access"), QStringLiteral("2")}}}),
    [](const auto &info) { return std::string(info.param.name); });

// showAlbumSheet blocks until the sheet is closed, so timers do the closing. The sheet is shown
// twice with the same album object: the second showing must neither ask again nor add another
// observer, which would log the completion of one reply twice.
TEST_F(AlbumSheetTest, ReopeningAsksForTheListOnceAndHandlesEachReplyOnce)
{
    server->script("GET", apiPath("getUserAlbums"), json(200, listBody(kThreeAlbums)));
    album.setDebugLog(0x2000);
    QDialog *window = sheet->albumWindow();
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(QVAlbumMacController::sharedWindowCtrl(&session), sheet);
        sheet->setCurrentAlbum(&album);
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        // Ends the blocking call if the list never arrives; the flag then turns the rescue into a
        // failure.
        QObject::connect(&guard, &QTimer::timeout, sheet, [&] { timedOut = true; sheet->closeSheet(); });
        guard.start(15000);
        // Closed once the list is in (the first time it is asked for while the sheet is up).
        QTimer poll;
        // Both conditions are needed. In the second round the list already has its three entries,
        // so the count alone would be true before the sheet is up. The timers are locals, so their
        // connections end with each round.
        QObject::connect(&poll, &QTimer::timeout, sheet, [&] {
            if (sheet->albumList()->count() == 3 && sheet->albumWindow()->isVisible())
                sheet->closeSheet();
        });
        poll.start(20);
        sheet->showAlbumSheet();
        ASSERT_FALSE(timedOut);
        EXPECT_FALSE(sheet->albumWindow()->isVisible());
    }
    EXPECT_EQ(requestsTo(apiPath("getUserAlbums")), 1);
    EXPECT_EQ(log.count(QStringLiteral("album Completed: qz::online::OVKQuoveraAlbums (RC: 200) : getUserAlbums")), 1);
    EXPECT_EQ(sheet->albumWindow(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quazel Pro"));
    EXPECT_FALSE(sheet->appText()->text().contains(QStringLiteral("<app>")));
    EXPECT_TRUE(sheet->appText()->text().contains(QStringLiteral("Quazel Pro")));
    // Taken off the main window after each showing.
    EXPECT_EQ(window->parentWidget(), nullptr);

    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Pictures are written only when the environment variable names a directory; an ordinary run
    // leaves no files.
    if (!qEnvironmentVariableIsEmpty("QZ_SCREENSHOT_DIR"))
        shot.save(qEnvironmentVariable("QZ_SCREENSHOT_DIR") + QStringLiteral("/album-sheet.png"));
}

TEST_F(AlbumSheetTest, SheetIsShownOverTheMainWindowAndOutlivesIt)
{
    loadThreeAlbums();
    // Becomes null by itself when the dialog is destroyed, which is what the check after the block
    // relies on.
    QPointer<QDialog> window = sheet->albumWindow();
    {
        // Lives only in this block. A Qt widget deletes its children, so the dialog survives the
        // end of the block only if the sheet took it off this parent after showing it.
        QWidget main;
        main.show();
        online::QVLoginMacController::setMainWindow(&main);
        QWidget *shownOver = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        // Fires once the sheet's event loop runs, the only time at which parent and modality can
        // be seen. They are stored here and compared after the call has returned.
        QTimer::singleShot(0, sheet, [&] {
            shownOver = window->parentWidget();
            modality = window->windowModality();
            sheet->closeSheet();
        });
        sheet->showAlbumSheet();
        EXPECT_EQ(shownOver, &main);
        EXPECT_EQ(modality, Qt::WindowModal);
    }
    // The registered widget has just been destroyed, so the pointer must be cleared before another
    // case shows a sheet over it.
    online::QVLoginMacController::setMainWindow(nullptr);
    // Closing the main window did not take the shared sheet (and its one observer) with it.
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(QVAlbumMacController::sharedWindowCtrl(&session)->albumWindow(), window.data());
}

TEST_F(AlbumSheetTest, WebSiteIsTheServiceHomePageOverHttps)
{
    UrlCatcher catcher;
    // Sends https addresses to the catcher, so no browser opens.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    sheet->gotoQuoveraSite();
    // Removed before the assertion, which could leave the case early while the handler still
    // pointed at the local catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.at(0), QUrl(QStringLiteral("https://%1/").arg(server->hostPort())));
}

// ---- The creation popover ----------------------------------------------------------------------

class AlbumCreatePopoverTest : public AlbumSheetTest
{
protected:
    void SetUp() override
    {
        AlbumSheetTest::SetUp();
        host.resize(400, 200);
        // Placed well inside the host, with its right edge at x 180 of 400.
        button = new QPushButton(QStringLiteral("New"), &host);
        button->setGeometry(100, 80, 80, 30);
        host.move(50, 50);
        host.show();
        // The popover is placed by global coordinates, which are dependable only after the window
        // system has shown the host.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Null means closed: the popover object stays for reuse, but its window does not. Call this
    // again after each opening or closing instead of keeping an old pointer.
    shell::AttachedWindow *popoverWindow() const
    {
        return sheet->myCreatePopover() ? sheet->myCreatePopover()->window() : nullptr;
    }

    QWidget host;
    // Child of the host, which deletes it.
    QPushButton *button = nullptr;
};

TEST_F(AlbumCreatePopoverTest, PointsAtTheSenderRightEdgeAndCreatesFromTheForm)
{
    loadThreeAlbums();
    sheet->showCreateAlbumView(button);
    shell::AttachedWindow *window = popoverWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowType(), Qt::Popup);
    EXPECT_EQ(window->side(), shell::AttachedWindow::SideRight);
    // The middle of the right edge: for the 80 by 30 button this is the point (80, 15), turned
    // into screen coordinates. The comparison below allows 3 pixels for rounding.
    const QPoint edge = button->mapToGlobal(QPoint(button->width(), button->height() / 2));
    EXPECT_LE((window->arrowTip() - edge).manhattanLength(), 3);
    EXPECT_EQ(sheet->albumCreateView()->window(), window);

    sheet->albumCreateName()->setText(QStringLiteral("Summer"));
    // Chooses by the stored value and not by row, so the order of the entries in the pop-up does
    // not matter.
    sheet->albumCreateType()->setCurrentIndex(sheet->albumCreateType()->findData(3));
    sheet->albumCreateAccess()->setCurrentIndex(sheet->albumCreateAccess()->findData(1));
    if (!qEnvironmentVariableIsEmpty("QZ_SCREENSHOT_DIR"))
        window->grab().save(qEnvironmentVariable("QZ_SCREENSHOT_DIR") + QStringLiteral("/album-create-popover.png"));
    sheet->doCreate();
    ASSERT_TRUE(waitForRequests(1));
    const RecordedRequest &request = server->requests().at(0);
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, apiPath("createAlbumForContents"));
    EXPECT_EQ(request.parameters().value(QStringLiteral("name")), QStringLiteral("Summer"));
    EXPECT_EQ(request.parameters().value(QStringLiteral("type")), QStringLiteral("3"));
    EXPECT_EQ(request.parameters().value(QStringLiteral("access")), QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverWindow() == nullptr; }, 60000));

    // Reused: the same popover and form, which kept what was typed.
    AlbumCreatePopover *popover = sheet->myCreatePopover();
    sheet->showCreateAlbumView(button);
    EXPECT_EQ(sheet->myCreatePopover(), popover);
    ASSERT_NE(popoverWindow(), nullptr);
    EXPECT_EQ(sheet->albumCreateName()->text(), QStringLiteral("Summer"));
    sheet->cancelCreate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverWindow() == nullptr; }, 60000));
    // Still the one request from doCreate: reopening and cancelling sent nothing.
    EXPECT_EQ(server->requests().size(), 1);
}

TEST_F(AlbumCreatePopoverTest, ClickOutsideOrEscapeClosesIt)
{
    enum Close { OutsideClick, BesideTheArrow, Escape };
    for (const Close how : {OutsideClick, BesideTheArrow, Escape}) {
        SCOPED_TRACE(int(how));
        sheet->showCreateAlbumView(button);
        shell::AttachedWindow *window = popoverWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The fixed position of the click beside the arrow depends on this side: only with the
        // arrow on the left is the point (1, 1) outside the bubble.
        ASSERT_EQ(window->side(), shell::AttachedWindow::SideRight);
        // While a popup is open, the application hands every press to it, mapped to its own
        // coordinates, wherever it happened.
        if (how == OutsideClick)
            QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(host.mapToGlobal(QPoint(10, 10))));
        else if (how == BesideTheArrow)
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1, 1));   // left of the bubble, above the arrow
        else
            QTest::keyClick(sheet->albumCreateName(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popoverWindow() == nullptr; }, 60000));
        // The form is detached on closing, so it is not deleted along with the popover's window
        // and can be shown again in the next round.
        EXPECT_EQ(sheet->albumCreateView()->parentWidget(), nullptr);
        EXPECT_FALSE(sheet->albumCreateView()->isVisible());
    }
    // A press on the form itself keeps it open.
    sheet->showCreateAlbumView(button);
    ASSERT_NE(popoverWindow(), nullptr);
    QTest::mouseClick(popoverWindow(), Qt::LeftButton, {}, popoverWindow()->bubbleRect().center());
    // Leaves time for a delayed close, which an immediate check would miss.
    QTest::qWait(50);
    EXPECT_NE(popoverWindow(), nullptr);
    EXPECT_TRUE(nothingSent());
}

TEST_F(AlbumCreatePopoverTest, TakesAnotherSideWhereTheScreenLacksRoomOnTheRight)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last column inside the rectangle, hence the 1. On a screen with
    // columns 0 to 1919, the 400 wide host goes to 1919 - 400 + 1 = 1520 and ends exactly at the
    // screen's edge.
    const QPoint hostAt(screen.right() - host.width() + 1, 50);
    host.move(hostAt);
    // Flush with the host's right edge (400 - 80 = 320), which leaves no room for a popover to the
    // right of the button.
    button->move(host.width() - button->width(), 80);
    // The window system has placed the window: the button is where the popover looks for it.
    // (move places the window's frame; the button lies within its frame's margins).
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QWindow *placed = host.windowHandle();
        return placed->framePosition() == hostAt && button->mapToGlobal(QPoint(0, 0)) == placed->geometry().topLeft() + button->pos();
    }, 60000)) << host.windowHandle()->framePosition().x() << "," << host.windowHandle()->framePosition().y();
    sheet->showCreateAlbumView(button);
    shell::AttachedWindow *window = popoverWindow();
    ASSERT_NE(window, nullptr);
    // Does not demand a particular side, only that it is not the right one and that the whole
    // window fits on the screen.
    EXPECT_NE(window->side(), shell::AttachedWindow::SideRight);
    EXPECT_TRUE(screen.contains(window->geometry())) << window->geometry().x() << "," << window->geometry().y();
}

// ---- Texts ---------------------------------------------------------------------------------------

// Marks every text of the context "Register" it is asked for, except the one it has no entry for.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no entry, so the source text is used.
        // That gives the case a text that has to come through unchanged.
        if (qstrcmp(context, "Register") != 0 || qstrcmp(sourceText, "Untranslated") == 0)
            return QString();
        return QStringLiteral("[%1]").arg(QString::fromUtf8(sourceText));
    }
    // A QTranslator without a loaded file reports that it is empty. This one makes its texts in
    // code, so it has to say otherwise.
    bool isEmpty() const override { return false; }
};

TEST(AlbumSheetTexts, LocalizeViewsTranslatesLabelsFieldsAndButtonsAtEveryDepth)
{
    QWidget view;
    auto *label = new QLabel(QStringLiteral("Name:"), &view);
    // Holds the other widgets one level down, so a search of the view's direct children alone
    // would miss them.
    auto *group = new QGroupBox(&view);
    auto *field = new QLineEdit(QStringLiteral("Album"), group);
    auto *button = new QPushButton(QStringLiteral("Rename"), group);
    auto *untranslated = new QLabel(QStringLiteral("Untranslated"), group);
    MarkingTranslator translator;
    // Installed only around the call under test and removed before the checks, so the texts of
    // other cases are not marked.
    QCoreApplication::installTranslator(&translator);
    QVAlbumMacController::localizeViews(&view);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(label->text(), QStringLiteral("[Name:]"));
    EXPECT_EQ(field->text(), QStringLiteral("[Album]"));
    EXPECT_EQ(button->text(), QStringLiteral("[Rename]"));
    EXPECT_EQ(untranslated->text(), QStringLiteral("Untranslated"));
}

// The sources of the strings file "Register" among the resources.
QStringList registerSources()
{
    QFile file(QDir(paths::resourcesDir()).filePath(QStringLiteral("strings/Register.ts")));
    // A file that cannot be opened gives an empty list, which the caller reports with its own
    // message.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList sources;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // In a strings file the context's name comes before its messages, so the latest name read
        // tells which context a source belongs to.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source") && context == QLatin1String("Register"))
            sources << xml.readElementText();
    }
    // Not a fatal assertion, because those need a function that returns nothing. The sources read
    // before the error are still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return sources;
}

TEST(AlbumSheetTexts, EveryTextOfBothSheetsIsInTheRegisterStringsFile)
{
    const QStringList sources = registerSources();
    ASSERT_FALSE(sources.isEmpty()) << "resources/strings/Register.ts is missing or empty";
    QVAlbumMacController *albums = QVAlbumMacController::sharedWindowCtrl(nullptr);
    online::QVLoginMacController *login = online::QVLoginMacController::sharedWindowCtrl(nullptr);
    ASSERT_NE(albums, nullptr);
    ASSERT_NE(login, nullptr);
    // A label with this name in it has had its placeholder filled in, so it no longer equals its
    // source in the file and is left out below.
    const QString appName = QStringLiteral("Quazel Pro");
    // Labels the sheets fill (status, details, pictures): the shared sheets keep what earlier cases
    // showed in them.
    const QList<const QLabel *> filled{albums->status(), login->status(), login->userImage(),
                                       albums->albumWindow()->findChild<QLabel *>(QStringLiteral("albumDetails"))};
    // The creation form is listed by itself because it has no parent while its popover is closed,
    // so a search from the album window would not find it. The casts give the list one common
    // element type.
    for (QWidget *view : {static_cast<QWidget *>(albums->albumWindow()), albums->albumCreateView(),
                          static_cast<QWidget *>(login->loginWindow())}) {
        for (const QAbstractButton *button : view->findChildren<QAbstractButton *>())
            EXPECT_TRUE(sources.contains(button->text())) << button->text().toStdString();
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (filled.contains(label) || label->text().isEmpty() || label->text().contains(appName))
                continue;
            EXPECT_TRUE(sources.contains(label->text())) << label->text().toStdString();
        }
        for (const QComboBox *popup : view->findChildren<QComboBox *>()) {
            // The entries of this pop-up are the names of the user's albums, not texts of the
            // program.
            if (popup == albums->albumList())
                continue;
            for (int i = 0; i < popup->count(); ++i)
                EXPECT_TRUE(sources.contains(popup->itemText(i))) << popup->itemText(i).toStdString();
        }
    }
}

} // namespace
} // namespace qz::test
