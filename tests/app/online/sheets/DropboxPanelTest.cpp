// The Dropbox synchronisation panel against the loopback server standing in for the API, content
// and web hosts: the save deferred by a login, the load with its merge alert, the share link, the
// listing failures, and transfers that cannot complete.

#include "tests/app/online/DropboxTestSupport.h"

#include "app/online/DBRestClient.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/dbSettingsViewController.h"
#include "app/desktop/URLHandlerCommand.h"
#include "app/shell/URLTextField.h"
#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/SettingsSyncPaths.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

// Drives the Dropbox settings panel through login, save, load, sharing and listing, with each
// server answer scripted beforehand. The fixture links a session to the panel, and a test either
// walks through the login or sets the access token directly to skip it. Work then runs through the
// event loop, so tests wait for a status text or a recorded request before they check anything.
// The transfer cases at the end lower the reply cap shared by the process and must put it back.
const QByteArray kCopyDownload = "/1/files/dropbox/Apps/Quazel/com.corvanta.quazelpro.plist";
const QByteArray kCopyUpload = "/1/files_put/dropbox/Apps/Quazel/com.corvanta.quazelpro.plist";

ScriptedReply reply(int status, const QByteArray &body)
{
    ScriptedReply scripted;
    scripted.status = status;
    scripted.body = body;
    return scripted;
}

// The ID follows from the name, "A" giving "A-id", so two watermarks made with the same name are
// equal throughout.
QVariantMap watermark(const QString &name)
{
    return {{QStringLiteral("Name"), name},
            {QStringLiteral("ID"), QString(name + QStringLiteral("-id"))},
            {QStringLiteral("WatermarkItems"), QVariant(QVariantList())}};
}

} // namespace

class DropboxPanelTest : public DropboxTest
{
protected:
    void SetUp() override
    {
        DropboxTest::SetUp();
        QuazelGBSettings::sharedInstance()->loadPrefs();
        // The login takes two steps: a request token T with secret TS, then the access token A
        // with secret AS. Uploads are later checked against the signature made with AS.
        server->script("POST", "/1/oauth/request_token", reply(200, "oauth_token=T&oauth_token_secret=TS"));
        server->script("POST", "/1/oauth/access_token", reply(200, "oauth_token=A&oauth_token_secret=AS&uid=1"));
        server->script("GET", "/1/metadata/dropbox/Apps/Quazel",
                       reply(200, R"({"hash":"h1","path":"/Apps/Quazel","contents":[{"path":"/Apps/Quazel/Watermarks"}]})"));
        // Answers as if the folders were there already, a refusal the panel is expected to pass
        // over in silence.
        server->script("POST", "/1/fileops/create_folder", reply(403, R"({"error":"a folder already exists"})"));
        server->script("PUT", kCopyUpload, reply(200, R"({"path":"/Apps/Quazel/com.corvanta.quazelpro.plist"})"));
        // Records the address instead of starting a real browser, and returns true as a successful
        // opening would.
        DBSession::setBrowserOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        session = std::make_unique<DBSession>(kDropboxConsumerKey, kDropboxConsumerSecret);
        panel = std::make_unique<dbSettingsViewController>();
        // The panel gets a plain pointer while the fixture keeps ownership, so the session has to
        // outlive the panel.
        panel->setSession(session.get());
    }

    void TearDown() override
    {
        // The panel goes before the session it points to, and both go before the base fixture is
        // taken down.
        panel.reset();
        session.reset();
        DropboxTest::TearDown();
    }

    // Completes a login the panel started: the browser returns with the served token.
    bool completeLogin()
    {
        // Waits until the session has got as far as the browser step; the token notification below
        // is the answer to that step.
        if (!QTest::qWaitFor([&] { return session->isWaitingForBrowser(); }, 60000))
            return false;
        // The spy is in place before the notification is posted, because the login may complete
        // during that very call.
        QSignalSpy completed(session.get(), &DBSession::loginCompleted);
        // T is the request token served in SetUp, so the session sees its own token come back.
        NotificationCenter::defaultCenter().postObject(shell::kOauthTokenNotification, QStringLiteral("T"));
        // wait() only notices signals emitted after it starts, so one that has already arrived is
        // counted first.
        return completed.count() > 0 || completed.wait(60000);
    }

    bool waitForStatus(const QString &text)
    {
        return QTest::qWaitFor([&] { return panel->statusText() == text; }, 60000);
    }

    QList<QUrl> opened;
    std::unique_ptr<DBSession> session;
    std::unique_ptr<dbSettingsViewController> panel;
};

TEST_F(DropboxPanelTest, SaveWhileUnlinkedRunsOnceAfterTheLoginWithFreshPreferences)
{
    // Attached before the save, so that none of the folder refusals can be missed.
    QSignalSpy foldersRefused(panel->restClient(), &DBRestClient::createFolderFailed);
    panel->saveQuazelSettings();
    // The session is not linked yet, so the save can only be remembered at this point.
    EXPECT_TRUE(recorded("PUT", kCopyUpload).isEmpty());
    // A setting changed after the save was asked for, before the login completes.
    ASSERT_TRUE(QuazelGBSettings::sharedInstance()->setValue(QStringLiteral("renamePrefix"), QStringLiteral("Fresh-Prefix-42")));
    ASSERT_TRUE(completeLogin());
    ASSERT_TRUE(waitForStatus(QStringLiteral("Upload successful.")));

    const QList<RecordedRequest> uploads = recorded("PUT", kCopyUpload);
    ASSERT_EQ(uploads.size(), 1);
    // The upload must equal the preferences file as it stands now. Together with the next check
    // this shows that the copy is taken when the upload runs, not when the save was asked for.
    EXPECT_EQ(uploads[0].body, readFile(settings::quazelPrefsFilePath()));
    EXPECT_TRUE(uploads[0].body.contains("Fresh-Prefix-42"));
    EXPECT_TRUE(signatureValid(uploads[0], QStringLiteral("AS")));
    // The three folders are asked for; their 403 answers show nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded("POST", "/1/fileops/create_folder").size() == 3; }, 60000));
    // The requests having been recorded does not mean their answers were handled, so the three
    // failures are awaited as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return foldersRefused.size() == 3; }, 60000));
    // Lets calls still in the queue run, as one of them could overwrite the status with a folder
    // error.
    ASSERT_TRUE(waitForQueuedCalls());
    EXPECT_EQ(panel->statusText(), QStringLiteral("Upload successful."));
    EXPECT_FALSE(panel->working());

    // Unlinking and linking again does not save again.
    panel->dropboxLogout();
    EXPECT_EQ(panel->statusText(), QStringLiteral("Unlinked"));
    EXPECT_FALSE(session->isLinked());
    panel->dropboxLogin();
    ASSERT_TRUE(completeLogin());
    // Gives a wrongly repeated save time to reach the server.
    QTest::qWait(300);
    // The count covers the whole test, so 1 is the upload made after the first login.
    EXPECT_EQ(recorded("PUT", kCopyUpload).size(), 1);
}

TEST_F(DropboxPanelTest, LoadOffersTheDistinctSortedNamesAndAppliesTheGroupsEitherWay)
{
    // The copy mixes a known setting, a key the settings do not know, a plain preference and four
    // watermarks, of which "A" occurs twice.
    const QVariantMap copy{
        {kPrefsFolderRenaming, QVariantMap{{QStringLiteral("renamePrefix"), QStringLiteral("FromCopy")},
                                           {QStringLiteral("noSuchSettingKey"), 1}}},
        {QStringLiteral("twitterUser"), QStringLiteral("@someone")},
        {kPrefsWatermarkTemplateList, QVariantList{watermark(QStringLiteral("A")), watermark(QStringLiteral("b")),
                                                   watermark(QStringLiteral("A")), watermark(QStringLiteral("C"))}},
    };
    server->script("GET", kCopyDownload, reply(200, plist::toBinary(copy)));
    // Setting an access token links the session at once, without the browser steps.
    session->setAccessToken(QStringLiteral("A"), QStringLiteral("AS"));

    struct Case
    {
        const char *name;
        // Index into the alert's buttons: 0 is Merge, 1 is Cancel.
        int answer;
        QString status;
    };
    // The answer decides on the watermarks alone. Settings and preferences are imported in both
    // rounds, and only the merge mentions watermarks in its status.
    for (const Case &c : {Case{"cancel", 1, QStringLiteral("Settings loaded successful.")},
                          Case{"merge", 0, QStringLiteral("Settings & 4 watermarks loaded successful.")}}) {
        SCOPED_TRACE(c.name);
        // Put back to a different value each round, so that "FromCopy" below can only come from
        // this round's import.
        ASSERT_TRUE(QuazelGBSettings::sharedInstance()->setValue(QStringLiteral("renamePrefix"), QStringLiteral("Before")));
        PreferenceStore::application().remove(QStringLiteral("twitterUser"));
        ScriptedInteraction user;
        user.queueAnswers({c.answer});
        LogCapture log;
        panel->loadQuazelSettings();
        ASSERT_TRUE(waitForStatus(c.status));
        ASSERT_FALSE(user.alerts().isEmpty());
        // The four entries A, b, A, C are offered as A, C, b: the duplicate is dropped and
        // capitals sort before small letters. The merge status still counts all 4.
        EXPECT_TRUE(user.alerts().first().informativeText.endsWith(QStringLiteral("Watermarks on dropbox are: A, C, b.")));
        EXPECT_EQ(user.alerts().first().buttons, (QStringList{QStringLiteral("Merge"), QStringLiteral("Cancel")}));
        EXPECT_EQ(QuazelGBSettings::sharedInstance()->value(QStringLiteral("renamePrefix")).toString(), QStringLiteral("FromCopy"));
        EXPECT_EQ(PreferenceStore::application().value(QStringLiteral("twitterUser")).toString(), QStringLiteral("@someone"));
        // An unknown key is reported in the log and does not stop the rest of the import.
        EXPECT_TRUE(log.contains(QStringLiteral("noSuchSettingKey")));
        // The downloaded copy is removed once imported.
        EXPECT_FALSE(QFileInfo::exists(panel->downloadPath()));
    }

    // A copy that is no property list changes nothing.
    server->script("GET", kCopyDownload, reply(200, "this is not a property list"));
    ASSERT_TRUE(QuazelGBSettings::sharedInstance()->setValue(QStringLiteral("renamePrefix"), QStringLiteral("Kept")));
    // No answers are queued, as a file that cannot be read must fail before any question is asked.
    ScriptedInteraction user;
    panel->loadQuazelSettings();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->statusText().startsWith(QStringLiteral("sync missing or invalid setting file: ")); }, 60000));
    EXPECT_TRUE(user.alerts().isEmpty());
    EXPECT_EQ(QuazelGBSettings::sharedInstance()->value(QStringLiteral("renamePrefix")).toString(), QStringLiteral("Kept"));
}

TEST_F(DropboxPanelTest, ShareLinkLandsOnTheClipboardAndInTheField)
{
    server->script("POST", "/1/shares", reply(200, R"({"url":"https://db.example/sh/xyz"})"));
    session->setAccessToken(QStringLiteral("A"), QStringLiteral("AS"));
    panel->shareWatermarkFolder();
    // Set during the call itself, before the event loop has run to bring the reply.
    EXPECT_EQ(panel->statusText(), QStringLiteral("Sharing watermark folder..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->sharedURLField()->url().isEmpty(); }, 60000));
    EXPECT_EQ(recorded("POST", "/1/shares")[0].parameters().value(QStringLiteral("path")), QStringLiteral("/Apps/Quazel/Watermarks"));
    // The link is offered both as text and as a URL list, so text fields and programs that take
    // URLs can each paste it.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("https://db.example/sh/xyz"));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl(QStringLiteral("https://db.example/sh/xyz"))});
    // The visible text wraps the address in a prompt, while url() keeps the bare address.
    EXPECT_TRUE(panel->sharedURLField()->text().contains(QStringLiteral("Click to open: https://db.example/sh/xyz")));
    EXPECT_EQ(panel->sharedURLField()->url(), QUrl(QStringLiteral("https://db.example/sh/xyz")));
    EXPECT_TRUE(panel->statusText().isEmpty());
}

TEST_F(DropboxPanelTest, ListingFailuresUnlinkOrCreateTheFolders)
{
    session->setAccessToken(QStringLiteral("A"), QStringLiteral("AS"));
    // A missing folder is a normal first use: the panel creates all three folders and stays
    // linked.
    server->script("GET", "/1/metadata/dropbox/Apps/Quazel", reply(404, R"({"error":"not found"})"));
    panel->primeMetaData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded("POST", "/1/fileops/create_folder").size() == 3; }, 60000));
    QStringList created;
    for (const RecordedRequest &r : recorded("POST", "/1/fileops/create_folder"))
        created << r.parameters().value(QStringLiteral("path"));
    // Sorted because the test does not care in which order the folders are asked for.
    created.sort();
    EXPECT_EQ(created, (QStringList{QStringLiteral("/Apps/Quazel"), QStringLiteral("/Apps/Quazel/Watermarks"),
                                    QStringLiteral("/Apps/Quazel/XMP+IPTC Sets")}));
    EXPECT_TRUE(session->isLinked());

    // A 401 means that the token itself is no longer accepted, so this time the session must be
    // unlinked.
    server->script("GET", "/1/metadata/dropbox/Apps/Quazel", reply(401, R"({"error":"token disabled"})"));
    panel->primeMetaData();
    ASSERT_TRUE(waitForStatus(QStringLiteral("Access Token disabled. Repeat to Re-Authenticating")));
    EXPECT_FALSE(session->isLinked());
}

namespace {

// 8 * 1024 is the 8192 that the expected messages quote; change both together.
constexpr qint64 kPanelCap = 8 * 1024;

struct PanelTransferCase : NamedCase
{
    bool save;               // the action: save (upload) or load (download)
    ScriptedReply served;    // the download's reply
    const char *status;      // how the status line begins
    const char *reason;      // the words it must carry after the title
};

// Announces 6000 bytes and breaks off after 3000, hence "broke off after 3000 of 6000 bytes" in
// the case table.
ScriptedReply cutShort()
{
    ScriptedReply r;
    r.streamedSize = 6000;
    r.ending = ScriptedReply::Ending::Cut;
    r.endAfter = 3000;
    return r;
}

// The first body is 64 KiB against a cap of 8 KiB. The last case starts a save, so its download
// reply is only a placeholder, and the size that counts is that of the preferences.
const PanelTransferCase kPanelTransfers[] = {
    {{"DownloadPastTheCap"}, false, reply(200, QByteArray(64 * 1024, 'x')), "Downloading File Failed : ",
     "larger than 8192 bytes"},
    {{"DownloadCutShort"}, false, cutShort(), "Downloading File Failed : ", "broke off after 3000 of 6000 bytes"},
    {{"UploadPastTheDownloadCap"}, true, ScriptedReply(), "uploading File Failed : ", "larger than 8192 bytes"},
};

class DropboxPanelTransfers : public DropboxPanelTest, public ::testing::WithParamInterface<PanelTransferCase>
{
protected:
    // The cap and the padding preference live in objects shared by the process, so leaving them
    // set would spoil the tests that follow.
    void TearDown() override
    {
        OnlineNetwork::instance().restoreDefaultLimits();
        PreferenceStore::application().remove(QStringLiteral("paddingForTheCap"));
        DropboxPanelTest::TearDown();
    }
};

} // namespace

TEST_P(DropboxPanelTransfers, AFailedTransferSaysWhyAndImportsNothing)
{
    const PanelTransferCase &c = GetParam();
    server->script("GET", kCopyDownload, c.served);
    session->setAccessToken(QStringLiteral("A"), QStringLiteral("AS"));
    OnlineNetwork::instance().setReplyCap(kPanelCap);
    // Preferences well past the cap, so that their copy could not be downloaded again.
    PreferenceStore::application().setValue(QStringLiteral("paddingForTheCap"), QString(16 * 1024, u'p'));
    ASSERT_TRUE(QuazelGBSettings::sharedInstance()->setValue(QStringLiteral("renamePrefix"), QStringLiteral("Kept")));

    ScriptedInteraction user;
    if (c.save)
        panel->saveQuazelSettings();
    else
        panel->loadQuazelSettings();
    // Only the title is awaited here, and the reason is checked separately, so a wrong reason
    // shows the full status text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->statusText().startsWith(QString::fromUtf8(c.status)); }, 60000))
        << panel->statusText().toStdString();
    EXPECT_TRUE(panel->statusText().contains(QString::fromUtf8(c.reason))) << panel->statusText().toStdString();
    if (!qEnvironmentVariableIsEmpty("QZ_SCREENSHOT_DIR")) {
        panel->resize(720, 420);
        panel->show();
        QTest::qWait(300);
        panel->grab().save(qEnvironmentVariable("QZ_SCREENSHOT_DIR") + QStringLiteral("/dropbox-%1.png").arg(QString::fromUtf8(c.name)));
    }
    // No alert means that the import was not even offered.
    EXPECT_TRUE(user.alerts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(panel->downloadPath()));
    // Holds for the save too: a copy too large to be downloaded again is refused before any PUT
    // goes out.
    EXPECT_TRUE(recorded("PUT", kCopyUpload).isEmpty());
    // The value set before the transfer is still there, so nothing from a broken download reached
    // the settings.
    EXPECT_EQ(QuazelGBSettings::sharedInstance()->value(QStringLiteral("renamePrefix")).toString(), QStringLiteral("Kept"));
}

INSTANTIATE_TEST_SUITE_P(Transfers, DropboxPanelTransfers, ::testing::ValuesIn(kPanelTransfers),
                         [](const auto &info) { return std::string(info.param.name); });
