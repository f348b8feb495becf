#pragma once

// The one bound on network replies: every client of the application (the online services, the
// update feed, pictures named by replies) reads a reply's body through here. Once the length a
// reply announces, or the bytes it has delivered, pass the reply's cap, the transfer is aborted,
// so a reply holds at most about the cap in memory, however large the body the server sends.
//
//   QNetworkReply *reply = manager.get(request);
//   qz::shell::boundReply(reply, qz::shell::kReplyCap);
//   ...   // on finished:
//   QString error;
//   const std::optional<QByteArray> body = qz::shell::readBoundedReply(reply, &error);
//   if (!body) ...   // larger than the cap, or no memory for it: error says which

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

class QNetworkReply;

namespace qz::shell {

// The largest body any reply may have.
inline constexpr qint64 kReplyCap = qint64(64) << 20;

// Bounds the reply at `cap` bytes of body. Call at once after the request is sent.
void boundReply(QNetworkReply *reply, qint64 cap = kReplyCap);

// True when the reply was aborted for passing its bound.
bool replyPassedItsCap(const QNetworkReply *reply);

// The body of a finished reply, or no value with a message in plain words when the reply passed
// its bound or its body cannot be held. A transfer error of another kind is left to the caller
// (reply->error()); its body, whatever it holds, is answered.
[[nodiscard]] std::optional<QByteArray> readBoundedReply(QNetworkReply *reply, QString *error = nullptr);

} // namespace qz::shell
