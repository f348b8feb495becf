#include "app/update/BoundedReply.h"

#include "app/update/ReplyInflater.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <new>

namespace qz::shell {

namespace {

// Set on a reply that was aborted for a bound: the bound's value.
constexpr const char *kPassedCapProperty = "qzReplyPassedCap";
constexpr const char *kPassedDeadlineProperty = "qzReplyPassedDeadline";
constexpr const char *kSilentProperty = "qzReplySilent";
constexpr const char *kCapProperty = "qzReplyCap";

QString seconds(int milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}

QString hostOf(const QNetworkReply *reply)
{
    const QString host = reply->url().host();
    return host.isEmpty() ? QCoreApplication::translate("BoundedReply", "the server") : host;
}

QString tooLargeText(const QNetworkReply *reply, qint64 cap)
{
    return QCoreApplication::translate("BoundedReply", "The reply from %1 is larger than %2 bytes.")
        .arg(hostOf(reply))
        .arg(cap);
}

// Aborts the reply for a bound, once: the first bound passed is the one reported.
void abortFor(QNetworkReply *reply, const char *property, const QVariant &bound)
{
    if (reply->isFinished() || reply->property(kPassedCapProperty).isValid()
        || reply->property(kPassedDeadlineProperty).isValid() || reply->property(kSilentProperty).isValid())
        return;
    reply->setProperty(property, bound);
    reply->abort();
}

bool isNetworkFailure(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownNetworkError)
        || (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError)
        || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

QByteArray contentEncoding(const QNetworkReply *reply)
{
    return reply->rawHeader("Content-Encoding").trimmed().toLower();
}

bool isEncoded(const QNetworkReply *reply)
{
    const QByteArray encoding = contentEncoding(reply);
    return !encoding.isEmpty() && encoding != "identity";
}

// Why a reply that was not aborted for a bound still did not arrive whole; empty when it did.
QString transferFailure(QNetworkReply *reply)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 received = reply->bytesAvailable();
    // The body is held as it travelled, encoded or not (see acceptCheckedEncodings), so it is as
    // long as announced; one without a body (204, 304) may still name the length it would have had.
    const bool shortBody = announced.isValid() && status != 204 && status != 304
                           && received < announced.toLongLong();
    if (error == QNetworkReply::NoError && !shortBody)
        return QString();
    // An error status answered whole is the server's answer, not a failed transfer.
    if (error != QNetworkReply::NoError && status >= 400 && !isNetworkFailure(error) && !shortBody)
        return QString();
    const QString host = hostOf(reply);
    if (status == 0) {
        return QCoreApplication::translate("BoundedReply", "The connection to %1 failed: %2")
            .arg(host, reply->errorString());
    }
    if (shortBody) {
        const QString text = QCoreApplication::translate("BoundedReply", "The reply from %1 broke off after %2 of %3 bytes")
                                 .arg(host)
                                 .arg(received)
                                 .arg(announced.toLongLong());
        if (error == QNetworkReply::NoError)
            return text + QLatin1Char('.');
        return text + QStringLiteral(" (%1).").arg(reply->errorString());
    }
    return QCoreApplication::translate("BoundedReply", "The reply from %1 broke off: %2").arg(host, reply->errorString());
}

// The body of a reply that arrived whole, inflated when it was sent encoded; none with the reason.
std::optional<QByteArray> decodedBody(QNetworkReply *reply, qint64 cap, QString &error)
{
    if (isEncoded(reply) && !reply->request().hasRawHeader("Accept-Encoding")) {
        // Qt inflated it, and its inflater takes a stream cut short for a whole one.
        error = QCoreApplication::translate("BoundedReply", "The reply from %1 was inflated without being checked.")
                    .arg(hostOf(reply));
        return std::nullopt;
    }
    InflatedBody body = inflateBody(reply->readAll(), contentEncoding(reply), cap);
    switch (body.status) {
    case InflatedBody::Status::Whole:
        return std::move(body.data);
    case InflatedBody::Status::PastCap:
        error = tooLargeText(reply, cap);
        break;
    case InflatedBody::Status::CutShort:
        error = QCoreApplication::translate("BoundedReply", "The reply from %1 broke off: %2.")
                    .arg(hostOf(reply), body.detail);
        break;
    case InflatedBody::Status::Damaged:
    case InflatedBody::Status::Unsupported:
        error = QCoreApplication::translate("BoundedReply", "The reply from %1 could not be decoded: %2.")
                    .arg(hostOf(reply), body.detail);
        break;
    }
    return std::nullopt;
}

} // namespace

void acceptCheckedEncodings(QNetworkRequest &request)
{
    if (!request.hasRawHeader("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", kAcceptedEncodings);
}

void boundReply(QNetworkReply *reply, const ReplyLimits &limits)
{
    const qint64 cap = limits.cap;
    reply->setProperty(kCapProperty, cap);
    // The reply stops taking bytes from the network once it holds more than the cap, so the
    // transfer cannot run ahead of the check below.
    reply->setReadBufferSize(cap + 1);
    auto check = [reply, cap](qint64 size) {
        if (size > cap)
            abortFor(reply, kPassedCapProperty, cap);
    };
    // A length announced past the cap is refused before any of the body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            check(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, check](qint64 received, qint64) { check(std::max(received, reply->bytesAvailable())); });
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, check] { check(reply->bytesAvailable()); });

    if (limits.deadlineMs > 0) {
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply,
                         [reply, ms = limits.deadlineMs] { abortFor(reply, kPassedDeadlineProperty, ms); });
        QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
        deadline->start(limits.deadlineMs);
    }
    if (limits.silenceMs > 0) {
        auto *silence = new QTimer(reply);
        silence->setSingleShot(true);
        QObject::connect(silence, &QTimer::timeout, reply,
                         [reply, ms = limits.silenceMs] { abortFor(reply, kSilentProperty, ms); });
        auto moved = [silence] { silence->start(); };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, silence, moved);
        QObject::connect(reply, &QNetworkReply::downloadProgress, silence, moved);
        QObject::connect(reply, &QNetworkReply::uploadProgress, silence, moved);
        QObject::connect(reply, &QNetworkReply::finished, silence, &QTimer::stop);
        silence->start(limits.silenceMs);
    }
}

bool replyPassedItsCap(const QNetworkReply *reply)
{
    return reply->property(kPassedCapProperty).isValid();
}

std::optional<QByteArray> readBoundedReply(QNetworkReply *reply, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QVariant boundCap = reply->property(kCapProperty);
    const qint64 cap = boundCap.isValid() ? boundCap.toLongLong() : kReplyCap;
    if (replyPassedItsCap(reply) || reply->bytesAvailable() > cap)
        return fail(tooLargeText(reply, cap));
    if (const QVariant ms = reply->property(kPassedDeadlineProperty); ms.isValid()) {
        return fail(QCoreApplication::translate("BoundedReply", "%1 did not finish its answer within %2 seconds.")
                        .arg(hostOf(reply), seconds(ms.toInt())));
    }
    if (const QVariant ms = reply->property(kSilentProperty); ms.isValid()) {
        return fail(QCoreApplication::translate("BoundedReply", "%1 sent nothing for %2 seconds.")
                        .arg(hostOf(reply), seconds(ms.toInt())));
    }
    if (const QString why = transferFailure(reply); !why.isEmpty())
        return fail(why);
    try {
        QString why;
        std::optional<QByteArray> body = decodedBody(reply, cap, why);
        if (!body)
            return fail(why);
        return body;
    } catch (const std::bad_alloc &) {
        return fail(QCoreApplication::translate("BoundedReply", "There is not enough memory for the reply from %1.")
                        .arg(hostOf(reply)));
    }
}

} // namespace qz::shell
