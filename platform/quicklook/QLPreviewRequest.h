#pragma once

// A preview request as the preview service hands it to a generator: the file's URL, its content type
// and the service's options, a cancellation flag the service may set from any thread, and the one
// reply the generator may give (data with its content type and the reply properties, see
// QLPreviewPropertyKeys.h). A request that gets no reply leaves the service to show its default
// preview.

#include "platform/quicklook/QuickLookExport.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>

namespace qz::quicklook {

class QZ_QUICKLOOK_EXPORT PreviewRequest
{
public:
    PreviewRequest(QUrl url, QString contentType, QVariantMap options = {});
    PreviewRequest(const PreviewRequest &) = delete;
    PreviewRequest &operator=(const PreviewRequest &) = delete;

    const QUrl &url() const { return m_url; }
    const QString &contentType() const { return m_contentType; }
    const QVariantMap &options() const { return m_options; }

    // The service gives up on the request; the generator sees it only where it asks.
    void cancel();
    bool isCancelled() const;

    // The reply. A second reply replaces the first.
    void setDataRepresentation(const QByteArray &data, const QString &contentType, const QVariantMap &properties);
    bool hasReply() const;
    QByteArray replyData() const;
    QString replyContentType() const;
    QVariantMap replyProperties() const;

private:
    const QUrl m_url;
    const QString m_contentType;
    const QVariantMap m_options;
    std::atomic<bool> m_cancelled{false};

    mutable QMutex m_mutex;
    bool m_replied = false;
    QByteArray m_replyData;
    QString m_replyContentType;
    QVariantMap m_replyProperties;
};

} // namespace qz::quicklook

extern "C" {
typedef qz::quicklook::PreviewRequest *QLPreviewRequestRef;
}

// The calls a generator makes on its preview request.
QZ_QUICKLOOK_EXPORT bool QLPreviewRequestIsCancelled(QLPreviewRequestRef preview);
QZ_QUICKLOOK_EXPORT void QLPreviewRequestSetDataRepresentation(QLPreviewRequestRef preview, const QByteArray &data,
                                                               const QString &contentType,
                                                               const QVariantMap &properties);
