/*
 * Fetches one picture at a time and passes it to the handler given at construction. load() drops
 * the running fetch, starts a new one under the shared network's limits, and finished() checks and
 * decodes the bytes. The handler gets readable images only; failures are logged and do not reach
 * it.
 */
#include "app/online/ProfilePictureLoader.h"

#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraRedaction.h"
#include "platform/imageio/ImageSource.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qz::online {

ProfilePictureLoader::ProfilePictureLoader(Handler onPicture, QObject *parent)
    : QObject(parent)
    , m_onPicture(std::move(onPicture))
{
}

ProfilePictureLoader::~ProfilePictureLoader()
{
    cancel();
}

// Refuses other schemes, such as http or file, and also an https address without a host.
bool ProfilePictureLoader::isFetchable(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

// True means that the fetch has started, not that a picture will follow. A refused address still
// cancels the fetch before it.
bool ProfilePictureLoader::load(const QUrl &url)
{
    cancel();
    if (!isFetchable(url)) {
        // User info and query are left out of the log, as they can carry credentials.
        logOnline(QStringLiteral("User image not fetched (only https addresses are): %1")
                      .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return false;
    }
    OnlineNetwork &network = OnlineNetwork::instance();
    QNetworkRequest request(url);
    request.setSslConfiguration(network.sslConfiguration());
    // Never from https to a less safe scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    shell::acceptCheckedEncodings(request);
    QNetworkReply *reply = network.manager().get(request);
    m_reply = reply;
    // A picture is a file's transfer, with a cap of its own.
    shell::ReplyLimits limits = network.limits(true);
    // The smaller cap wins, so a lowered shared limit still applies to pictures.
    limits.cap = std::min(limits.cap, maxBytes);
    shell::boundReply(reply, limits);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    return true;
}

void ProfilePictureLoader::cancel()
{
    if (QNetworkReply *reply = m_reply.data()) {
        // Cleared and disconnected before abort(), which emits finished() at once and would
        // otherwise run the handler for a cancelled fetch.
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ProfilePictureLoader::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    // A reply that is no longer the current one is dropped, so an older picture cannot replace a
    // newer one.
    if (m_reply != reply)
        return;
    m_reply.clear();
    QString failure;
    // Read before the network error is checked, so that a broken limit is logged with its own
    // reason.
    const std::optional<QByteArray> bytes = shell::readBoundedReply(reply, &failure);
    if (!bytes) {
        logOnline(QStringLiteral("User image not loaded: %1").arg(failure));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        logOnline(QStringLiteral("User image not loaded: %1").arg(reply->errorString()));
        return;
    }
    const std::unique_ptr<ImageSource> source = ImageSource::createWithData(*bytes);
    // Data of an unknown format may give no source at all; both that and a failed decode end as a
    // null image.
    const QImage image = source ? source->createImageAtIndex(0) : QImage();
    if (image.isNull()) {
        logOnline(QStringLiteral("User image not loaded: the reply is no readable image"));
        return;
    }
    m_onPicture(image);
}

} // namespace qz::online
