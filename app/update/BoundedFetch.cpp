/*
 * Turns Qt's asynchronous GET into a call that returns a finished result. fetchBounded checks the
 * address, sends the request, waits in a local event loop under the bounds of boundReply, then
 * lets readBoundedReply judge the body. An HTTP error status counts as failure too, so data is set
 * only on success.
 */
#include "app/update/BoundedFetch.h"

#include "app/update/BoundedReply.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qz::shell {

FetchResult fetchBounded(const QUrl &url, const ReplyLimits &limits)
{
    FetchResult result;
    if (!url.isValid() || url.scheme().isEmpty()) {
        result.error = QCoreApplication::translate("BoundedFetch", "The address \"%1\" is not valid.").arg(url.toString());
        return result;
    }
    // Owns the reply, which is deleted with it on return.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    acceptCheckedEncodings(request);
    QNetworkReply *reply = manager.get(request);
    // The bounds end the reply: its deadline, its silence, its cap.
    boundReply(reply, limits);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply already finished would not emit finished again, and the loop would never quit.
    // Clicks and keys stay queued during the wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    QString failure;
    std::optional<QByteArray> body = readBoundedReply(reply, &failure);
    if (!body)
        result.error = failure;
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();   // an HTTP error status: the server's refusal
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
