// The library actions' Dropbox interface: made only over the registered shared session, its
// requests answered through the answers given at creation.

#include "tests/app/online/DropboxTestSupport.h"

#include "app/online/DropboxClientInterface.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

// Fixture for the client made from answer callbacks. The session, its factory and the client
// factory are set through static functions, so what one test registers would still be there for
// the next unless it is cleared.
class DropboxClientInterfaceTest : public DropboxTest
{
protected:
    void TearDown() override
    {
        // All three are cleared before the base fixture is taken down. The first test expects
        // create to give null twice, which holds only if no earlier test left a factory or session
        // behind.
        shell::DropboxSession::setSharedSession(nullptr);
        shell::DropboxSession::setFactory({});
        DropboxClientInterface::setFactory({});
        DropboxTest::TearDown();
    }
};

TEST_F(DropboxClientInterfaceTest, MadeOverTheSharedSessionAndAnsweredLater)
{
    EXPECT_EQ(DropboxClientInterface::create({}), nullptr);   // nothing registered
    registerDropboxServices();
    EXPECT_EQ(DropboxClientInterface::create({}), nullptr);   // no session yet

    // The shell makes the shared session through the registered factory.
    shell::DropboxSession::setSharedSession(shell::DropboxSession::create(kDropboxConsumerKey, kDropboxConsumerSecret));
    ASSERT_NE(DBSession::shared(), nullptr);
    // Setting the access token links the session without a browser login; the isLinked check on
    // the client below relies on it.
    DBSession::shared()->setAccessToken(QStringLiteral("acc-token"), QStringLiteral("acc-secret"));

    ScriptedReply uploaded;
    uploaded.body = R"({"path":"/Apps/Quazel/Watermarks/Logo.qzk4"})";
    server->script("PUT", "/1/files_put/dropbox/Apps/Quazel/Watermarks/Logo.qzk4", uploaded);
    ScriptedReply missing;
    missing.status = 404;
    missing.body = R"({"error":"not found"})";
    server->script("POST", "/1/fileops/delete", missing);

    QStringList events;
    DropboxClientInterface::Answers answers;
    answers.uploaded = [&](const QString &destination, const QString &) { events << QStringLiteral("uploaded ") + destination; };
    // Only the two answers this test expects are given. The 404 with its JSON error becomes
    // "delete failed 404 not found": the code is the HTTP status and the text comes from userInfo.
    answers.deleteFailed = [&](const DropboxClientInterface::Failure &f) {
        events << QStringLiteral("delete failed %1 %2").arg(f.code).arg(f.userInfo.value(QStringLiteral("error")).toString());
    };
    QObject owner;
    const auto client = DropboxClientInterface::create(answers, &owner);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->isLinked());

    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Logo.qzk4"));
    ASSERT_TRUE(writeFile(source, "<plist/>"));
    client->uploadFile(QStringLiteral("Logo.qzk4"), QStringLiteral("/Apps/Quazel/Watermarks"), source);
    client->deletePath(QStringLiteral("/Apps/Quazel/Watermarks/Gone.qzk4"));
    EXPECT_TRUE(events.isEmpty());   // answers come later, never inside the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, 10000));
    // The two requests run independently, so either answer may come first; sorting puts "delete"
    // before "uploaded" whatever the order.
    events.sort();
    EXPECT_EQ(events, (QStringList{QStringLiteral("delete failed 404 not found"),
                                   QStringLiteral("uploaded /Apps/Quazel/Watermarks/Logo.qzk4")}));
    client->unlink();
    EXPECT_FALSE(client->isLinked());
}
