/*
 * Fetches an address and waits for the answer in a local event loop, with a limit on time and on
 * size. The timer and the size check both end a transfer by aborting it, so the result is sorted
 * out afterwards from the flags they leave.
 */
#include "app/shell/BoundedFetch.h"

#include "app/shell/BoundedReply.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace qz::shell {

FetchResult fetchBounded(const QUrl &url, int timeoutMs, qint64 maxBytes)
{
    FetchResult result;
    if (!url.isValid() || url.scheme().isEmpty()) {
        result.error = QCoreApplication::translate("BoundedFetch", "The address \"%1\" is not valid.").arg(url.toString());
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects from http to https are followed, those from https to http are not.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    boundReply(reply, maxBytes);
    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Set before the abort, which emits finished and so ends the loop.
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // Clicks and keys wait, but timers and other events still run in here, so the caller's objects
    // may change meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    QString tooLarge;
    std::optional<QByteArray> body = readBoundedReply(reply, &tooLarge);
    // Size and timeout come before the reply's own error, which after an abort would only say that
    // the operation was cancelled.
    if (!body)
        result.error = tooLarge;
    else if (timedOut)
        result.error = QCoreApplication::translate("BoundedFetch", "%1 did not answer within %2 seconds.")
                           .arg(url.host())
                           .arg(timeoutMs / 1000);
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else
        result.data = std::move(body);
    return result;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) && !url.host().isEmpty();
}

} // namespace qz::shell
