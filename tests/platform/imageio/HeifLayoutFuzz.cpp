// Fuzz entry point for the walk through a HEIF file's boxes that tells a decode's cost: the
// primary item, the item types, the images' extents and which image has which.

#include "platform/imageio/HeifLayout_p.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    static_cast<void>(qz::imageio::readHeifLayout(bytes));
    return 0;
}
