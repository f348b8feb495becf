#pragma once

// What a user of the Box client is told. Every message arrives on the main thread. The optional
// messages do nothing unless overridden; the two upload messages must be answered by every
// delegate that uploads.

#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace qz::online {

class QZLKBoxSession;

// The transport error of a request that got no HTTP response (no connection, a TLS failure, a
// time-out); none when a response came, whatever its status.
struct QZLKBoxError
{
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    QString text;

    bool isNone() const { return code == QNetworkReply::NoError; }
};

class QZLKBoxSessionDelegate
{
public:
    virtual ~QZLKBoxSessionDelegate() = default;

    // A token request answered 2xx: the parsed reply (empty when it did not parse).
    virtual void boxTokenResults(const QVariantMap &tokens) { Q_UNUSED(tokens); }
    // A token or API request answered outside 2xx, or not answered.
    virtual void boxEngineErrors(QZLKBoxSession *engine, const QZLKBoxError &error)
    {
        Q_UNUSED(engine);
        Q_UNUSED(error);
    }
    // A JSON request answered 2xx: the parsed reply, none for an empty or unparsable body.
    virtual void boxResults(const QUrl &url, const std::optional<QVariantMap> &json)
    {
        Q_UNUSED(url);
        Q_UNUSED(json);
    }
    // A raw request (file content) answered 2xx: the body bytes and the reply's MIME type.
    virtual void boxData(const QUrl &url, const QByteArray &data, const QString &mimeType)
    {
        Q_UNUSED(url);
        Q_UNUSED(data);
        Q_UNUSED(mimeType);
    }

    // An upload answered 2xx: the parsed reply (none when it did not parse).
    virtual void boxEngineDidUploadFileWithResponse(QZLKBoxSession *engine, const std::optional<QVariantMap> &json) = 0;
    // An upload answered otherwise or not answered: the reply text (empty without a reply; for an
    // upload refused before it was sent, larger than could be downloaded again, why).
    virtual void boxEngineFailedUploadFileWithResponse(QZLKBoxSession *engine, const QString &replyText) = 0;
};

} // namespace qz::online
