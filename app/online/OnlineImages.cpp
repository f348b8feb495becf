/*
 * Loads icons on first request and answers repeats from one unlocked map, so callers must share a
 * thread.
 */
#include "app/online/OnlineImages.h"

#include "app/online/QuoveraRedaction.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QHash>

namespace qz::online {

QImage onlineImage(const QString &name)
{
    static QHash<QString, QImage> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    const QImage image(QDir(paths::resourcesDir()).filePath(QStringLiteral("icons/%1.png").arg(name)));
    if (image.isNull())
        logOnline(QStringLiteral("missing image %1").arg(name));
    // Null images are stored too, so a missing file is logged once per name.
    cache.insert(name, image);
    return image;
}

} // namespace qz::online
