#pragma once

// Item dictionaries for the drawer tests: values given as (key, value) pairs put over an item,
// colours as the colour strings items store, and items drawn as the renderer draws them.

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "platform/graphics/CgContext.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <utility>

namespace qz {

namespace drawingtest {

using ItemValue = std::pair<const char *, QVariant>;

// The item with the values put over its own (keys as Latin-1 texts).
inline QVariantMap withValues(QVariantMap item, std::initializer_list<ItemValue> values)
{
    for (const auto &[key, value] : values)
        item.insert(QLatin1String(key), value);
    return item;
}

// An item of the values alone.
inline QVariantMap item(std::initializer_list<ItemValue> values)
{
    return withValues(QVariantMap(), values);
}

inline QString colorText(const QColor &c)
{
    return QString::asprintf("RGBA:%f,%f,%f,%f", c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

// Prepares and draws the item on a transparent bitmap of the size, through the item driver.
inline std::unique_ptr<qz::CgContext> drawn(ItemDrawingDriver &driver, const QVariantMap &item, int width, int height)
{
    auto context = qz::CgContext::createBitmap(width, height);
    EXPECT_TRUE(driver.preloadSelectedWatermarkItem(item));
    driver.processOneWMKObject(QRectF(0, 0, width, height), context.get(), item);
    EXPECT_EQ(context->gStateDepth(), 0);
    return context;
}

inline std::unique_ptr<qz::CgContext> drawn(const QVariantMap &item, int width, int height)
{
    ItemDrawingDriver driver(standardDrawerFactories());
    return drawn(driver, item, width, height);
}

} // namespace drawingtest

} // namespace qz
