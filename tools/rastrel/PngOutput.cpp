#include "tools/rastrel/PngOutput.h"

#include <QBuffer>
#include <QImageWriter>
#include "tools/rastrel/OutputReplacement.h"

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
    // Never through a link at the path: a new file renamed over it.
    OutputReplacement file(pngPath);
    if (!file.open(errorText))
        return StatusPngNotWritten;
    if (file.file().write(data) != data.size() || !file.file().flush()) {
        if (errorText)
            *errorText = file.file().errorString();
        return StatusPngNotWritten;
    }
    if (!file.commit(errorText))
        return StatusPngNotWritten;
    return StatusConverted;
}

} // namespace rastrel
