/*
 * Sets up the Dropbox, Box and notarisation clients against one loopback server and offers their
 * calls as a table with a common outcome. The clients report their ends differently, by signals,
 * by a delegate or by a notification, so one helper per style starts the call, runs the event loop
 * until the end or the time limit, and translates the report into a CallOutcome. The entries work
 * on the fixture's own clients, so what one call leaves behind is there for the next.
 */
#include "tests/app/online/OnlineClients.h"

#include "app/online/OnlineNetwork.h"
#include "app/online/OVKUserSession.h"
#include "tests/support/ScriptedInteraction.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace qz::test {

using namespace qz::online;

void OnlineClients::SetUp()
{
    DropboxTest::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so without this check the
    // lines below would go on and use a server that may not exist.
    if (HasFatalFailure())
        return;
    pointBoxAt(server->hostPort(), QStringLiteral("cid"), QStringLiteral("csecret"));
    box = std::make_unique<QZLKBoxSession>();
    boxDelegate = std::make_shared<BoxDelegateRecord>();
    box->setDelegate(boxDelegate);
    dropbox = linkedSession();
    // The REST client gets a plain pointer to the session, which therefore has to outlive it;
    // TearDown resets them in that order.
    rest = std::make_unique<DBRestClient>(dropbox.get());
    files = std::make_unique<OVKQuoveraFiles>();
}

void OnlineClients::TearDown()
{
    // Limits, shared session and browser opener are process-wide and would leak into the next
    // test. The shared session is cleared before box is destroyed, so that it cannot be left
    // pointing at a dead object.
    OnlineNetwork::instance().restoreDefaultLimits();
    QZLKBoxSession::setSharedSession(nullptr);
    QZLKBoxSession::setBrowserOpener({});
    files.reset();
    rest.reset();
    box.reset();
    dropbox.reset();
    DropboxTest::TearDown();
}

// GoogleTest finds this by its name and signature and shows the call's name in messages instead of
// the struct's raw bytes.
void PrintTo(const ClientCall &call, std::ostream *os)
{
    *os << call.name;
}

namespace {

// Both spies are connected before start() runs, so a signal sent from within the call is not
// missed. The failure signal must carry a DBError as its first argument. If neither signal comes
// within waitMs, ended stays false and the failure text stays empty.
template<typename Failed, typename Succeeded>
CallOutcome dropboxCall(DBRestClient *rest, Failed failedSignal, Succeeded succeededSignal, int waitMs,
                        const std::function<void()> &start)
{
    QSignalSpy failed(rest, failedSignal);
    QSignalSpy succeeded(rest, succeededSignal);
    start();
    CallOutcome outcome;
    outcome.ended = QTest::qWaitFor([&] { return !failed.isEmpty() || !succeeded.isEmpty(); }, waitMs);
    if (!failed.isEmpty())
        outcome.failure = failed.first().first().value<DBError>().description;
    outcome.leftData = !succeeded.isEmpty();
    return outcome;
}

// The end is seen by the session no longer being busy, not by an event. Events of earlier calls
// are cleared first, since they would count as this one's; the delegate's error is not cleared, so
// it is read only when "errors" was recorded.
CallOutcome boxCall(OnlineClients &t, int waitMs, const std::function<void()> &start)
{
    t.boxDelegate->events.clear();
    start();
    CallOutcome outcome;
    outcome.ended = QTest::qWaitFor([&] { return !t.box->isBusy(); }, waitMs);
    if (t.boxDelegate->events.contains(QStringLiteral("errors")))
        outcome.failure = t.boxDelegate->error.text;
    outcome.leftData = t.boxDelegate->events.contains(QStringLiteral("data"))
                       || t.boxDelegate->events.contains(QStringLiteral("results"));
    return outcome;
}

// The notification says only that the call ended, for success and failure alike; which of the two
// it was is read from the client afterwards. Raw bytes and a parsed reply both count as data.
CallOutcome notarisationCall(OnlineClients &t, int waitMs, const std::function<void()> &start)
{
    NotificationRecorder replies(QStringLiteral("QuoveraFileNotification"));
    start();
    CallOutcome outcome;
    outcome.ended = replies.waitFor(1, waitMs);
    if (t.files->error())
        outcome.failure = t.files->error()->description;
    outcome.leftData = t.files->rawData().has_value() || !t.files->rawResponseJSON().isUndefined();
    return outcome;
}

} // namespace

const std::vector<ClientCall> &everyClientCall()
{
    // Built on the first call and kept for the rest of the process, so the returned reference
    // stays valid. The path is what the server is asked for, not what the client is given:
    // "/Apps/Quazel/big.qzk4" is requested as "/1/files/dropbox/Apps/Quazel/big.qzk4".
    static const std::vector<ClientCall> calls = {
        {"DropboxFile", "GET", "/1/files/dropbox/Apps/Quazel/big.qzk4", true,
         [](OnlineClients &t, int waitMs) {
             const QString target = t.folder.filePath(QStringLiteral("big.qzk4"));
             CallOutcome outcome = dropboxCall(t.rest.get(), &DBRestClient::loadFileFailed, &DBRestClient::loadedFile, waitMs,
                                               [&] { t.rest->loadFile(QStringLiteral("/Apps/Quazel/big.qzk4"), target); });
             // A file at the target counts as left data even when the download reported a failure.
             outcome.leftData = outcome.leftData || QFile::exists(target);
             return outcome;
         }},
        {"DropboxListing", "GET", "/1/metadata/dropbox/Apps/Quazel", false,
         [](OnlineClients &t, int waitMs) {
             return dropboxCall(t.rest.get(), &DBRestClient::loadMetadataFailed, &DBRestClient::loadedMetadata, waitMs,
                                [&] { t.rest->loadMetadata(QStringLiteral("/Apps/Quazel"), QString()); });
         }},
        {"BoxFileContent", "GET", "/api/2.0/files/12/content", true,
         [](OnlineClients &t, int waitMs) { return boxCall(t, waitMs, [&] { t.box->downloadFile(12); }); }},
        {"BoxFileInformation", "GET", "/api/2.0/files/13", false,
         [](OnlineClients &t, int waitMs) { return boxCall(t, waitMs, [&] { t.box->getFileInfo(13); }); }},
        {"NotarisationDownload", "GET", "/files/logo.qzk4", true,
         [](OnlineClients &t, int waitMs) {
             const QString address = QStringLiteral("https://%1/files/logo.qzk4").arg(t.hostPort());
             return notarisationCall(t, waitMs, [&] { static_cast<void>(t.files->downloadURL(address)); });
         }},
        {"NotarisationListing", "GET", "/qv/quovera/API/getAllFilesInAlbum", false,
         [](OnlineClients &t, int waitMs) {
             // A local is enough here, because notarisationCall returns only after the wait has
             // ended.
             OVKUserSession session;
             session.setAccess_token(QStringLiteral("tk"));
             return notarisationCall(t, waitMs, [&] { static_cast<void>(t.files->getAllFilesInAlbum(QStringLiteral("a1"), &session)); });
         }},
        // Last: a failed login leg unlinks the session.
        {"DropboxLoginLeg", "POST", "/1/oauth/request_token", false,
         [](OnlineClients &t, int waitMs) {
             ScriptedInteraction user;
             bool opened = false;
             // An opened browser means that the request token arrived, so it marks this leg's
             // success. The assignment also yields the true that the opener returns.
             DBSession::setBrowserOpener([&](const QUrl &) { return opened = true; });
             QSignalSpy failed(t.dropbox.get(), &DBSession::loginLegFailed);
             t.dropbox->getRequestToken(nullptr);
             CallOutcome outcome;
             outcome.ended = QTest::qWaitFor([&] { return !failed.isEmpty() || opened; }, waitMs);
             // The login's failure reaches the user as an alert.
             if (!user.alerts().isEmpty())
                 outcome.failure = user.alerts().last().informativeText;
             outcome.leftData = opened;
             // The opener refers to the local "opened" and must be gone before this function
             // returns.
             DBSession::setBrowserOpener({});
             return outcome;
         }},
    };
    return calls;
}

} // namespace qz::test
