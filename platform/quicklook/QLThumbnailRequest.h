#pragma once

// A thumbnail request as the preview service hands it to a generator: the file's URL, its content
// type, the service's options and the largest size wanted. A generator that declines thumbnails
// leaves it alone, and the service keeps the file's default icon.

#include "platform/quicklook/QuickLookExport.h"
#include "platform/quicklook/QuickLookTypes.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace qz::quicklook {

class QZ_QUICKLOOK_EXPORT ThumbnailRequest
{
public:
    ThumbnailRequest(QUrl url, QString contentType, QLSize maximumSize, QVariantMap options = {});
    ThumbnailRequest(const ThumbnailRequest &) = delete;
    ThumbnailRequest &operator=(const ThumbnailRequest &) = delete;

    const QUrl &url() const { return m_url; }
    const QString &contentType() const { return m_contentType; }
    const QVariantMap &options() const { return m_options; }
    QLSize maximumSize() const { return m_maximumSize; }

private:
    const QUrl m_url;
    const QString m_contentType;
    const QLSize m_maximumSize;
    const QVariantMap m_options;
};

} // namespace qz::quicklook

extern "C" {
typedef qz::quicklook::ThumbnailRequest *QLThumbnailRequestRef;
}
