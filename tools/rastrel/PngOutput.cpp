#include "tools/rastrel/PngOutput.h"

#include "platform/core/FileWriting.h"

#include <QBuffer>
#include <QImageWriter>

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
    // Never through a link, a pipe or a folder at the path, and whole or not at all.
    QString reason;
    if (!qz::files::writeFile(pngPath, data, &reason)) {
        if (errorText)
            *errorText = reason;
        return StatusPngNotWritten;
    }
    return StatusConverted;
}

} // namespace rastrel
