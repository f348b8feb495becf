/*
 * Judges uploads by the size their later download would have. Callers measure the content, for
 * example with escapedJsonSize(), and pass the size to uploadCapRefusal(), which compares it with
 * uploadCap().
 */
#include "app/online/UploadCap.h"

#include "app/online/OnlineNetwork.h"
#include "platform/core/BoundedFile.h"

#include <QCoreApplication>

#include <algorithm>

namespace qz::online {

qint64 uploadCap()
{
    return std::min(OnlineNetwork::instance().replyCap(), files::kDocumentCap);
}

qint64 escapedJsonSize(QStringView text)
{
    qint64 size = 2;   // the quotes
    for (const QChar c : text) {
        // Counts UTF-16 units: the text a/é gives 2 + 1 + 2 + 6 = 11, and a surrogate pair counts
        // twice, 12 bytes.
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\\' || unit == u'/' || unit == u'\b' || unit == u'\f' || unit == u'\n'
            || unit == u'\r' || unit == u'\t')
            size += 2;
        else if (unit < 0x20 || unit > 0x7f)
            size += 6;
        else
            size += 1;
    }
    return size;
}

std::optional<QString> uploadCapRefusal(const QString &fileName, qint64 downloadSize)
{
    const qint64 cap = uploadCap();
    // A size equal to the cap still passes.
    if (downloadSize <= cap)
        return std::nullopt;
    return QCoreApplication::translate("UploadCap",
                                       "%1 was not uploaded: downloaded again it would be larger than %2 bytes, "
                                       "more than a download may take.")
        .arg(fileName)
        .arg(cap);
}

} // namespace qz::online
