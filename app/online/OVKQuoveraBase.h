#pragma once

// The base of the notarisation-service clients (session, albums, files, comments, groups). A
// routine of a client checks its guards, builds one request and hands it to sendARequest (or, for
// a raw download, sendADataRequest) with its route name, and returns at once. The reply is
// evaluated on the main thread into returnCode (the HTTP status, replaced by the reply's
// "status"), error, rawResponseJSON or rawData, and announced through qz::NotificationCenter with
// the client as sender and {"method": route name} (plus "URL" for a raw reply) under the name of
// the client's class (replyNotificationName).
//
// A client destroyed while a request is out drops that reply unannounced. Refusals and transport
// errors are always logged; requests and replies only while debugLog is non-zero or the request
// goes to the second service host. Every line passes the redaction of QuoveraRedaction.h.

#include "app/online/QuoveraRequest.h"

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkReply;

namespace qz::online {

class OVKUserSession;

// A failure of the transfer itself (no connection, TLS refused, silence or deadline passed, a body
// cut short, past the cap or not decodable), its description in plain words. The reply's status
// is then 0: nothing of the reply is used.
struct QuoveraTransportError
{
    int code = 0;            // QNetworkReply::NetworkError, or -1 for a body past the cap or not decodable
    QString description;
};

// The names of the reply notifications.
namespace quoveraNotification {
inline const QString gotToken = QStringLiteral("QuoveraGotTokenNotification");
inline const QString album = QStringLiteral("QuoveraAlbumNotification");
inline const QString file = QStringLiteral("QuoveraFileNotification");
inline const QString group = QStringLiteral("QuoveraGroupNotification");
inline const QString comment = QStringLiteral("QuoveraCommentNotification");
inline const QString methodKey = QStringLiteral("method");
inline const QString urlKey = QStringLiteral("URL");
} // namespace quoveraNotification

class OVKQuoveraBase : public QObject
{
    Q_OBJECT

public:
    explicit OVKQuoveraBase(QObject *parent = nullptr);
    ~OVKQuoveraBase() override;

    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    qint64 returnCode() const { return m_returnCode; }
    void setReturnCode(qint64 code) { m_returnCode = code; }
    const std::optional<QuoveraTransportError> &error() const { return m_error; }
    void setError(const std::optional<QuoveraTransportError> &error) { m_error = error; }
    // The parsed JSON of the latest JSON reply; undefined when none.
    const QJsonValue &rawResponseJSON() const { return m_rawResponseJSON; }
    void setRawResponseJSON(const QJsonValue &json) { m_rawResponseJSON = json; }
    const std::optional<QByteArray> &rawData() const { return m_rawData; }
    void setRawData(const std::optional<QByteArray> &data) { m_rawData = data; }
    QString methodName() const { return m_methodName; }
    void setMethodName(const QString &name) { m_methodName = name; }
    qint64 debugLog() const { return m_debugLog; }
    void setDebugLog(qint64 on) { m_debugLog = on; }

    void sendARequest(const QuoveraRequest &request, const QString &routine);
    void sendADataRequest(const QuoveraRequest &request, const QString &routine);

    // Log a request body and a reply body (answering the text logged): the body as UTF-8 text,
    // redacted, and cut to 256 + "\n...\n" + 256 characters when it passes 1024.
    static QString dumpNData(const QByteArray &data, const QString &label);
    static QString dumpNData(const QByteArray &data, const QString &label, int httpStatus);

    // The notification this client's replies are posted under.
    virtual QString replyNotificationName() const;

protected:
    enum class Method { Get, Post };
    struct Call
    {
        Method method = Method::Get;
        QString prefix;
        QString route;                 // the route name posted under "method"
        QuoveraParameters parameters;
        QString path;                  // the path's route name when it differs from route
        bool noCache = false;
        bool transfer = false;         // a file travels: the longer deadline
    };

    // Logs the refusal line (always), stores the code in returnCode when told to, answers the code.
    qint64 refuse(qint64 code, const QString &line, bool storeCode = true);
    // Sends the call and answers sentResult; a listed parameter without a value refuses the call
    // with refuseCode instead (logged, stored, nothing sent).
    qint64 send(const Call &call, qint64 sentResult, qint64 refuseCode);
    // The same for a call that carries a file either way: it has the longer deadline.
    qint64 sendTransfer(Call call, qint64 sentResult, qint64 refuseCode);
    // The request of a call, for routines that send it themselves.
    static QuoveraRequest requestFor(const Call &call);
    bool refusesMissingParameter(const Call &call, qint64 refuseCode);

    // The session's user id and token; null without a session.
    static QString userIdOf(const OVKUserSession *session);
    static QString tokenOf(const OVKUserSession *session);

    // A parameter set for a log line, secret values blanked: "{key = value; ...}".
    static QString parameterDump(const QuoveraParameters &parameters);

    // Logs (when logging is on) and starts the request.
    QNetworkReply *dispatch(const QuoveraRequest &request, const QString &routine);

    // What a finished reply brought.
    struct Reply
    {
        int status = 0;
        QByteArray body;
        std::optional<QuoveraTransportError> error;
        QString headerText;     // "Name: value" lines
        QString address;
        QString description;    // address and status, for the error line
    };
    static Reply readReply(QNetworkReply *reply);

    void postReply(const QString &routine, const QString &address = QString(), bool withAddress = false);
    // Parses the body into rawResponseJSON and takes its "status" into returnCode.
    void evaluateJsonBody(const QString &routine, const QByteArray &body);

private:
    using Completion = void (OVKQuoveraBase::*)(const QString &routine, const Reply &reply);
    // Dispatches the request and hands its reply to `complete`, unless the client is gone by then.
    void sendRequest(const QuoveraRequest &request, const QString &routine, Completion complete);
    void completeJson(const QString &routine, const Reply &reply);
    void completeData(const QString &routine, const Reply &reply);
    bool loggingOn(const QUrl &url) const;

    QPointer<QObject> m_target;
    qint64 m_returnCode = 0;
    std::optional<QuoveraTransportError> m_error;
    QJsonValue m_rawResponseJSON = QJsonValue(QJsonValue::Undefined);
    std::optional<QByteArray> m_rawData;
    QString m_methodName;
    qint64 m_debugLog = 0;
};

} // namespace qz::online
