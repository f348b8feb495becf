#include "tools/rastrel/PngOutput.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

namespace rastrel {

namespace {
QByteArray encodePng(const QImage &bitmap)
{
    if (bitmap.isNull())
        return QByteArray();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bitmap))
        return QByteArray();
    return data;
}
} // namespace

RastrelStatus writePng(const QImage &bitmap, const QString &pngPath, QString *errorText)
{
    const QByteArray data = encodePng(bitmap);
    if (data.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("the image could not be encoded as PNG");
        return StatusBadImage;
    }
    QSaveFile file(pngPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return StatusPngNotWritten;
    }
    return StatusConverted;
}

} // namespace rastrel
