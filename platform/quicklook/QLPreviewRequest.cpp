/*
 * Carries one preview request between service and generator. The URL, type and options are fixed
 * at construction and need no lock; cancellation is a separate atomic flag; the reply fields are
 * written and read under one mutex. Each getter locks on its own, so a reply that arrives between
 * two getter calls can pair old data with new properties.
 */
#include "platform/quicklook/QLPreviewRequest.h"

#include <QMutexLocker>

#include <utility>

namespace qz::quicklook {

PreviewRequest::PreviewRequest(QUrl url, QString contentType, QVariantMap options)
    : m_url(std::move(url)), m_contentType(std::move(contentType)), m_options(std::move(options))
{
}

void PreviewRequest::cancel()
{
    m_cancelled.store(true);
}

bool PreviewRequest::isCancelled() const
{
    return m_cancelled.load();
}

void PreviewRequest::setDataRepresentation(const QByteArray &data, const QString &contentType,
                                           const QVariantMap &properties)
{
    const QMutexLocker lock(&m_mutex);
    // A flag and not the data marks the reply, so empty data still counts as one.
    m_replied = true;
    m_replyData = data;
    m_replyContentType = contentType;
    m_replyProperties = properties;
}

bool PreviewRequest::hasReply() const
{
    const QMutexLocker lock(&m_mutex);
    return m_replied;
}

QByteArray PreviewRequest::replyData() const
{
    const QMutexLocker lock(&m_mutex);
    return m_replyData;
}

QString PreviewRequest::replyContentType() const
{
    const QMutexLocker lock(&m_mutex);
    return m_replyContentType;
}

QVariantMap PreviewRequest::replyProperties() const
{
    const QMutexLocker lock(&m_mutex);
    return m_replyProperties;
}

} // namespace qz::quicklook

bool QLPreviewRequestIsCancelled(QLPreviewRequestRef preview)
{
    return preview && preview->isCancelled();
}

void QLPreviewRequestSetDataRepresentation(QLPreviewRequestRef preview, const QByteArray &data,
                                           const QString &contentType, const QVariantMap &properties)
{
    if (preview)
        preview->setDataRepresentation(data, contentType, properties);
}
