/*
 * Stores the values of a thumbnail request; they are const members, so nothing can change them
 * after construction.
 */
#include "platform/quicklook/QLThumbnailRequest.h"

#include <utility>

namespace qz::quicklook {

ThumbnailRequest::ThumbnailRequest(QUrl url, QString contentType, QLSize maximumSize, QVariantMap options)
    : m_url(std::move(url)), m_contentType(std::move(contentType)), m_maximumSize(maximumSize),
      m_options(std::move(options))
{
}

} // namespace qz::quicklook
