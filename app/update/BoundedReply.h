#pragma once

// The bounds of every network reply of the application, stated here once: the online services,
// the update feed and pictures named by replies all read a reply's body through here. A reply is
// bounded three ways: its body (announced or delivered) may not pass the cap, the server may not
// stay silent past the silence limit, and the whole request, from sending to its last byte, must
// end within its deadline, which is longer for a file transfer than for an API call. Past any
// bound the transfer is aborted, so a reply holds at most about the cap in memory and a slow
// server cannot hold a request, or the requests queued behind it, open for long.
//
//   qz::shell::acceptCheckedEncodings(request);
//   QNetworkReply *reply = manager.get(request);
//   qz::shell::boundReply(reply, qz::shell::kCallLimits);
//   ...   // on finished:
//   QString error;
//   const std::optional<QByteArray> body = qz::shell::readBoundedReply(reply, &error);
//   if (!body) ...   // the transfer failed: error says why, in plain words

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

class QNetworkReply;
class QNetworkRequest;

namespace qz::shell {

// The largest body any reply may have. Nothing is uploaded that is larger: it could not be
// downloaded again.
inline constexpr qint64 kReplyCap = qint64(64) << 20;
// A request ends when nothing has moved either way for this long.
inline constexpr int kSilenceLimitMs = 60'000;
// A whole API call (a request and its JSON answer) ends within this time.
inline constexpr int kCallDeadlineMs = 2 * 60'000;
// A whole file transfer ends within this time: the cap at about 75 KB a second.
inline constexpr int kTransferDeadlineMs = 15 * 60'000;
// A fetch the user waits for on the main thread (the update feed, its release notes): small.
inline constexpr qint64 kFeedCap = qint64(1) << 20;
inline constexpr int kFeedDeadlineMs = 30'000;

struct ReplyLimits
{
    qint64 cap = kReplyCap;
    int silenceMs = kSilenceLimitMs;   // 0: no limit
    int deadlineMs = kCallDeadlineMs;  // 0: no limit
};

inline constexpr ReplyLimits kCallLimits{kReplyCap, kSilenceLimitMs, kCallDeadlineMs};
inline constexpr ReplyLimits kTransferLimits{kReplyCap, kSilenceLimitMs, kTransferDeadlineMs};
inline constexpr ReplyLimits kFeedLimits{kFeedCap, kSilenceLimitMs, kFeedDeadlineMs};

// Names the encodings the body may come in (gzip, deflate) unless the request names its own: Qt
// then hands the body on as it travelled, and readBoundedReply checks it against the length the
// server announced and inflates it to its end of stream. Call on every request before it is sent:
// a body Qt inflated itself cannot be checked, and readBoundedReply refuses it.
void acceptCheckedEncodings(QNetworkRequest &request);

// Bounds the reply. Call at once after the request is sent.
void boundReply(QNetworkReply *reply, const ReplyLimits &limits);

// True when the reply was aborted for passing its cap.
bool replyPassedItsCap(const QNetworkReply *reply);

// The body of a finished reply that arrived whole, inflated when it was sent encoded, or no value
// with the reason in plain words: past the cap (before or after inflating), the deadline or the
// silence limit; a connection that failed or broke off (a body shorter than announced, a
// compressed stream that stops before its end); a body that could not be decoded; no memory to
// hold it. A reply with
// an HTTP error status is the server's answer: its whole body is answered, and the status (with
// reply->error() naming it) is the caller's to judge.
[[nodiscard]] std::optional<QByteArray> readBoundedReply(QNetworkReply *reply, QString *error = nullptr);

} // namespace qz::shell
