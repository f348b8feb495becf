/*
 * Carries a service call from a parameter list to a posted notification. send() refuses a list
 * with a null value, requestFor() turns the rest into a GET or POST, and dispatch() starts it.
 * When the reply finishes, readReply() reduces it to a Reply, and completeJson() or completeData()
 * stores code, error and content in the members before postReply() tells the listeners. Each
 * completion overwrites m_returnCode and m_error, so with two requests out they describe the one
 * that finished last.
 */
#include "app/online/OVKQuoveraBase.h"

#include "app/online/OVKUserSession.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraJson.h"
#include "app/online/QuoveraRedaction.h"
#include "app/online/QuoveraSettings.h"
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace qz::online {

namespace {

// Wording for log lines. Codes without a phrase of their own fall back to their hundred, so 418
// gives "Client Error". 0, which readReply() sets for a failed transfer, lies in none of the
// ranges and gives "No Status".
QString reasonPhrase(int status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 202: return QStringLiteral("Accepted");
    case 204: return QStringLiteral("No Content");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 304: return QStringLiteral("Not Modified");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 408: return QStringLiteral("Request Timeout");
    case 409: return QStringLiteral("Conflict");
    case 413: return QStringLiteral("Payload Too Large");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    default: break;
    }
    if (status >= 100 && status < 200)
        return QStringLiteral("Informational");
    if (status >= 200 && status < 300)
        return QStringLiteral("Success");
    if (status >= 300 && status < 400)
        return QStringLiteral("Redirection");
    if (status >= 400 && status < 500)
        return QStringLiteral("Client Error");
    if (status >= 500 && status < 600)
        return QStringLiteral("Server Error");
    return QStringLiteral("No Status");
}

// The line break stands in front of each header, so the result can follow a label directly and an
// empty list adds nothing.
QString headerLines(const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QString out;
    for (const auto &[name, value] : headers)
        out += QStringLiteral("\n\t") + QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(value);
    return out;
}

} // namespace

OVKQuoveraBase::OVKQuoveraBase(QObject *parent)
    : QObject(parent)
{
}

OVKQuoveraBase::~OVKQuoveraBase() = default;

// postReply() calls this virtually: a client without an override posts under the comment name,
// while OVKQuoveraFiles posts under the file name.
QString OVKQuoveraBase::replyNotificationName() const
{
    return quoveraNotification::comment;
}

QString OVKQuoveraBase::dumpNData(const QByteArray &data, const QString &label)
{
    const QString text = bodyForLog(data);
    // One arg call fills both markers in a single pass. With chained calls a "%2" inside the
    // label, as in a percent-encoded address holding "%2F", would be taken for a marker and
    // replaced.
    logOnline(QStringLiteral("%1\n%2\n").arg(label, text));
    return text;
}

QString OVKQuoveraBase::dumpNData(const QByteArray &data, const QString &label, int httpStatus)
{
    const QString text = bodyForLog(data);
    logOnline(QStringLiteral("\n<-- %1 (RC:%2 - %3)\n\t%4\n\n")
                  .arg(label, QString::number(httpStatus), reasonPhrase(httpStatus), text));
    return text;
}

// Answers the code it was given, so a routine can log, store and leave in one return statement.
// Nothing is posted: a caller learns of a refusal from the answer or from returnCode(), not from a
// notification.
qint64 OVKQuoveraBase::refuse(qint64 code, const QString &line, bool storeCode)
{
    logOnline(line);
    if (storeCode)
        m_returnCode = code;
    return code;
}

QuoveraRequest OVKQuoveraBase::requestFor(const Call &call)
{
    const QString path = call.path.isEmpty() ? call.route : call.path;
    QuoveraRequest request = call.method == Method::Get ? quoveraGet(call.prefix, path, call.parameters, call.noCache)
                                                        : quoveraPost(call.prefix, path, call.parameters, call.noCache);
    request.transfer = call.transfer;
    return request;
}

// A null string stands for "no session", which the routines' guards test with isNull(). An empty
// id is not null and would pass them. tokenOf() follows the same rule.
QString OVKQuoveraBase::userIdOf(const OVKUserSession *session)
{
    return session ? session->userId() : QString();
}

QString OVKQuoveraBase::tokenOf(const OVKUserSession *session)
{
    return session ? session->access_token() : QString();
}

QString OVKQuoveraBase::parameterDump(const QuoveraParameters &parameters)
{
    QStringList pairs;
    // Blanking goes by the key, so a new secret parameter needs a key that isSecretKey()
    // recognises.
    for (const auto &[key, value] : parameters)
        pairs << key + QStringLiteral(" = ") + (isSecretKey(key) ? QStringLiteral("***") : value);
    return QStringLiteral("{") + pairs.join(QStringLiteral("; ")) + QStringLiteral("}");
}

// Stops at the first null value, so the order of the list decides which key the log names. An
// empty but non-null value counts as present: a caller with nothing to give for a field passes "",
// not QString().
bool OVKQuoveraBase::refusesMissingParameter(const Call &call, qint64 refuseCode)
{
    for (const auto &[key, value] : call.parameters) {
        if (value.isNull()) {
            refuse(refuseCode, QStringLiteral("%1: %2 - nil -- required, nothing sent").arg(call.route, key));
            return true;
        }
    }
    return false;
}

// sentResult says only that the request went out, since it is returned before the reply is
// evaluated. A routine can answer 200 here and the reply can still store 404 in m_returnCode
// later.
qint64 OVKQuoveraBase::send(const Call &call, qint64 sentResult, qint64 refuseCode)
{
    if (refusesMissingParameter(call, refuseCode))
        return refuseCode;
    sendARequest(requestFor(call), call.route);
    return sentResult;
}

qint64 OVKQuoveraBase::sendTransfer(Call call, qint64 sentResult, qint64 refuseCode)
{
    call.transfer = true;
    return send(call, sentResult, refuseCode);
}

bool OVKQuoveraBase::loggingOn(const QUrl &url) const
{
    if (m_debugLog != 0)
        return true;
    const QString second = QuoveraSettings::secondServiceHost();
    // Without this return an unset host would equal the empty host of an address that has none,
    // and switch logging on.
    if (second.isEmpty())
        return false;
    // port() is -1 when the address names no port. A setting of "box" matches that host on any
    // port, "box:8443" only an address that spells out 8443.
    const QString hostPort = url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
    return second.compare(url.host(), Qt::CaseInsensitive) == 0 || second.compare(hostPort, Qt::CaseInsensitive) == 0;
}

QNetworkReply *OVKQuoveraBase::dispatch(const QuoveraRequest &request, const QString &routine)
{
    if (loggingOn(request.url)) {
        logOnline(QStringLiteral("DEBUG: host url %1 = %2").arg(request.url.host(), QuoveraSettings::secondServiceHost()));
        const QString address = request.url.toString(QUrl::FullyEncoded);
        const QString method = QString::fromLatin1(request.method);
        if (request.method == "GET") {
            logOnline(QStringLiteral("\n--> %1: Method: %2:\n\tURL:%3\n\tallHTTPHeaderFields %4\n\n")
                          .arg(routine, method, address, headerLines(request.headers)));
        } else {
            dumpNData(request.body, QStringLiteral("%1: sendARequest %2:\nURL: %3\nallHTTPHeaderFields %4 Body:")
                                        .arg(routine, method, address, headerLines(request.headers)));
        }
    }
    return OnlineNetwork::instance().send(request);
}

OVKQuoveraBase::Reply OVKQuoveraBase::readReply(QNetworkReply *reply)
{
    Reply out;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP answer, as when the connection failed, the attribute is missing and 0 stands
    // for it.
    out.status = status.isValid() ? status.toInt() : 0;
    out.address = reply->url().isEmpty() ? QString() : reply->url().toString(QUrl::FullyEncoded);
    for (const QNetworkReply::RawHeaderPair &pair : reply->rawHeaderPairs())
        out.headerText += QStringLiteral("\n\t") + QString::fromLatin1(pair.first) + QStringLiteral(": ")
                          + QString::fromLatin1(pair.second);
    // Built before the body is read, so it keeps the status from the headers. For a 200 reply that
    // is cut short the error line says "(HTTP 200)" although status ends as 0.
    out.description = QStringLiteral("%1 (HTTP %2)").arg(out.address, QString::number(out.status));
    QString failure;
    std::optional<QByteArray> body = shell::readBoundedReply(reply, &failure);
    if (!body) {
        out.status = 0;   // the transfer failed, whatever the headers said
        // Qt's error code is passed on only for a failure that Qt reported. A reply past its cap
        // yields -1 even if it carries an error too, and so does a failure with NoError.
        const bool transport = reply->error() != QNetworkReply::NoError && !shell::replyPassedItsCap(reply);
        out.error = QuoveraTransportError{transport ? static_cast<int>(reply->error()) : -1, failure};
        return out;
    }
    // An HTTP status that is not a success is the service's answer, not a transport failure.
    out.body = std::move(*body);
    return out;
}

void OVKQuoveraBase::sendARequest(const QuoveraRequest &request, const QString &routine)
{
    sendRequest(request, routine, &OVKQuoveraBase::completeJson);
}

void OVKQuoveraBase::sendADataRequest(const QuoveraRequest &request, const QString &routine)
{
    sendRequest(request, routine, &OVKQuoveraBase::completeData);
}

void OVKQuoveraBase::sendRequest(const QuoveraRequest &request, const QString &routine, Completion complete)
{
    QNetworkReply *reply = dispatch(request, routine);
    const QPointer<OVKQuoveraBase> self(this);
    // The context object is reply, not this: with this, Qt would drop the connection when the
    // client dies and the late reply would go unlogged. The lambda therefore has to test self
    // before using it.
    connect(reply, &QNetworkReply::finished, reply, [self, reply, routine, complete] {
        if (!self) {
            logOnline(QStringLiteral("%1: the reply arrived after its client was gone").arg(routine));
            return;
        }
        (self.data()->*complete)(routine, readReply(reply));
    });
}

// Expects the HTTP status in m_returnCode already, since a "status" in the body overwrites it.
// With HTTP 200 and a body status read as 404, 404 remains; if replyStatus() yields nothing, 200
// stays.
void OVKQuoveraBase::evaluateJsonBody(const QString &routine, const QByteArray &body)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || document.isNull()) {
        // An empty or malformed body leaves m_error unset. Clearing the JSON keeps an earlier
        // reply from being taken for this one.
        m_rawResponseJSON = QJsonValue(QJsonValue::Undefined);
        return;
    }
    if (document.isObject()) {
        const QJsonObject object = document.object();
        m_rawResponseJSON = object;
        if (object.contains(QStringLiteral("status"))) {
            if (const std::optional<qint64> status = replyStatus(object.value(QStringLiteral("status"))))
                m_returnCode = *status;
        }
        return;
    }
    m_rawResponseJSON = document.array();
    logOnline(QStringLiteral("%1: exception: %2").arg(routine, QStringLiteral("the reply is not a JSON object")));
}

// On a transport error the body is not evaluated and m_rawResponseJSON keeps its former value, so
// a listener checks error() before reading it.
void OVKQuoveraBase::completeJson(const QString &routine, const Reply &reply)
{
    m_returnCode = reply.status;
    if (m_debugLog != 0) {
        logOnline(QStringLiteral("<-- Response headers: %1").arg(reply.headerText));
        dumpNData(reply.body, routine, reply.status);
    }
    m_error = reply.error;
    if (m_error) {
        logOnline(QStringLiteral("%1 (RC: %2) error %3, response %4")
                      .arg(routine, QString::number(m_returnCode), m_error->description, reply.description));
    } else {
        evaluateJsonBody(routine, reply.body);
    }
    postReply(routine);
}

void OVKQuoveraBase::completeData(const QString &routine, const Reply &reply)
{
    m_returnCode = reply.status;
    if (m_debugLog != 0) {
        logOnline(QStringLiteral("<-- Response headers: %1").arg(reply.headerText));
        dumpNData(reply.body, routine, reply.status);
    }
    m_error = reply.error;
    if (m_error) {
        logOnline(QStringLiteral("%1 (RC: %2) error %3, response %4")
                      .arg(routine, QString::number(m_returnCode), m_error->description, reply.description));
    } else {
        // The bytes are stored whatever the HTTP status, so the body of a 404 lands here too; a
        // listener checks returnCode() as well as error().
        m_rawData = reply.body;
    }
    postReply(routine, reply.address, true);
}

// Has to run last: the info names only the routine, and listeners read the result from the
// sender's members.
void OVKQuoveraBase::postReply(const QString &routine, const QString &address, bool withAddress)
{
    QVariantMap info{{quoveraNotification::methodKey, routine}};
    if (withAddress)
        info.insert(quoveraNotification::urlKey, address.isNull() ? QStringLiteral("") : address);
    NotificationCenter::defaultCenter().post(replyNotificationName(), this, info);
}

} // namespace qz::online
