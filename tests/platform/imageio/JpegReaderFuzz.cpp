// Fuzz entry point for the JPEG reader: the header, a whole decode and a decode at a reduced scale
// (which a progressive file answers from its first scans) of whatever bytes come.

#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"

#include <QImage>

#include <cstdint>

using namespace qz::imageio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    initLibraries();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Damaged input is the point: failures are answers here.
    QString error;
    if (const std::unique_ptr<ImageDecoder> decoder = createJpegDecoder(bytes)) {
        ImageInfo info;
        static_cast<void>(decoder->readInfo(info, error));
    }
    static_cast<void>(decodeJpegData(bytes, 0, error));
    static_cast<void>(decodeJpegData(bytes, 64, error));
    return 0;
}
