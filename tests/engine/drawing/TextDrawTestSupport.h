#pragma once

// Text items in the open fonts every build machine has (scripts/install-deps), drawn with the text
// drawer the way the renderer drives it, and the pixel measures the text drawer's tests use.

#include "ItemTestSupport.h"

#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/TextDraw.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/PixelMeasures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QList>
#include <QRect>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace qz {

namespace textdrawtest {

inline const QString kSans = QStringLiteral("LiberationSans");
inline const QString kMono = QStringLiteral("LiberationMono");

using drawingtest::colorText;

// Values put over an item; a colour value is a QColor and is stored as a colour string under
// name + "RGBA".
using ItemValues = QList<drawingtest::ItemValue>;

inline void putValues(QVariantMap &item, const ItemValues &values)
{
    for (const auto &[key, value] : values) {
        if (value.typeId() == QMetaType::QColor)
            item.insert(QLatin1String(key) + QStringLiteral("RGBA"), colorText(value.value<QColor>()));
        else
            item.insert(QLatin1String(key), value);
    }
}

// A text item in pixel units at full opacity, black Liberation Sans 40, centred, with the values
// given on top.
inline QVariantMap textItem(const QString &text, const ItemValues &values = {})
{
    QVariantMap m{{QStringLiteral("watermarkType_iOS"), 1},
                  {QStringLiteral("string_UTF8TEXT"), text},
                  {QStringLiteral("textFontName"), kSans},
                  {QStringLiteral("textFontSize"), 40},
                  {QStringLiteral("locationUnits"), 1},
                  {QStringLiteral("location"), 4},
                  {QStringLiteral("opacity"), 1.0},
                  {QStringLiteral("foregroundColorRGBA"), colorText(Qt::black)}};
    putValues(m, values);
    return m;
}

// The item's styled text, as the renderer hands it to the drawer.
inline AttributedStringRef itemText(const QVariantMap &item)
{
    std::optional<qz::AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(item);
    return text ? std::make_shared<const qz::AttributedString>(std::move(*text)) : AttributedStringRef();
}

// Loads the item into the drawer and draws it with its text on a transparent bitmap.
inline std::unique_ptr<qz::CgContext> drawText(TextDraw &drawer, const QVariantMap &item, int width, int height,
                                               const AttributedStringRef &text)
{
    auto context = qz::CgContext::createBitmap(width, height);
    drawer.wmk4LoadObject(item);
    drawer.setAttributedString(text);
    drawer.Update(text, float(width), float(height));
    EXPECT_TRUE(drawer.textWatermark(context.get(), QRectF(0, 0, width, height)));
    EXPECT_EQ(context->gStateDepth(), 0);
    return context;
}

inline std::unique_ptr<qz::CgContext> drawText(TextDraw &drawer, const QVariantMap &item, int width, int height)
{
    return drawText(drawer, item, width, height, itemText(item));
}

using qz::test::connectedAreas;
using qz::test::hasInk;
using qz::test::pixelBounds;
using qz::test::pixelCount;
using qz::test::PixelTest;

inline bool isReddish(QRgb p)
{
    return qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
}
inline bool isBluish(QRgb p)
{
    return qAlpha(p) > 200 && qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80;
}
inline bool isBlackish(QRgb p)
{
    return qAlpha(p) > 200 && qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
}

// The pixel of the bitmap at (x, y) with y up from the bottom row.
inline QRgb pixel(const qz::CgContext &c, int x, int y)
{
    return c.pixelAt(x, y);
}

} // namespace textdrawtest

} // namespace qz
