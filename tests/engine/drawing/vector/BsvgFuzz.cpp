// Binary vector art of any form, read and then drawn small.

#include "engine/drawing/vector/VectorImage.h"
#include "platform/graphics/CgContext.h"
#include "tests/engine/drawing/vector/FuzzQuiet.h"

#include <cstdint>

using namespace qz;

// No result of the parse is looked at: IsValid() alone decides whether the image is drawn. The
// three drawing attributes are set after parsing, so they replace whatever the stream supplied,
// and the small target keeps each run short.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceLogsForFuzzing();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    VectorImage image;
    image.parseBSVGData(bytes);
    if (image.IsValid()) {
        const auto target = qz::CgContext::createBitmap(24, 24);
        image.setFillColor(QColor(Qt::red));
        image.setStrokeColor(QColor(Qt::blue));
        image.setStrokeWidth(1);
        image.Draw(target.get(), 0, 0, 24.0f, 24.0f);
    }
    return 0;
}
