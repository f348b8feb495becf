// Fuzz entry point for the metadata mapping: whatever metadata a file holds goes to a properties
// dictionary, into the carried form and back, and is written into a small JPEG. The same bytes
// are also read as carried metadata, which properties dictionaries bring from outside.

#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/ImagePropertyKeys.h"

#include <QImage>

#include <cstdint>

using namespace qz::imageio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    initLibraries();
    static const QByteArray jpeg = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(0xff336699);
        QByteArray out;
        QString error;
        if (!encodeJpeg(image, EncodeOptions(), out, error))
            qFatal("the target JPEG cannot be encoded: %s", qPrintable(error));
        return out;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    MetadataSet set;
    QByteArray icc;
    QString error;
    // Damaged input is the point: the mapping below runs on whatever could be read.
    static_cast<void>(readMetadata(bytes, set, &icc, error));
    QVariantMap properties;
    metadataToProperties(set, properties);
    properties.insert(qz::kQzImagePropertySourceMetadata, encodeCarrier(set));
    properties.remove(qz::kCGImagePropertyGPSDictionary);
    MetadataSet out = metadataFromProperties(properties, QSize(8, 8));
    QByteArray file = jpeg;
    embedMetadata(file, out, error);

    const QVariantMap carried{{qz::kQzImagePropertySourceMetadata, bytes}};
    out = metadataFromProperties(carried, QSize(8, 8));
    return 0;
}
