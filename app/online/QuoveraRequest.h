#pragma once

// One request of the notarisation service as it goes on the wire: the address is "https://", the
// service host, a path prefix and the route name; a GET carries the parameters as its query (no
// "?" without parameters), a POST as a form body with "Content-Transfer-Encoding: 8bit", the form
// type and the body's exact length. Every request asks for gzip; the session routines marked
// no-cache also carry the no-cache header set and bypass every cache.
//
// Pairs are "key=value" joined by "&" in the order given; keys and values are percent-encoded from
// their UTF-8 bytes, every byte but A-Z, a-z, 0-9 and "-._~" as "%" and two uppercase hex digits
// (a space is "%20", never "+").

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace qz::online {

// The parameter set of a routine, in the order it is written. A null value marks a listed
// parameter whose source is absent; such a set is never sent.
using QuoveraParameters = QList<std::pair<QString, QString>>;

struct QuoveraRequest
{
    QByteArray method;                                   // "GET" or "POST"
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;    // in the order set
    QByteArray body;
    bool noCache = false;                                // ignore every local and intermediate copy
    bool transfer = false;                               // a file's transfer: the longer deadline

    QByteArray header(const QByteArray &name) const;
};

// The path prefixes of the service.
namespace quoveraPath {
inline const QString api = QStringLiteral("/qv/quovera/API/");
inline const QString registration = QStringLiteral("/qv/register/register/");
inline const QString token = QStringLiteral("/oauthapi/oauthapi/");
inline const QString accountRegister = QStringLiteral("/QuoveraRegisterUser/register/");
inline const QString accountRegisterApi = QStringLiteral("/QuoveraRegisterUser/register/RegisterUserAPI/");
inline const QString accountUpdate = QStringLiteral("/QuoveraRegisterUser/update/update/");
} // namespace quoveraPath

// The pairs encoded as described above.
QByteArray encodeQuoveraPairs(const QuoveraParameters &parameters);

// "https://" + the service host (QuoveraSettings) + prefix + route.
QUrl quoveraAddress(const QString &prefix, const QString &route, const QByteArray &encodedQuery = QByteArray());

QuoveraRequest quoveraGet(const QString &prefix, const QString &route, const QuoveraParameters &parameters,
                          bool noCache = false);
QuoveraRequest quoveraPost(const QString &prefix, const QString &route, const QuoveraParameters &parameters,
                           bool noCache = false);
// A plain GET of an address (raw downloads).
QuoveraRequest quoveraGetAddress(const QUrl &url);

// The classic description of a byte buffer that the service's group posts expect for a file:
// "<", lowercase hexadecimal in groups of four bytes separated by blanks, ">" ("<48656c6c 6f>").
QString byteBufferDescription(const QByteArray &bytes);

} // namespace qz::online
