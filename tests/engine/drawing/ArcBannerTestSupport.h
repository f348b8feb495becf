#pragma once

// Helpers of the arc and banner text drawer tests: their items from key lists, plain text, drawers
// laid out for their item's text, and where the ink of a drawing lies.

#include "ItemTestSupport.h"

#include "engine/drawing/WatermarkItemDrawer.h"
#include "platform/graphics/CgContext.h"
#include "platform/text/AttributedString.h"
#include "tests/support/PixelMeasures.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QVariantMap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace qz {

namespace arcbannertest {

using drawingtest::item;
using drawingtest::withValues;
using qz::test::pixelCount;

inline AttributedStringRef plain(const QString &text)
{
    return std::make_shared<const qz::AttributedString>(text);
}

// A drawer loaded with the item and laid out for the item's own text on an image of the size.
template<typename Drawer>
std::unique_ptr<Drawer> laidOutDrawer(const QVariantMap &values, float width, float height)
{
    auto d = std::make_unique<Drawer>();
    EXPECT_TRUE(d->wmk4LoadObject(values));
    d->Update(plain(values.value(QStringLiteral("string_UTF8TEXT")).toString()), width, height);
    return d;
}

// A loadable arc item in Helvetica 40 without a text shadow, with extra keys.
inline QVariantMap arcItem(const QString &text, std::initializer_list<drawingtest::ItemValue> extra = {})
{
    return withValues(item({{"watermarkType_iOS", 2},
                            {"string_UTF8TEXT", text},
                            {"textFontName", QStringLiteral("Helvetica")},
                            {"textFontSize", 40},
                            {"dropshadowText", false}}),
                      extra);
}

// Nimbus Mono PS Bold (the stand-in of Courier-Bold) at 25 points has lines exactly 40 high.
inline const QString kFortyFont = QStringLiteral("Courier-Bold");
inline constexpr double kFortySize = 25;

// A loadable banner item in pixel units, with lines 40 high and without a text shadow, with extra keys.
inline QVariantMap barItem(const QString &text, std::initializer_list<drawingtest::ItemValue> extra = {})
{
    return withValues(item({{"watermarkType_iOS", 12},
                            {"string_UTF8TEXT", text},
                            {"textFontName", kFortyFont},
                            {"textFontSize", kFortySize},
                            {"locationUnits", 1},
                            {"dropshadowText", false}}),
                      extra);
}

inline const QString kOpaqueRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000");
inline const QString kOpaqueBlue = QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000");
inline const QString kClearRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,0.000000");

// The pixels whose alpha exceeds the threshold, in device coordinates (origin bottom left, y up).
struct Ink
{
    int count = 0;
    QRect box;            // x from left, y from bottom
    double centreX = 0.0; // mean position of the inked pixels
    double centreY = 0.0;
};

inline Ink inkOf(const qz::CgContext &c, int alphaThreshold = 128, QRect area = QRect())
{
    if (area.isNull())
        area = QRect(0, 0, c.width(), c.height());
    Ink ink;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    double sx = 0, sy = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(c.pixelAt(x, y)) <= alphaThreshold)
                continue;
            ++ink.count;
            sx += x;
            sy += y;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (ink.count > 0) {
        ink.box = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
        ink.centreX = sx / ink.count;
        ink.centreY = sy / ink.count;
    }
    return ink;
}

// Pixels whose channels differ by more than the tolerance (premultiplied values compared).
inline int differingPixels(const qz::CgContext &a, const qz::CgContext &b, int tolerance = 48)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                ++count;
        }
    return count;
}

// Pixels of clearly coloured (not grey) ink.
inline int colouredPixels(const qz::CgContext &c)
{
    int count = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const QRgb p = c.pixelAt(x, y);
            const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
            if (qAlpha(p) > 128 && hi - lo > 80)
                ++count;
        }
    return count;
}

// The drawer's drawing into a bitmap the size of its bounds (at least 1 x 1).
inline std::unique_ptr<qz::CgContext> drawnAlone(WatermarkItemDrawer &drawer)
{
    const QRectF b = drawer.bounds();
    auto context = qz::CgContext::createBitmap(std::max(1, int(std::ceil(b.width()))),
                                               std::max(1, int(std::ceil(b.height()))));
    drawer.drawInContext(context.get());
    return context;
}

} // namespace arcbannertest

} // namespace qz
