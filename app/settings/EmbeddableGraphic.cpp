#include "app/settings/EmbeddableGraphic.h"

#include "platform/imageio/ImageSource.h"

#include <QFileInfo>

namespace qz {

bool isEmbeddableGraphic(const QString &path, const QByteArray &content)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bsvg") || suffix == QLatin1String("svg"))
        return true;

    // The type is told by the content, never by the name.
    const std::unique_ptr<ImageSource> source = ImageSource::createWithData(content);
    return source && source->status() == ImageSource::Status::Complete && source->count() > 0;
}

} // namespace qz
