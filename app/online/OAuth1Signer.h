#pragma once

// Signs requests the OAuth 1.0 way (RFC 5849) with HMAC-SHA1: the signature base string of the
// method, the base address and the normalised parameters (the OAuth parameters, the query and a
// form body), keyed with the consumer secret and the token secret, and the OAuth parameters sent
// in the Authorization header.
//
//   OAuth1Credentials credentials{consumerKey, consumerSecret};
//   credentials.token = requestToken;
//   request.headers.append({"Authorization", OAuth1Signer::authorizationHeader("POST", url, form, credentials)});
//
// Secrets go only into the signing key; nothing here logs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace qz::online {

using OAuth1Parameters = QList<std::pair<QString, QString>>;

struct OAuth1Token
{
    QString key;
    QString secret;
    QString verifier;   // sent as "oauth_verifier" when not empty

    bool isValid() const { return !key.isEmpty(); }
};

struct OAuth1Credentials
{
    QString consumerKey;
    QString consumerSecret;
    OAuth1Token token;     // none for the request-token leg
    QString callback;      // "oauth_callback" when not empty
};

class OAuth1Signer
{
public:
    OAuth1Signer() = delete;

    // RFC 3986 encoding of the UTF-8 bytes: all but A-Z, a-z, 0-9 and "-._~" as "%XX".
    static QByteArray percentEncode(const QString &text);

    // The OAuth parameters of a request (without the signature), sorted by name.
    static OAuth1Parameters protocolParameters(const OAuth1Credentials &credentials, const QString &nonce,
                                               qint64 timestamp);
    // "METHOD&base-address&parameters", each part encoded.
    static QByteArray signatureBaseString(const QByteArray &method, const QUrl &url,
                                          const OAuth1Parameters &allParameters);
    // The base64 HMAC-SHA1 signature of the base string.
    static QByteArray sign(const QByteArray &baseString, const QString &consumerSecret, const QString &tokenSecret);

    // The value of the Authorization header: "OAuth " and the OAuth parameters with the
    // signature, each name="encoded value", joined by ", ". The form parameters are those the
    // body carries (application/x-www-form-urlencoded); the query is taken from the address.
    static QByteArray authorizationHeader(const QByteArray &method, const QUrl &url, const OAuth1Parameters &form,
                                          const OAuth1Credentials &credentials);
    // The same with a given nonce and timestamp (tests and known vectors).
    static QByteArray authorizationHeader(const QByteArray &method, const QUrl &url, const OAuth1Parameters &form,
                                          const OAuth1Credentials &credentials, const QString &nonce,
                                          qint64 timestamp);

    // A form body of the parameters, encoded as above and joined by "&".
    static QByteArray formBody(const OAuth1Parameters &form);
    // The pairs of a form-encoded text ("oauth_token=...&oauth_token_secret=..."), decoded.
    static OAuth1Parameters parseForm(const QByteArray &text);
    // A fresh nonce: 128 random bits as 32 hexadecimal digits.
    static QString makeNonce();
};

} // namespace qz::online
