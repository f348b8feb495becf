/*
 * Keeps a network reply's body within a byte limit. boundReply stores the cap on the reply as a
 * property and watches its signals; the first sign of excess marks the reply and aborts it.
 * readBoundedReply later reads both properties, so no state is kept outside the reply.
 */
#include "app/shell/BoundedReply.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <new>

namespace qz::shell {

namespace {

// Set on a reply that passed its bound: the bound, as the value.
constexpr const char *kPassedProperty = "qzReplyPassedCap";
constexpr const char *kCapProperty = "qzReplyCap";

QString tooLargeText(const QNetworkReply *reply, qint64 cap)
{
    return QCoreApplication::translate("BoundedReply", "The reply from %1 is larger than %2 bytes.")
        .arg(reply->url().host())
        .arg(cap);
}

} // namespace

void boundReply(QNetworkReply *reply, qint64 cap)
{
    reply->setProperty(kCapProperty, cap);
    // The reply stops taking bytes from the network once it holds more than the cap, so the
    // transfer cannot run ahead of the check below.
    reply->setReadBufferSize(cap + 1);
    auto check = [reply, cap](qint64 size) {
        if (size > cap && !reply->property(kPassedProperty).isValid()) {
            // Marked before the abort, because abort emits finished and a handler running then may
            // already ask replyPassedItsCap. The mark also keeps a second signal from aborting
            // again. A body of exactly the cap passes.
            reply->setProperty(kPassedProperty, cap);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            check(length.toLongLong());
    });
    // `received` counts the whole transfer, so bytes a caller has already read still count;
    // readyRead below sees only the unread ones.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, check](qint64 received, qint64) { check(std::max(received, reply->bytesAvailable())); });
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, check] { check(reply->bytesAvailable()); });
}

bool replyPassedItsCap(const QNetworkReply *reply)
{
    return reply->property(kPassedProperty).isValid();
}

std::optional<QByteArray> readBoundedReply(QNetworkReply *reply, QString *error)
{
    const QVariant boundCap = reply->property(kCapProperty);
    // A reply that never went through boundReply is held to kReplyCap.
    const qint64 cap = boundCap.isValid() ? boundCap.toLongLong() : kReplyCap;
    if (replyPassedItsCap(reply)) {
        if (error)
            *error = tooLargeText(reply, cap);
        return std::nullopt;
    }
    // Catches an excess that no signal has marked yet.
    if (reply->bytesAvailable() > cap) {
        if (error)
            *error = tooLargeText(reply, cap);
        return std::nullopt;
    }
    try {
        // Empties the reply, so a second call would not get the body again.
        return reply->readAll();
    } catch (const std::bad_alloc &) {
        if (error)
            *error = QCoreApplication::translate("BoundedReply", "There is not enough memory for the reply from %1.")
                         .arg(reply->url().host());
        return std::nullopt;
    }
}

} // namespace qz::shell
