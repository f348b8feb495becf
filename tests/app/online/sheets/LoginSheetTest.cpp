// The sign-in sheet against the loopback service: field checks, the sign-in chain with the
// account details and the user's picture, the reply table, and what the sheet shows for each.

#include "tests/app/online/OnlineTestSupport.h"

#include "app/online/OVKUserSession.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/ProfilePictureLoader.h"
#include "app/online/QVLoginMacController.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <QBuffer>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace qz;

namespace qz::test {
namespace {

using online::OVKUserSession;
using online::QVLoginMacController;

// Runs the sign-in sheet against a scripted service. A login is a chain of requests for a token,
// then the user id, then the account details, and after these possibly a picture; each reply
// updates the session and the sheet. The sheet is one object shared by the whole process, while
// each test has its own session and server, so SetUp hands over the session and clears the fields.
// Replies arrive through the event loop, which is why nearly every check follows a wait.
const QByteArray kTokenPath = "/oauthapi/oauthapi/getToken";
const QByteArray kUserIdPath = "/qv/quovera/API/getUserID";
const QByteArray kDetailsPath = "/qv/quovera/API/getUserAccountDetail";
const QByteArray kLogoutPath = "/oauthapi/oauthapi/logout";
const QByteArray kPicturePath = "/pic/ann.png";
const QString kPassword = QStringLiteral("s3cret-Pw!x");

ScriptedReply json(int status, const QByteArray &body)
{
    return ScriptedReply{status, body, {}, false, false};
}

// One blue corner pixel on a red field shows whether the picture arrives unscaled and the right
// way round.
QImage servedPicture()
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    image.setPixelColor(0, 0, QColor(0, 0, 255));
    return image;
}

// PNG is lossless, so the tests can compare exact colours after the round trip.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class LoginSheetTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // Returns the same sheet in each test, now working on this test's session.
        sheet = QVLoginMacController::sharedWindowCtrl(&session);
        ASSERT_NE(sheet, nullptr);
        // Text left by an earlier test would otherwise still be in the fields.
        sheet->userEmail()->clear();
        sheet->userPassword()->clear();
        sheet->status()->clear();
        server->script("GET", kPicturePath,
                       ScriptedReply{200, pngBytes(servedPicture()), {{"Content-Type", "image/png"}}, false, false});
    }

    QString address(const QByteArray &path) const
    {
        return QStringLiteral("https://%1%2").arg(server->hostPort(), QString::fromLatin1(path));
    }

    // A null string leaves its key out of the reply, whereas an empty one is sent as "". The
    // picture cases rely on that difference.
    QByteArray detailsBody(const QString &name, const QString &thumb, const QString &full = QString()) const
    {
        QJsonObject info;
        if (!name.isNull())
            info[QStringLiteral("displayname")] = name;
        if (!thumb.isNull())
            info[QStringLiteral("urlthumb")] = thumb;
        if (!full.isNull())
            info[QStringLiteral("urlfull")] = full;
        QJsonObject reply{{QStringLiteral("status"), 200}, {QStringLiteral("userinfo"), info}};
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }

    // Scripts the three replies of the chain in the order they are asked for. Only the details
    // differ between tests.
    void scriptSignIn(const QByteArray &details)
    {
        server->script("GET", kTokenPath, json(200, "{\"status\":200,\"token\":\"tok-1\"}"));
        server->script("GET", kUserIdPath, json(200, "{\"status\":200,\"userid\":\"u42\"}"));
        server->script("GET", kDetailsPath, json(200, details));
    }

    // Counts requests whose path matches exactly.
    int requestsTo(const QByteArray &path) const
    {
        int n = 0;
        for (const RecordedRequest &r : server->requests())
            n += r.path == path ? 1 : 0;
        return n;
    }

    // Signs in with the typed fields and waits for the account-details reply to be handled.
    void signIn()
    {
        // Listening starts before the login, so that no notification of the chain is missed.
        NotificationRecorder replies(online::quoveraNotification::gotToken);
        sheet->userEmail()->setText(QStringLiteral("ann@example.org"));
        sheet->userPassword()->setText(kPassword);
        sheet->login();
        // The three are the token, the user id and the account details.
        ASSERT_TRUE(waitForRequests(3));
        // A recorded request only shows that the question was asked. This notification shows that
        // its reply has been dealt with.
        ASSERT_TRUE(QTest::qWaitFor([&] { return replies.methods().contains(QStringLiteral("getUserAccountDetails")); },
                                    60000))
            << replies.methods().join(u' ').toStdString();
    }

    OVKUserSession session;
    QVLoginMacController *sheet = nullptr;
};

struct FieldCase
{
    const char *name;
    QString email;
    QString password;
};

class LoginSheetFieldTest : public LoginSheetTest, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(LoginSheetFieldTest, MissingFieldSendsNothingAndStillSavesTheEmail)
{
    const FieldCase &c = GetParam();
    // An older address is stored first, so the cases with an empty email show that even an empty
    // field replaces it.
    PreferenceStore::application().setValue(QStringLiteral("email"), QStringLiteral("old@example.org"));
    sheet->userEmail()->setText(c.email);
    sheet->userPassword()->setText(c.password);
    sheet->login();
    EXPECT_EQ(sheet->status()->text(), QStringLiteral("error: Require email address && password required"));
    EXPECT_TRUE(nothingSent());
    // A second store loads the file again, which proves that the address was written to disk and
    // not just kept in memory.
    PreferenceStore reread(PreferenceStore::applicationDomain());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.value(QStringLiteral("email")).toString(), c.email);
}

INSTANTIATE_TEST_SUITE_P(Fields, LoginSheetFieldTest,
                         ::testing::Values(FieldCase{"EmailWithoutPassword", QStringLiteral("ann@example.org"), QString()},
                                           FieldCase{"PasswordWithoutEmail", QString(), kPassword},
                                           FieldCase{"BothEmpty", QString(), QString()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoginSheetTest, SignInEndsTheModalSheetOnTheUserIdAndShowsNameAndPicture)
{
    scriptSignIn(detailsBody(QStringLiteral("Ann"), address(kPicturePath)));
    sheet->userEmail()->setText(QStringLiteral("ann@example.org"));
    sheet->userPassword()->setText(kPassword);
    bool timedOut = false;
    // showLoginSheet() blocks in its own event loop, so the login is queued here and runs once
    // that loop is turning.
    QTimer::singleShot(0, sheet, [this] { sheet->login(sheet); });
    // The guard dies with the test: the sheet lives on for the whole process.
    QTimer guard;
    guard.setSingleShot(true);
    // Closes the sheet if no user id arrives within 15 seconds; otherwise the modal loop would
    // hang the test run.
    QObject::connect(&guard, &QTimer::timeout, sheet, [&] { timedOut = true; sheet->closeSheet(); });
    guard.start(15000);
    sheet->showLoginSheet();   // returns when the user-id reply closes the sheet
    ASSERT_FALSE(timedOut);
    EXPECT_FALSE(sheet->loginWindow()->isVisible());
    EXPECT_EQ(session.userId(), QStringLiteral("u42"));
    // At least the token and the user id have been asked for. The details request may or may not
    // be out yet, so the count is not exact.
    ASSERT_GE(server->requests().size(), 2);
    EXPECT_EQ(server->requests().at(0).path, kTokenPath);

    // The details and the picture come after the sheet has closed, so they are awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->userPicture().isNull(); }, 60000));
    EXPECT_EQ(sheet->status()->text(), QStringLiteral("Ann is logged in."));
    EXPECT_EQ(session.userName(), QStringLiteral("Ann"));
    EXPECT_EQ(requestsTo(kDetailsPath), 1);
    // The served picture is 20x10 with a blue corner, and the sheet must hold it at that size with
    // its colours intact.
    EXPECT_EQ(sheet->userPicture().size(), QSize(20, 10));
    EXPECT_EQ(sheet->userPicture().pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(sheet->userPicture().pixelColor(5, 5), QColor(200, 30, 40));

    PreferenceStore reread(PreferenceStore::applicationDomain());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.value(QStringLiteral("email")).toString(), QStringLiteral("ann@example.org"));
    // Walks every file below HOME, hidden ones included, to show that the typed password was not
    // written anywhere there.
    QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(kPassword.toUtf8())) << file.fileName().toStdString();
    }
}

TEST_F(LoginSheetTest, DetailsWithoutANameAreAskedOnceAndTheSheetSaysLoggedIn)
{
    // Two null strings give a reply whose userinfo is empty, with neither a name nor a picture
    // address.
    scriptSignIn(detailsBody(QString(), QString()));
    signIn();
    // The details reply is handled; a second asking would be queued with it.
    ASSERT_TRUE(waitForQueuedCalls());
    EXPECT_EQ(requestsTo(kDetailsPath), 1);
    EXPECT_EQ(sheet->status()->text(), QStringLiteral("User is logged in"));
    EXPECT_TRUE(sheet->userPicture().isNull());
}

TEST_F(LoginSheetTest, RefusedTokenShowsLoginFailedAndClearsTheSession)
{
    server->script("GET", kTokenPath, json(401, "{\"status\":401}"));
    // A name left over from an earlier user, so that the check for an empty one below means
    // something.
    session.setUserName(QStringLiteral("Old"));
    sheet->userEmail()->setText(QStringLiteral("ann@example.org"));
    sheet->userPassword()->setText(kPassword);
    sheet->login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->status()->text() == QStringLiteral("Login failed."); }, 60000));
    // The chain stops at the refused token: neither the user id nor the details are asked for.
    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_TRUE(session.access_token().isEmpty());
    EXPECT_TRUE(session.userId().isEmpty());
    EXPECT_TRUE(session.userName().isEmpty());
}

struct LogoutCase
{
    const char *name;
    int status;
    QString shown;
    // Decides whether user id, token and email must all be gone or all be kept.
    bool signedOut;
};

class LoginSheetLogoutTest : public LoginSheetTest, public ::testing::WithParamInterface<LogoutCase>
{
};

TEST_P(LoginSheetLogoutTest, ReplyDecidesWhatTheSheetShows)
{
    const LogoutCase &c = GetParam();
    // The HTTP status and the status inside the JSON body carry the same number.
    server->script("GET", kLogoutPath, json(c.status, QByteArray("{\"status\":") + QByteArray::number(c.status) + "}"));
    session.setUserEmail(QStringLiteral("ann@example.org"));
    session.setUserId(QStringLiteral("u42"));
    session.setAccess_token(QStringLiteral("tok-1"));
    session.setUserName(QStringLiteral("Ann"));
    // A marker text, so that the wait below ends on any change and the check after it can then
    // report a wrong text.
    sheet->status()->setText(QStringLiteral("before"));
    sheet->logout();
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->status()->text() != QStringLiteral("before"); }, 60000));
    EXPECT_EQ(sheet->status()->text(), c.shown);
    EXPECT_EQ(session.userId().isEmpty(), c.signedOut);
    EXPECT_EQ(session.access_token().isEmpty(), c.signedOut);
    EXPECT_EQ(session.userEmail().isEmpty(), c.signedOut);
}

INSTANTIATE_TEST_SUITE_P(
    Logout, LoginSheetLogoutTest,
    ::testing::Values(LogoutCase{"Accepted", 200, QStringLiteral("User has signed out"), true},
                      // The closing step puts the signed-in text back over the empty error text.
                      LogoutCase{"ServerError", 500, QStringLiteral("Ann is logged in."), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoginSheetTest, ReplyMessageIsShownAsPlainText)
{
    // Once the JSON is decoded, the message is an image tag, which a label reading rich text would
    // try to load.
    server->script("GET", "/QuoveraRegisterUser/register/RegisterUserAPI/createTemporaryPassword",
                   json(200, "{\"status\":200,\"msg\":\"<img src=\\\"/dev/zero\\\">\"}"));
    sheet->userEmail()->setText(QStringLiteral("ann@example.org"));
    sheet->resetQuoveraPassword();
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->status()->text().isEmpty(); }, 60000))
        << server->requests().at(0).path.toStdString();
    EXPECT_EQ(sheet->status()->text(), QStringLiteral("<img src=\"/dev/zero\">"));
    // QLabel by default guesses the format from the text, so plain text has to be set explicitly.
    EXPECT_EQ(sheet->status()->textFormat(), Qt::PlainText);
}

struct PictureCase
{
    const char *name;
    QString thumb;      // "%1" is the server's host and port
    QString full;
    bool fetched;
};

class LoginSheetPictureTest : public LoginSheetTest, public ::testing::WithParamInterface<PictureCase>
{
};

TEST_P(LoginSheetPictureTest, OnlyHttpsPicturesAreFetched)
{
    const PictureCase &c = GetParam();
    // A picture from an earlier sign-in, which an unusable address must clear. The shared sheet may
    // still show an earlier test's picture: wait for this fetch's own.
    scriptSignIn(detailsBody(QStringLiteral("Ann"), address(kPicturePath)));
    // The cache key identifies the image's contents in memory, not its look. A newly fetched copy
    // of the same picture therefore has a different key.
    const qint64 earlier = sheet->userPicture().cacheKey();
    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->userPicture().isNull() && sheet->userPicture().cacheKey() != earlier; },
                                60000));
    // Counts start again here, both for the picture check below and for the three requests that
    // signIn() waits for.
    server->clearRequests();

    // Only texts with a "%1" go through arg(), which warns when there is nothing to replace.
    // Others pass unchanged, so a null address stays null and its key is left out.
    const auto fill = [&](const QString &text) {
        return text.contains(QLatin1String("%1")) ? text.arg(server->hostPort()) : text;
    };
    scriptSignIn(detailsBody(QStringLiteral("Ann"), fill(c.thumb), fill(c.full)));
    // The first sign-in left "Ann" in the session; the second starts without a name.
    session.setUserName(QString());
    signIn();
    if (c.fetched) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(kPicturePath) > 0; }, 60000));
    } else {
        // The details reply is handled: a fetch it started would be under way once its queued
        // calls are delivered.
        ASSERT_TRUE(waitForQueuedCalls());
    }
    EXPECT_EQ(requestsTo(kPicturePath), c.fetched ? 1 : 0);
    if (c.fetched)
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->userPicture().isNull(); }, 60000));
    else
        EXPECT_TRUE(sheet->userPicture().isNull());
}

// Local files and plain HTTP are refused. An empty thumbnail falls back to the full picture, which
// is then fetched because it is HTTPS.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LoginSheetPictureTest,
    ::testing::Values(PictureCase{"LocalFile", QStringLiteral("file:///etc/hostname"), QString(), false},
                      PictureCase{"PlainHttp", QStringLiteral("http://%1/pic/ann.png"), QString(), false},
                      PictureCase{"EmptyThumbUsesFull", QStringLiteral(""), QStringLiteral("https://%1/pic/ann.png"), true},
                      PictureCase{"NoAddress", QString(), QString(), false}),
    [](const auto &info) { return std::string(info.param.name); });

struct BrokenPictureCase : NamedCase
{
    ScriptedReply::Ending ending;
    int dripIntervalMs;
    const char *reason;
    qint64 trailing = 0;   // bytes after the picture's end, which a decoder does not read
};

class LoginSheetBrokenPictureTest : public LoginSheetTest, public ::testing::WithParamInterface<BrokenPictureCase>
{
};

TEST_P(LoginSheetBrokenPictureTest, APictureThatDoesNotArriveWholeIsNotShown)
{
    const BrokenPictureCase &c = GetParam();
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(30, 90, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG");
    // Zero bytes after the end of the JPEG make the reply larger without harming the picture, so a
    // decoder alone would accept it.
    ScriptedReply broken{200, jpeg + QByteArray(c.trailing, '\0'), {{"Content-Type", "image/jpeg"}}, false, false};
    broken.ending = c.ending;
    // Half of the file is enough for some decoders to draw the upper part, so a cut transfer must
    // be recognised as such and not by a failed decode.
    broken.endAfter = jpeg.size() / 2;
    broken.dripIntervalMs = c.dripIntervalMs;
    server->script("GET", "/pic/broken.jpg", broken);
    // 2500 ms is the "2.5 seconds" of the expected message. The small limit keeps the slow case
    // short.
    online::OnlineNetwork::instance().setDeadlines(2500, 2500);

    // No picture to begin with: details without an address clear the sheet's.
    scriptSignIn(detailsBody(QStringLiteral("Ann"), QString()));
    signIn();
    ASSERT_TRUE(sheet->userPicture().isNull());
    // Starts after the first sign-in, so the reason found in the log belongs to the broken
    // picture.
    LogCapture log;
    scriptSignIn(detailsBody(QStringLiteral("Ann"), address("/pic/broken.jpg")));
    signIn();
    // The log line marks the end of the failed fetch. Checking for an empty picture before that
    // would prove nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(QString::fromUtf8(c.reason)); }, 60000))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(sheet->userPicture().isNull()) << "shown: " << sheet->userPicture().width() << " x "
                                               << sheet->userPicture().height();
}

// The drip case sends its data with 50 ms pauses until the deadline passes. The last case adds
// maxBytes + 1 zero bytes, which exceeds the cap whatever the size of the JPEG.
INSTANTIATE_TEST_SUITE_P(
    Transfers, LoginSheetBrokenPictureTest,
    ::testing::Values(BrokenPictureCase{{"CutShort"}, ScriptedReply::Ending::Cut, 0, "broke off after"},
                      BrokenPictureCase{{"SlowDripPastTheDeadline"}, ScriptedReply::Ending::Whole, 50,
                                        "did not finish its answer within 2.5 seconds"},
                      // A picture has a cap of its own, far below that of other replies.
                      BrokenPictureCase{{"LargerThanAPicture"}, ScriptedReply::Ending::Whole, 0,
                                        "is larger than 8388608 bytes", online::ProfilePictureLoader::maxBytes + 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoginSheetTest, ReopeningReusesTheWindowAndHandlesEachReplyOnce)
{
    QDialog *window = sheet->loginWindow();
    sheet->userEmail()->setText(QStringLiteral("typed@example.org"));
    // Opens and closes the sheet twice. If each opening connected the reply handlers again, the
    // single update further down would be handled more than once.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(QVLoginMacController::sharedWindowCtrl(&session), sheet);
        // Queued beforehand for the same reason as a login in the modal sheet: showLoginSheet()
        // does not return until something closes it.
        QTimer::singleShot(0, sheet, [this] { sheet->closeSheet(); });
        sheet->showLoginSheet();
    }
    EXPECT_EQ(sheet->loginWindow(), window);
    // Reopening must keep what the user has typed.
    EXPECT_EQ(sheet->userEmail()->text(), QStringLiteral("typed@example.org"));
    EXPECT_EQ(sheet->loginWindow()->windowTitle(), QStringLiteral("Quazel Pro"));
    // The placeholder in the label's text must have been replaced by the application's name.
    EXPECT_FALSE(sheet->appText()->text().contains(QStringLiteral("<app>")));
    EXPECT_TRUE(sheet->appText()->text().contains(QStringLiteral("Quazel Pro")));

    server->script("POST", "/qv/quovera/API/updateUserName", json(200, "{\"status\":200}"));
    session.setUserId(QStringLiteral("u42"));
    session.setAccess_token(QStringLiteral("tok-1"));
    session.setUserName(QStringLiteral("Ann"));
    session.setDebugLog(0x2000);
    LogCapture log;
    sheet->updateDisplayName();
    ASSERT_TRUE(waitForRequests(1));
    // Handled once: a second handling would come with the first, in the same delivery.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("updateDisplayName item Ann")); }, 60000));
    // Delivers whatever is still queued, so that a second handling would be in the log before it
    // is counted.
    ASSERT_TRUE(waitForQueuedCalls());
    EXPECT_EQ(log.count(QStringLiteral("updateDisplayName item Ann")), 1);
    EXPECT_FALSE(log.contains(kPassword));

    // A look at the sheet as it is drawn.
    const QImage shot = sheet->loginWindow()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (!qEnvironmentVariableIsEmpty("QZ_SCREENSHOT_DIR"))
        shot.save(qEnvironmentVariable("QZ_SCREENSHOT_DIR") + QStringLiteral("/signin-sheet.png"));
}

} // namespace
} // namespace qz::test
