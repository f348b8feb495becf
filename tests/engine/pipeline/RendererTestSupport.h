#pragma once

// Items, graphic files and drawing through the renderer for the renderer tests: items are built
// from (key, value) pairs, graphics written as files into the test's home folder, and an item is
// drawn the way a run draws it (kind set, graphic cleared, prepared, then drawn).

#include "engine/pipeline/DrawWatermark.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <utility>

namespace qz {

namespace renderertest {

using ItemValue = std::pair<const char *, QVariant>;

inline QVariantMap item(std::initializer_list<ItemValue> values)
{
    QVariantMap map;
    for (const auto &[key, value] : values)
        map.insert(QLatin1String(key), value);
    return map;
}

inline QString colorText(const QColor &c)
{
    return QString::asprintf("RGBA:%f,%f,%f,%f", c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

// An opaque square of one colour.
inline QImage square(int size, const QColor &colour)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Writes the image as a file of the format into the test's home folder; answers its path.
inline QString writeGraphic(const QString &name, const QImage &image, const char *format = "PNG")
{
    const QString path = qz::test::homePath() + QLatin1Char('/') + name;
    EXPECT_TRUE(qz::test::writeFile(path, qz::test::imageFileBytes(image, format)));
    return path;
}

// Prepares the item as a run does (kind from the item, graphic cleared unless one is given).
inline bool prepare(DrawWatermark &renderer, const QVariantMap &item, const QImage &graphic = QImage())
{
    renderer.wmkIOStype = qint32(item.value(QStringLiteral("watermarkType_iOS")).toInt());
    renderer.watermarkGraphic = graphic;
    return renderer.preloadSelectedWatermarkItem(item);
}

// Draws a prepared item on the bitmap over its whole rectangle; the state stack must balance.
inline void draw(DrawWatermark &renderer, qz::CgContext &bitmap, const QVariantMap &item)
{
    renderer.processOneWMKObject(QRectF(0, 0, bitmap.width(), bitmap.height()), &bitmap, item);
    EXPECT_EQ(bitmap.gStateDepth(), 0);
}

// Prepares and draws the item on a new transparent bitmap.
inline std::unique_ptr<qz::CgContext> drawn(DrawWatermark &renderer, const QVariantMap &item, int width, int height)
{
    auto bitmap = qz::CgContext::createBitmap(width, height);
    if (prepare(renderer, item))
        draw(renderer, *bitmap, item);
    return bitmap;
}

// The number of pixels with any ink.
inline int inkCount(const qz::CgContext &bitmap)
{
    int n = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            n += qAlpha(bitmap.pixelAt(x, y)) > 0 ? 1 : 0;
    return n;
}

// A graphic item placed at the centre at its own pixel size, fully opaque.
inline QVariantMap graphicItem(const QString &path, int kind = 3)
{
    return item({{"watermarkType_iOS", kind},
                 {"graphicsPath", path},
                 {"opacity", 1.0},
                 {"location", 4},
                 {"locationUnits", 1}});
}

} // namespace renderertest

} // namespace qz
