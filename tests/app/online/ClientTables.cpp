/*
 * Runs one row of a case table against the loopback server. A routine row is called and its
 * recorded request, result and notification are compared with the row; a guard row is called and
 * must leave both the server and the recorder empty. Each check builds its own signed-in clients,
 * and the row's area picks the client object and, for a routine, the notification to listen for.
 */
#include "ClientTables.h"

#include "tests/support/LogCapture.h"

#include <QTest>

namespace qz::test {

online::OVKQuoveraBase &clientOf(Clients &clients, Area area)
{
    switch (area) {
    case Area::Albums: return clients.albums;
    case Area::Files: return clients.files;
    case Area::Comments: return clients.comments;
    case Area::Groups: return clients.groups;
    }
    return clients.comments;
}

QString notificationOf(Area area)
{
    switch (area) {
    case Area::Albums: return QStringLiteral("QuoveraAlbumNotification");
    case Area::Files: return QStringLiteral("QuoveraFileNotification");
    case Area::Comments: return QStringLiteral("QuoveraCommentNotification");
    case Area::Groups: return QStringLiteral("QuoveraGroupNotification");
    }
    return QString();
}

void checkRoutine(OnlineTest &test, LoopbackHttpsServer &server, const RoutineCase &c)
{
    Q_UNUSED(test)
    Clients clients;
    // Listens before the call is made, so that no notification can slip by.
    NotificationRecorder recorder(notificationOf(c.area));
    EXPECT_EQ(c.call(clients), c.result);
    ASSERT_TRUE(recorder.waitFor(1));
    // Stops here unless there is exactly one request, since the next line indexes it.
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &r = server.requests()[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.parameters(), c.parameters);
    EXPECT_EQ(r.header("Accept-Encoding"), "gzip");
    EXPECT_TRUE(r.header("Pragma").isEmpty());
    if (r.method == "POST")
        EXPECT_FALSE(r.hasQuestionMark);
    EXPECT_EQ(recorder.methods(), QStringList{QString::fromLatin1(c.route)});
    EXPECT_EQ(recorder.seen()[0].sender, &clientOf(clients, c.area));
}

void checkGuard(LoopbackHttpsServer &server, const GuardCase &c)
{
    Clients clients;
    // A nullptr in the table makes an empty std::function, which would throw if called.
    if (c.setup)
        c.setup(clients);
    NotificationRecorder recorder;
    LogCapture log;
    EXPECT_EQ(c.call(clients), c.code);
    EXPECT_EQ(clientOf(clients, c.area).returnCode(), c.code);
    EXPECT_TRUE(log.contains(QString::fromLatin1(c.line))) << log.lines().join(QLatin1Char('\n')).toStdString();
    // Leaves 150 ms for a request or notification sent by mistake to show up; an immediate look
    // could pass too early.
    QTest::qWait(150);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(recorder.seen().isEmpty());
}

} // namespace qz::test
