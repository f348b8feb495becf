// Fuzz entry point for the PNG reader: the whole decode of whatever bytes come.

#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/PngReader_p.h"

#include <QImage>

#include <cstdint>

using namespace qz::imageio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    initLibraries();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Damaged input is the point: failures are answers here.
    QString error;
    static_cast<void>(decodePng(bytes, error));
    return 0;
}
