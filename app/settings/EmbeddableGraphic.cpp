#include "app/settings/EmbeddableGraphic.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace qz {

bool isEmbeddableGraphic(const QString &path, const QByteArray &content)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bsvg") || suffix == QLatin1String("svg"))
        return true;

    QByteArray data = content;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    // The format is told by the content, never by the name.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && !reader.read().isNull();
}

} // namespace qz
