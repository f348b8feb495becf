// The album client: its routines against the loopback server, its guards, the extraction of an
// album entry and the details text.

#include "ClientTables.h"

#include "platform/core/DebugLog.h"
#include "tests/support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

class AlbumRoutineTest : public OnlineTest, public ::testing::WithParamInterface<RoutineCase>
{
};

// Each row names a call and what is expected of it: the HTTP method, the path, the parameters and
// the returned value. The fixture supplies the loopback server that receives the request.
TEST_P(AlbumRoutineTest, SendsItsRequest)
{
    checkRoutine(*this, *server, GetParam());
}

const Params kUserAndToken{{QStringLiteral("userid"), kTestUser}, {QStringLiteral("access_token"), kTestToken}};

// The base is taken by value, so a case can add its own parameters to kUserAndToken without
// changing the constant that the other cases share.
Params with(Params base, const Params &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Among the rows that return a value, the GET routines give the HTTP status 200 and the POST
// routines give 0. Empty texts, a type of -1 and zeros mean "no filter": getPublicAlbumIDs called
// with them sends the token and nothing else. In createAlbumForContents the 2 after the name goes
// out as access, not as type, so the order of the arguments matters.
INSTANTIATE_TEST_SUITE_P(
    Routines, AlbumRoutineTest,
    ::testing::Values(
        RoutineCase{{"getUserAlbums"}, Area::Albums, [](Clients &c) { return c.albums.getUserAlbums(&c.session); }, "GET",
                    "/qv/quovera/API/getUserAlbums", kUserAndToken, 200, "getUserAlbums"},
        RoutineCase{{"getPublicAlbumIDs_token_alone"}, Area::Albums,
                    [](Clients &c) { return c.albums.getPublicAlbumIDs(&c.session, QString(), -1, QString(), 0, 0); }, "GET",
                    "/qv/quovera/API/getPublicAlbumIDs", Params{{QStringLiteral("access_token"), kTestToken}}, 200,
                    "getPublicAlbumIDs"},
        RoutineCase{{"getPublicAlbumIDs_every_filter"}, Area::Albums,
                    [](Clients &c) {
                        // With all filters given, 2 goes out as type, 25 as maxcount and 50 as
                        // startat. The name holds a space, so it must survive the encoding of the
                        // query.
                        return c.albums.getPublicAlbumIDs(&c.session, QStringLiteral("sea side"), 2, QStringLiteral("Bo"), 25, 50);
                    },
                    "GET", "/qv/quovera/API/getPublicAlbumIDs",
                    Params{{QStringLiteral("access_token"), kTestToken},
                           {QStringLiteral("albumname"), QStringLiteral("sea side")},
                           {QStringLiteral("ownername"), QStringLiteral("Bo")},
                           {QStringLiteral("type"), QStringLiteral("2")},
                           {QStringLiteral("maxcount"), QStringLiteral("25")},
                           {QStringLiteral("startat"), QStringLiteral("50")}},
                    200, "getPublicAlbumIDs"},
        RoutineCase{{"createAlbumForContents"}, Area::Albums,
                    [](Clients &c) { return c.albums.createAlbumForContents(QStringLiteral("Marks & Co"), 2, 3, &c.session); },
                    "POST", "/qv/quovera/API/createAlbumForContents",
                    with(kUserAndToken, {{QStringLiteral("name"), QStringLiteral("Marks & Co")},
                                         {QStringLiteral("type"), QStringLiteral("3")},
                                         {QStringLiteral("access"), QStringLiteral("2")},
                                         {QStringLiteral("platform"), QStringLiteral("3")}}),
                    0, "createAlbumForContents"},
        RoutineCase{{"deleteAlbum"}, Area::Albums,
                    [](Clients &c) { return c.albums.deleteAlbum(QStringLiteral("a7"), &c.session); }, "POST",
                    "/qv/quovera/API/deleteAlbum", with(kUserAndToken, {{QStringLiteral("albumid"), QStringLiteral("a7")}}), 0,
                    "deleteAlbum"},
        RoutineCase{{"renameAlbum"}, Area::Albums,
                    [](Clients &c) { return c.albums.renameAlbum(QStringLiteral("a7"), QStringLiteral("Neu \u00e4"), &c.session); },
                    "POST", "/qv/quovera/API/renameAlbum",
                    with(kUserAndToken, {{QStringLiteral("albumid"), QStringLiteral("a7")},
                                         {QStringLiteral("name"), QStringLiteral("Neu \u00e4")}}),
                    0, "renameAlbum"},
        RoutineCase{{"setAlbumAccess"}, Area::Albums,
                    [](Clients &c) { return c.albums.setAlbumAccess(QStringLiteral("a7"), 1, &c.session); }, "POST",
                    "/qv/quovera/API/setAlbumAccess",
                    with(kUserAndToken, {{QStringLiteral("albumid"), QStringLiteral("a7")}, {QStringLiteral("access"), QStringLiteral("1")}}),
                    0, "setAlbumAccess"},
        RoutineCase{{"getAllFilesInAlbum"}, Area::Albums,
                    [](Clients &c) {
                        // This case takes no result from the call. It hands back the same marker
                        // that its row expects, which leaves the request itself as the thing to
                        // compare.
                        c.albums.getAllFilesInAlbum(QStringLiteral("a7"), &c.session);
                        return kNoResult;
                    },
                    "GET", "/qv/quovera/API/getAllFilesInAlbum",
                    Params{{QStringLiteral("albumid"), QStringLiteral("a7")}, {QStringLiteral("access_token"), kTestToken}},
                    kNoResult, "getAllFilesInAlbum"}),
    caseName);

// The counterpart of the routine cases: calls that lack something they need, which must be turned
// down before a request goes out.
class AlbumGuardTest : public OnlineTest, public ::testing::WithParamInterface<GuardCase>
{
};

TEST_P(AlbumGuardTest, RefusesWithoutSending)
{
    checkGuard(*server, GetParam());
}

// Each of these takes one credential out of the session and leaves the other, so a case shows
// which of the two its routine asks for.
auto noUser = [](Clients &c) { c.session.setUserId(QString()); };
auto noToken = [](Clients &c) { c.session.setAccess_token(QString()); };

// A row holds the change to make first, the call, the expected -1 and the expected text. Where the
// change is nullptr the session stays as it was, and the fault lies in an argument, such as an
// empty album id. getUserAlbums gives the same text for a missing user, token or session, so that
// text does not tell them apart; createAlbumForContents has separate texts for user and token.
INSTANTIATE_TEST_SUITE_P(
    Guards, AlbumGuardTest,
    ::testing::Values(
        GuardCase{{"getUserAlbums_without_user"}, Area::Albums, noUser, [](Clients &c) { return c.albums.getUserAlbums(&c.session); },
                  -1, "userID - nil -- not logged"},
        GuardCase{{"getUserAlbums_without_token"}, Area::Albums, noToken,
                  [](Clients &c) { return c.albums.getUserAlbums(&c.session); }, -1, "userID - nil -- not logged"},
        GuardCase{{"getUserAlbums_without_session"}, Area::Albums, nullptr,
                  [](Clients &c) { return c.albums.getUserAlbums(nullptr); }, -1, "userID - nil -- not logged"},
        GuardCase{{"getPublicAlbumIDs_without_token"}, Area::Albums, noToken,
                  [](Clients &c) { return c.albums.getPublicAlbumIDs(&c.session, QString(), -1, QString(), 0, 0); }, -1,
                  "access_token - nil -- not logged"},
        GuardCase{{"create_without_user"}, Area::Albums, noUser,
                  [](Clients &c) { return c.albums.createAlbumForContents(QStringLiteral("n"), 1, 1, &c.session); }, -1,
                  "userID - nil -- not logged"},
        GuardCase{{"create_without_name"}, Area::Albums, nullptr,
                  [](Clients &c) { return c.albums.createAlbumForContents(QString(), 1, 1, &c.session); }, -1,
                  "albumName - nil -- required albumName"},
        GuardCase{{"create_without_token"}, Area::Albums, noToken,
                  [](Clients &c) { return c.albums.createAlbumForContents(QStringLiteral("n"), 1, 1, &c.session); }, -1,
                  "createAlbumForContents: access_token - nil"},
        GuardCase{{"delete_without_album"}, Area::Albums, nullptr,
                  [](Clients &c) { return c.albums.deleteAlbum(QString(), &c.session); }, -1,
                  "albumid - nil -- required albumid"},
        GuardCase{{"rename_without_album"}, Area::Albums, nullptr,
                  [](Clients &c) { return c.albums.renameAlbum(QString(), QStringLiteral("x"), &c.session); }, -1,
                  "albumID - nil -- required albumID"},
        GuardCase{{"rename_without_name"}, Area::Albums, nullptr,
                  [](Clients &c) { return c.albums.renameAlbum(QStringLiteral("a"), QString(), &c.session); }, -1,
                  "name - nil -- required name"},
        GuardCase{{"access_without_user"}, Area::Albums, noUser,
                  [](Clients &c) { return c.albums.setAlbumAccess(QStringLiteral("a"), 1, &c.session); }, -1,
                  "userID - nil -- not logged"},
        GuardCase{{"getAllFiles_without_token"}, Area::Albums, noToken,
                  [](Clients &c) {
                      // The outcome is read from returnCode() after the call, since the call's own
                      // result is not used; a refusal has to leave -1 there.
                      c.albums.getAllFilesInAlbum(QStringLiteral("a"), &c.session);
                      return c.albums.returnCode();
                  },
                  -1, "getAllFilesInAlbum: access_token - nil"}),
    guardName);

// The form of getUserAlbums that takes a type answers -1 even though an argument is given for the
// session, and it must stay silent: no notification follows.
TEST(AlbumsByType, SendsNothingAndAnswersMinusOne)
{
    Clients c;
    NotificationRecorder recorder;
    EXPECT_EQ(c.albums.getUserAlbums(&c.session, 2), -1);
    // qWait runs the event loop, so a notification that was queued or came a little late would be
    // recorded before the list is checked. Without the wait the list could be empty simply because
    // nothing had been delivered yet.
    QTest::qWait(50);
    EXPECT_TRUE(recorder.seen().isEmpty());
}

// Text that is not valid JSON, or whose top level is no array, gives an empty list and no error. A
// typo in a test's JSON therefore shows up as an index outside the list.
QJsonArray albumList(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

TEST(AlbumExtraction, FillsTextsAndKeepsCountAndDateAsReceived)
{
    const QJsonArray list = albumList(R"([{"id":"a1","name":"Sea","type":"2","access":"1","itemcount":7,
        "date_created":"2015-01-02 03:04:05","urlthumb":"https://t/x.jpg","owner":"Bo"}])");
    OVKQuoveraAlbums album;
    // The entry has no user id, so a value set beforehand shows whether the extraction leaves
    // alone what the entry does not speak of.
    album.setUserID(QStringLiteral("kept"));
    ASSERT_TRUE(OVKQuoveraAlbums::extractalbum(&album, list, 0));
    EXPECT_EQ(album.albumID(), QStringLiteral("a1"));
    EXPECT_EQ(album.albumName(), QStringLiteral("Sea"));
    EXPECT_EQ(album.owner(), QStringLiteral("Bo"));
    EXPECT_EQ(album.urlthumb(), QStringLiteral("https://t/x.jpg"));
    // Count and date stay JSON values, so the number 7 is still a number and the date is not
    // parsed.
    EXPECT_EQ(album.itemcount(), QJsonValue(7));
    EXPECT_EQ(album.date_created(), QJsonValue(QStringLiteral("2015-01-02 03:04:05")));
    EXPECT_EQ(album.userID(), QStringLiteral("kept"));
    // The text is put together from three fields: the count 7, type "2" as "Watermarks" and access
    // "1" as "Public". It begins with a space.
    EXPECT_EQ(album.albumDetailsStr(), QStringLiteral(" 7 Watermarks (Access: Public)"));
}

TEST(AlbumExtraction, NumbersOrMissingTextsBecomeEmpty)
{
    // The id, type and access are numbers here, not texts, and the name is absent. Both cases end
    // as an empty text; 12 is not turned into "12".
    const QJsonArray list = albumList(R"([{"id":12,"type":2,"access":1,"itemcount":3}])");
    OVKQuoveraAlbums album;
    ASSERT_TRUE(OVKQuoveraAlbums::extractalbum(&album, list, 0));
    EXPECT_EQ(album.albumID(), QStringLiteral(""));
    // QString treats a null and an empty text as equal, so the comparison above cannot tell them
    // apart. This line requires the empty, non-null one.
    EXPECT_FALSE(album.albumID().isNull());
    EXPECT_EQ(album.type(), QStringLiteral(""));
    EXPECT_EQ(album.access(), QStringLiteral(""));
    EXPECT_EQ(album.albumName(), QStringLiteral(""));
    // An empty text converts to 0, and 0 has no type name. The details text therefore comes out
    // empty as a whole, although the count 3 was received.
    EXPECT_TRUE(OVKQuoveraAlbums::albumTypeAsString(album.type().toLongLong()).isNull());
    EXPECT_EQ(album.albumDetailsStr(), QStringLiteral(""));
    // A missing date is undefined, which differs from a JSON null that the server sent.
    EXPECT_TRUE(album.date_created().isUndefined());
}

TEST(AlbumExtraction, IndexOutsideTheListOrAnEntryThatIsNoObjectChangesNothing)
{
    const QJsonArray list = albumList(R"([{"id":"a1","name":"Sea"}, 42, null])");
    OVKQuoveraAlbums album;
    album.setAlbumName(QStringLiteral("before"));
    // 3 is one past the last entry and -1 lies before the first; 1 and 2 are inside the list but
    // point at the number 42 and at null, which are no objects.
    for (const qint64 index : {qint64(3), qint64(-1), qint64(1), qint64(2)})
        EXPECT_FALSE(OVKQuoveraAlbums::extractalbum(&album, list, index)) << index;
    // The old name is still there after four failed calls, so a refused entry does not clear the
    // album first.
    EXPECT_EQ(album.albumName(), QStringLiteral("before"));
}

TEST(AlbumDetails, FormatsCountTypeAndAccess)
{
    OVKQuoveraAlbums album;
    album.setAccess(QStringLiteral("2"));
    album.setType(QStringLiteral("3"));
    // A count of 0 is still a count: it is printed and does not empty the text. Type "3" reads
    // "Watermarked Images" and access "2" reads "Private".
    album.setItemcount(QJsonValue(0));
    EXPECT_EQ(album.albumDetailsStr(), QStringLiteral(" 0 Watermarked Images (Access: Private)"));
    // Access is expected as a number in text form. The word "private" matches no access name, and
    // one unknown part empties the whole text.
    album.setAccess(QStringLiteral("private"));
    EXPECT_EQ(album.albumDetailsStr(), QStringLiteral(""));
    // 3 is one above the access value 2 used here, and 4 one above the type 3. Both give a null
    // text, not a default name.
    EXPECT_TRUE(OVKQuoveraAlbums::albumAccessAsString(3).isNull());
    EXPECT_TRUE(OVKQuoveraAlbums::albumTypeAsString(4).isNull());
}

class AlbumLoggingTest : public OnlineTest
{
};

TEST_F(AlbumLoggingTest, DeletionLogsItsRouteButNotTheToken)
{
    // Logging has to be on for this test to mean anything: with a silent log the token would be
    // absent in any case. The album client has its own flag, set below from the same debug bit.
    setDebugLevel(DebugNotarisation);
    Clients c;
    // A token that appears nowhere else makes the search of the log unambiguous.
    c.session.setAccess_token(QStringLiteral("TOKEN-never-logged"));
    c.albums.setDebugLog(debugOn(DebugNotarisation) ? 1 : 0);
    // The recorder and the log capture are in place before the first call, so nothing from either
    // request is missed.
    NotificationRecorder recorder;
    LogCapture log;
    EXPECT_EQ(c.albums.deleteAlbum(QStringLiteral("a7"), &c.session), 0);
    EXPECT_EQ(c.albums.getUserAlbums(&c.session), 200);
    // Waits for the notifications of both calls, so that the lines logged up to then are in the
    // text searched below.
    ASSERT_TRUE(recorder.waitFor(2));
    const QString all = log.lines().join(QLatin1Char('\n'));
    // The two routine names prove that the log did record the calls, which gives the absence of
    // the token its weight.
    EXPECT_TRUE(all.contains(QStringLiteral("deleteAlbum")));
    EXPECT_TRUE(all.contains(QStringLiteral("getUserAlbums")));
    EXPECT_FALSE(all.contains(QStringLiteral("TOKEN-never-logged"))) << all.toStdString();
    // The token did go out with the deletion, the first request, so it is missing from the log
    // because it was not written there, not because it was never used.
    EXPECT_EQ(server->requests()[0].parameters().value(QStringLiteral("access_token")), QStringLiteral("TOKEN-never-logged"));
}

} // namespace
