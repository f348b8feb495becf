#pragma once

// An outside judge of OAuth 1.0 signatures: Python's oauthlib (Debian python3-oauthlib) collects
// the parameters of the request as a server would (Authorization header, query, form body),
// recomputes the HMAC-SHA1 signature with the given secrets and compares it with the one sent.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>

namespace qz::test {

struct OAuthlibVerdict
{
    bool valid = false;
    QMap<QString, QString> oauthParameters;   // the OAuth parameters oauthlib read from the header
};

// Fails the test (naming the package) when the system python3 or its oauthlib is missing.
OAuthlibVerdict oauthlibVerify(const QByteArray &method, const QString &uri, const QByteArray &authorization,
                               const QByteArray &formBody, const QString &consumerSecret,
                               const QString &tokenSecret = QString());

} // namespace qz::test
