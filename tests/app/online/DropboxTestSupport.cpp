/*
 * Directs the Dropbox settings at the loopback server and removes the stored session credentials
 * both before and after a test, so that no link carries over. In between, a test makes its calls
 * through linkedSession, picks out what the server received with recorded, and hands such a
 * request to signatureValid. The settings and the keychain entry are shared state outside the
 * fixture object.
 */
#include "tests/app/online/DropboxTestSupport.h"

#include "tests/app/online/OAuthlibJudge.h"

#include "app/online/DropboxSettings.h"
#include "platform/keychain/Keychain.h"
#include "platform/plist/PreferenceStore.h"

namespace qz::test {

void DropboxTest::SetUp()
{
    // The base set-up comes first because the lines below already ask the server for its host and
    // port.
    OnlineTest::SetUp();
    PreferenceStore &store = PreferenceStore::application();
    for (const QString &key : {online::DropboxSettings::apiHostKey(), online::DropboxSettings::contentHostKey(),
                               online::DropboxSettings::webHostKey()})
        store.setValue(key, server->hostPort());
    // The status is dropped, as having no entry to delete is a normal start.
    static_cast<void>(deletePasswordForServiceAccount(online::DBSession::credentialsService(),
                                                      online::DBSession::credentialsAccount()));
}

void DropboxTest::TearDown()
{
    // The empty opener replaces one a test may have installed, which could refer to objects that
    // end with the test.
    online::DBSession::setBrowserOpener({});
    static_cast<void>(deletePasswordForServiceAccount(online::DBSession::credentialsService(),
                                                      online::DBSession::credentialsAccount()));
    OnlineTest::TearDown();
}

std::unique_ptr<online::DBSession> DropboxTest::linkedSession(const QString &token, const QString &secret)
{
    auto session = std::make_unique<online::DBSession>(kDropboxConsumerKey, kDropboxConsumerSecret);
    session->setAccessToken(token, secret, QStringLiteral("77"));
    return session;
}

bool DropboxTest::signatureValid(const RecordedRequest &request, const QString &tokenSecret,
                                 QMap<QString, QString> *oauth) const
{
    QString uri = QStringLiteral("https://") + server->hostPort() + QString::fromLatin1(request.path);
    // OAuth signs the address, so it is rebuilt as it was requested.
    if (request.hasQuestionMark)
        uri += QLatin1Char('?') + QString::fromLatin1(request.query);
    // OAuth 1 signs body parameters for form posts; other bodies are withheld from the check.
    const bool form = request.header("content-type").startsWith("application/x-www-form-urlencoded");
    const OAuthlibVerdict verdict = oauthlibVerify(request.method, uri, request.header("authorization"),
                                                   form ? request.body : QByteArray(), kDropboxConsumerSecret,
                                                   tokenSecret);
    if (oauth)
        *oauth = verdict.oauthParameters;
    return verdict.valid;
}

QList<RecordedRequest> DropboxTest::recorded(const QByteArray &method, const QByteArray &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server->requests()) {
        if (request.method == method && request.path == path)
            found.append(request);
    }
    return found;
}

} // namespace qz::test
