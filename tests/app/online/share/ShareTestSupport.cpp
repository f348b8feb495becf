/*
 * Runs a sharing pane against a local scripted server, so tests can decide each reply and then
 * inspect what the pane sent. A test scripts a reply for a route, makes the pane act, and waits
 * with the event loop running until the request or its result shows up. Short route names pass
 * through one helper both when replies are scripted and when recorded requests are looked up, so
 * the two agree on the path. The server and the pane are made anew for each test.
 */
#include "ShareTestSupport.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/OVKUserSession.h"

#include <QJsonDocument>
#include <QTest>

namespace qz::test {

namespace {
// A route with a leading slash is taken as a full path. Otherwise the part before the first slash
// picks the base and the rest is appended: api/getUserAlbums becomes
// /qv/quovera/API/getUserAlbums. Any prefix other than register gets the API base.
QString pathOf(const QString &route)
{
    if (route.startsWith(QLatin1Char('/')))
        return route;
    const QString prefix = route.section(QLatin1Char('/'), 0, 0);
    const QString name = route.section(QLatin1Char('/'), 1);
    return (prefix == QStringLiteral("register") ? QStringLiteral("/qv/register/register/") : QStringLiteral("/qv/quovera/API/"))
           + name;
}
} // namespace

void ShareFixture::SetUp()
{
    ImportExportFixture::SetUp();
    server = startServiceServer();
    // A fatal failure here leaves the pane unmade, and GoogleTest then skips the test body but
    // still calls TearDown, where resetting an empty pointer does nothing.
    ASSERT_TRUE(server);
    view = std::make_unique<online::QVShareViewController>();
    // Connected before the clients are made, so that status text emitted from then on is
    // collected. The pane is also the context object, which ends the connection with it.
    QObject::connect(view.get(), &online::QVShareViewController::statusChanged, view.get(),
                     [this](const QString &text) { statuses << text; });
    view->makeClients();
    view->userSession()->setAccess_token(QStringLiteral("tok"));
    view->userSession()->setUserId(QStringLiteral("u1"));
}

void ShareFixture::TearDown()
{
    // The pane goes first, so the server outlives whatever might still be talking to it.
    view.reset();
    server.reset();
    ImportExportFixture::TearDown();
}

void ShareFixture::scriptJson(const QString &route, const QJsonObject &reply, const QByteArray &method)
{
    QJsonObject body = reply;
    // This status is a field inside the JSON body, not the HTTP status. A reply that brings its
    // own, such as 500, keeps it.
    if (!body.contains(QStringLiteral("status")))
        body.insert(QStringLiteral("status"), 200);
    ScriptedReply scripted;
    scripted.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    server->script(method, pathOf(route).toUtf8(), scripted);
}

// Takes the path as it is, without the route mapping, and it must start with a slash because it is
// joined straight to the host and port in the returned address.
QString ShareFixture::serve(const QString &path, const QByteArray &body, int status)
{
    ScriptedReply scripted;
    scripted.status = status;
    scripted.body = body;
    server->script("GET", path.toUtf8(), scripted);
    return QStringLiteral("https://") + server->hostPort() + path;
}

// Counts requests to all routes since the server started, so a test that has already caused 3 and
// expects one more passes 4.
bool ShareFixture::waitForRequests(int count, int milliseconds)
{
    return QTest::qWaitFor([&] { return server->requests().size() >= count; }, milliseconds);
}

bool ShareFixture::waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

QList<RecordedRequest> ShareFixture::requestsTo(const QString &route) const
{
    QList<RecordedRequest> out;
    const QByteArray path = pathOf(route).toUtf8();
    for (const RecordedRequest &request : server->requests()) {
        if (request.path == path)
            out << request;
    }
    return out;
}

// The reply is scripted before the refresh that asks for it. The list must not be empty, since the
// wait also needs at least one row in the user tree and would otherwise time out.
void ShareFixture::listUserAlbums(const QJsonArray &albums)
{
    scriptJson(QStringLiteral("api/getUserAlbums"), {{QStringLiteral("albums"), albums}});
    // Earlier listings stay in the server's record, so the wait looks for growth: with 1 request
    // already recorded, it needs a second.
    const qsizetype before = requestsTo(QStringLiteral("api/getUserAlbums")).size();
    view->refreshAlbums();
    ASSERT_TRUE(waitUntil([&] {
        return requestsTo(QStringLiteral("api/getUserAlbums")).size() > before && view->mUserAblumTree()->rowCount() > 0;
    }));
}

// Access and item count are fixed, so the count says 1 whatever files a test puts in the album.
QJsonObject albumRecord(const QString &id, const QString &name, const QString &owner, const QString &type)
{
    return {{QStringLiteral("id"), id},         {QStringLiteral("name"), name},       {QStringLiteral("owner"), owner},
            {QStringLiteral("type"), type},     {QStringLiteral("access"), QStringLiteral("1")},
            {QStringLiteral("itemcount"), 1}};
}

QJsonObject fileRecord(const QString &id, const QString &name, const QString &guid, const QString &urlfull,
                       const QString &mimetype)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("guid"), guid},
            {QStringLiteral("urlfull"), urlfull},
            {QStringLiteral("mimetype"), mimetype},
            {QStringLiteral("lastupdateddate"), QStringLiteral("2026-12-01 10:00:00")}};
}

} // namespace qz::test
