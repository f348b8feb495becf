#pragma once

// The Dropbox tests' fixture: the loopback server stands in for the API, content and web hosts
// (top-level settings), and a session of the online services is made with a test consumer key
// and secret. signatureValid asks oauthlib to check a recorded request.

#include "tests/app/online/OnlineTestSupport.h"

#include "app/online/DBSession.h"

#include <memory>

namespace qz::test {

inline const QString kDropboxConsumerKey = QStringLiteral("abcde12345fghij");
inline const QString kDropboxConsumerSecret = QStringLiteral("zyxwv98765utsrq");

class DropboxTest : public OnlineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A session linked with the token and secret given (saved through the keychain functions).
    std::unique_ptr<online::DBSession> linkedSession(const QString &token = QStringLiteral("acc-token"),
                                                     const QString &secret = QStringLiteral("acc-secret"));
    // Whether oauthlib accepts the recorded request's signature with these secrets.
    bool signatureValid(const RecordedRequest &request, const QString &tokenSecret,
                        QMap<QString, QString> *oauth = nullptr) const;
    // The recorded requests with this method and path.
    QList<RecordedRequest> recorded(const QByteArray &method, const QByteArray &path) const;
};

} // namespace qz::test
