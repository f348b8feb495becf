#pragma once

// Border items and drawing them as the renderer does, for the border drawer's tests.

#include "ItemTestSupport.h"

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "platform/graphics/CgContext.h"

#include <gtest/gtest.h>

#include <QVariantMap>

namespace bordertest {

using drawingtest::colorText;

// A border item at full opacity with the values given.
inline QVariantMap borderItem(std::initializer_list<drawingtest::ItemValue> values)
{
    return drawingtest::withValues({{QStringLiteral("watermarkType_iOS"), 5}, {QStringLiteral("opacity"), 1.0}}, values);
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

inline bool isClear(const qz::CgContext &context)
{
    const QImage &bitmap = context.bitmap();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y) != 0)
                return false;
    return true;
}

} // namespace bordertest
