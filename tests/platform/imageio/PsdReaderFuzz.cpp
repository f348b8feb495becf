// Fuzz entry point for the Photoshop reader: header, resources, layer section and merged image.

#include "platform/imageio/ImageCodec_p.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoder = qz::imageio::createPsdDecoder(bytes);
    qz::imageio::ImageInfo info;
    QString error;
    if (decoder->readInfo(info, error)) {
        decoder->decode(0, 0, error);
        decoder->embeddedPreview(0);
    }
    return 0;
}
