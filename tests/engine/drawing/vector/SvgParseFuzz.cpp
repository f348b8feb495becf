// SVG subset text, parsed and then drawn small.

#include "engine/drawing/vector/VectorImage.h"
#include "engine/drawing/vector/VectorParseError.h"
#include "tests/engine/drawing/vector/FuzzQuiet.h"

#include <QImage>

#include <cstdint>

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
    QImage target(24, 24, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    image.Draw(target, 0, 0, 24.0f, 24.0f);
    return 0;
}
