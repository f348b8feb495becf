/*
 * Builds request values for the service without sending them. Parameters are percent-encoded into
 * one string, which a GET carries in its address and a POST in its body, and the common headers
 * are added last. A complete address can also be requested as it stands.
 */
#include "app/online/QuoveraRequest.h"

#include "app/online/QuoveraSettings.h"

namespace qz::online {

// Names compare without regard to case; with duplicates the first in the list wins, and an absent
// header gives an empty value.
QByteArray QuoveraRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

QByteArray encodeQuoveraPairs(const QuoveraParameters &parameters)
{
    QByteArray out;
    for (const auto &[key, value] : parameters) {
        // Even a pair with empty key and value leaves "=", so a non-empty buffer reliably means
        // that a pair came before. The pair "a b", "c&d" becomes "a%20b=c%26d".
        if (!out.isEmpty())
            out += '&';
        // toPercentEncoding leaves exactly the unreserved set (ALPHA, DIGIT, "-._~") as it is.
        out += QUrl::toPercentEncoding(key);
        out += '=';
        out += QUrl::toPercentEncoding(value);
    }
    return out;
}

QUrl quoveraAddress(const QString &prefix, const QString &route, const QByteArray &encodedQuery)
{
    // Slashes in the prefix stay as path separators, but one inside the route becomes %2F, so the
    // route remains a single path segment.
    QByteArray address = "https://" + QuoveraSettings::serviceHost().toUtf8() + QUrl::toPercentEncoding(prefix, "/")
                         + QUrl::toPercentEncoding(route);
    if (!encodedQuery.isEmpty())
        address += '?' + encodedQuery;
    // The parts are already encoded. Strict mode gives an invalid URL for malformed input instead
    // of repairing it.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

namespace {

// The flag and the three headers are set together, so a request marked noCache also says so on the
// wire.
void addCommonHeaders(QuoveraRequest &request, bool noCache)
{
    request.headers.emplaceBack("Accept-Encoding", "gzip");
    if (noCache) {
        request.noCache = true;
        request.headers.emplaceBack("Pragma", "no-cache");
        request.headers.emplaceBack("Cache-Control", "no-cache, must-revalidate");
        request.headers.emplaceBack("Expires", "Sat, 26 Jul 1997 05:00:00 GMT");
    }
}

} // namespace

QuoveraRequest quoveraGet(const QString &prefix, const QString &route, const QuoveraParameters &parameters,
                          bool noCache)
{
    QuoveraRequest request;
    request.method = "GET";
    request.url = quoveraAddress(prefix, route, encodeQuoveraPairs(parameters));
    addCommonHeaders(request, noCache);
    return request;
}

QuoveraRequest quoveraPost(const QString &prefix, const QString &route, const QuoveraParameters &parameters,
                           bool noCache)
{
    QuoveraRequest request;
    request.method = "POST";
    request.url = quoveraAddress(prefix, route);
    request.body = encodeQuoveraPairs(parameters);
    request.headers.emplaceBack("Content-Transfer-Encoding", "8bit");
    request.headers.emplaceBack("Content-Type", "application/x-www-form-urlencoded");
    // Needs the finished body: the length counts the encoded bytes, not the characters of the
    // parameters.
    request.headers.emplaceBack("Content-Length", QByteArray::number(request.body.size()));
    addCommonHeaders(request, noCache);
    return request;
}

// Takes the address unchanged, with no prefix, route or parameter encoding, and never asks for the
// cache to be bypassed.
QuoveraRequest quoveraGetAddress(const QUrl &url)
{
    QuoveraRequest request;
    request.method = "GET";
    request.url = url;
    addCommonHeaders(request, false);
    return request;
}

QString byteBufferDescription(const QByteArray &bytes)
{
    QString out = QStringLiteral("<");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A blank precedes every fifth byte: 01 02 03 04 05 prints as "<01020304 05>", and an
        // empty buffer as "<>".
        if (i > 0 && i % 4 == 0)
            out += QLatin1Char(' ');
        // Without the cast, a byte from 0x80 up would be a negative number where char is signed
        // and would not print as two digits.
        out += QString::number(static_cast<uchar>(bytes.at(i)), 16).rightJustified(2, QLatin1Char('0'));
    }
    out += QLatin1Char('>');
    return out;
}

} // namespace qz::online
