/*
 * Builds the Authorization header for one request from its method, address, form pairs and
 * credentials. authorizationHeader collects the OAuth parameters, adds those of the query and the
 * form, and passes them through signatureBaseString and sign; the signature then joins the OAuth
 * parameters in the header. The form pairs are signed but not written there, so the body sent has
 * to carry the same pairs, which formBody encodes in the same way. The class holds no state
 * between calls.
 */
#include "app/online/OAuth1Signer.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>

namespace qz::online {

namespace {

// The base address: lower-case scheme and host, the port only when it is not the scheme's own,
// the path; no query or fragment.
QByteArray baseAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QString base = scheme + QStringLiteral("://") + url.host().toLower();
    const int port = url.port();
    // QUrl::port() gives -1 when the address names none. Port 443 is dropped for https but kept
    // for http, and 8443 is kept for both.
    const bool defaultPort = port < 0 || (scheme == QLatin1String("https") && port == 443)
                             || (scheme == QLatin1String("http") && port == 80);
    if (!defaultPort)
        base += QLatin1Char(':') + QString::number(port);
    // The path stays escaped here and is escaped once more in the base string, where a "%20"
    // therefore appears as "%2520".
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    return (base + path).toUtf8();
}

OAuth1Parameters queryParameters(const QUrl &url)
{
    return OAuth1Signer::parseForm(url.query(QUrl::FullyEncoded).toUtf8());
}

} // namespace

QByteArray OAuth1Signer::percentEncode(const QString &text)
{
    // QByteArray's default leaves exactly the unreserved characters alone, with upper-case digits.
    return text.toUtf8().toPercentEncoding();
}

OAuth1Parameters OAuth1Signer::protocolParameters(const OAuth1Credentials &credentials, const QString &nonce,
                                                  qint64 timestamp)
{
    OAuth1Parameters parameters{
        {QStringLiteral("oauth_consumer_key"), credentials.consumerKey},
        {QStringLiteral("oauth_nonce"), nonce},
        {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
        {QStringLiteral("oauth_timestamp"), QString::number(timestamp)},
        {QStringLiteral("oauth_version"), QStringLiteral("1.0")},
    };
    // Optional parameters are left out altogether when empty, so they enter neither the signature
    // nor the header.
    if (!credentials.callback.isEmpty())
        parameters.append({QStringLiteral("oauth_callback"), credentials.callback});
    if (credentials.token.isValid())
        parameters.append({QStringLiteral("oauth_token"), credentials.token.key});
    if (!credentials.token.verifier.isEmpty())
        parameters.append({QStringLiteral("oauth_verifier"), credentials.token.verifier});
    std::sort(parameters.begin(), parameters.end());
    return parameters;
}

QByteArray OAuth1Signer::signatureBaseString(const QByteArray &method, const QUrl &url,
                                             const OAuth1Parameters &allParameters)
{
    QList<std::pair<QByteArray, QByteArray>> encoded;
    encoded.reserve(allParameters.size());
    for (const auto &[name, value] : allParameters)
        encoded.append({percentEncode(name), percentEncode(value)});
    // Sorting has to follow the encoded bytes, with the value deciding between equal names. The
    // plain text can sort differently: "é" comes after "z", but "%C3%A9" comes before it.
    std::sort(encoded.begin(), encoded.end());
    QByteArray normalised;
    for (const auto &[name, value] : encoded) {
        if (!normalised.isEmpty())
            normalised += '&';
        normalised += name + '=' + value;
    }
    // The joined pairs are encoded a second time as a whole, so that only the two separating "&"
    // stay bare: a=1 and b=2 end up as "a%3D1%26b%3D2".
    return method.toUpper() + '&' + QByteArray(baseAddress(url)).toPercentEncoding() + '&'
           + normalised.toPercentEncoding();
}

QByteArray OAuth1Signer::sign(const QByteArray &baseString, const QString &consumerSecret, const QString &tokenSecret)
{
    // The "&" stays even without a token secret: the key for the consumer secret "abc" alone is
    // "abc&".
    const QByteArray key = percentEncode(consumerSecret) + '&' + percentEncode(tokenSecret);
    return QMessageAuthenticationCode::hash(baseString, key, QCryptographicHash::Sha1).toBase64();
}

QByteArray OAuth1Signer::authorizationHeader(const QByteArray &method, const QUrl &url, const OAuth1Parameters &form,
                                             const OAuth1Credentials &credentials)
{
    // Each call draws a new nonce and the current time, so a header is meant for one request and a
    // repeat needs a new one.
    return authorizationHeader(method, url, form, credentials, makeNonce(), QDateTime::currentSecsSinceEpoch());
}

QByteArray OAuth1Signer::authorizationHeader(const QByteArray &method, const QUrl &url, const OAuth1Parameters &form,
                                             const OAuth1Credentials &credentials, const QString &nonce,
                                             qint64 timestamp)
{
    const OAuth1Parameters oauth = protocolParameters(credentials, nonce, timestamp);
    const OAuth1Parameters all = oauth + queryParameters(url) + form;
    const QByteArray signature = sign(signatureBaseString(method, url, all), credentials.consumerSecret,
                                      credentials.token.secret);
    QByteArray header = "OAuth ";
    bool first = true;
    const auto append = [&](const QString &name, const QByteArray &encodedValue) {
        if (!first)
            header += ", ";
        first = false;
        header += percentEncode(name) + "=\"" + encodedValue + '"';
    };
    for (const auto &[name, value] : oauth)
        append(name, percentEncode(value));
    // The signature is added last because it cannot cover itself. Its base64 text has 28
    // characters for the 20 bytes of SHA-1 and ends in "=", written here as "%3D".
    append(QStringLiteral("oauth_signature"), QByteArray(signature).toPercentEncoding());
    return header;
}

QByteArray OAuth1Signer::formBody(const OAuth1Parameters &form)
{
    QByteArray body;
    for (const auto &[name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += percentEncode(name) + '=' + percentEncode(value);
    }
    return body;
}

OAuth1Parameters OAuth1Signer::parseForm(const QByteArray &text)
{
    OAuth1Parameters pairs;
    if (text.isEmpty())
        return pairs;
    for (const QByteArray &piece : text.split('&')) {
        if (piece.isEmpty())
            continue;
        // Only the first "=" splits, so "a=b=c" gives the value "b=c"; a piece without one is a
        // name with an empty value.
        const qsizetype equals = piece.indexOf('=');
        QByteArray name = equals < 0 ? piece : piece.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : piece.mid(equals + 1);
        // Plus signs become spaces before the percent decoding; the other way round, a literal
        // plus sent as "%2B" would turn into a space.
        name.replace('+', ' ');
        value.replace('+', ' ');
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

QString OAuth1Signer::makeNonce()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

} // namespace qz::online
