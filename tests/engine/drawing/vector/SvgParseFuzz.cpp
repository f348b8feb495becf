// SVG subset text, parsed and then drawn small.

#include "engine/drawing/vector/VectorImage.h"
#include "engine/drawing/vector/VectorParseError.h"
#include "platform/graphics/CgContext.h"
#include "tests/engine/drawing/vector/FuzzQuiet.h"

#include <cstdint>

using namespace qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceLogsForFuzzing();
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    VectorImage image;
    try {
        image.Parse(text);
    } catch (const VectorParseError &) {
        // Malformed input is expected; what was read so far is drawn all the same.
    }
    image.setFillColor(QColor(Qt::red));
    image.setStrokeColor(QColor(Qt::blue));
    image.setStrokeWidth(1);
    image.setFlip(size % 2 == 0);
    const auto target = qz::CgContext::createBitmap(24, 24);
    image.Draw(target.get(), 0, 0, 24.0f, 24.0f);
    return 0;
}
