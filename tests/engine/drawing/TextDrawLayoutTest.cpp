// The text drawer's loading and layout: the text keys and their defaults, the measured text block,
// the text and frame boxes, and the scaled layout's limits, read from the drawer after a draw.

#include "TextDrawTestSupport.h"

#include "platform/core/DebugLog.h"
#include "platform/typesetter/Framesetter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qz;

using qz::test::LogCapture;
using namespace textdrawtest;

namespace {

// The size the drawer measures for a text on a canvas, before the outline and shadow are added.
QSizeF measured(const QVariantMap &item, const QSizeF &canvas)
{
    // The styled text is dereferenced unchecked, and itemText returns a null pointer when no text
    // can be made from the item, so pass only items that do yield one.
    const QSizeF size = qz::Framesetter(*itemText(item)).suggestFrameSize(canvas);
    // Each side is narrowed to float before rounding up, so a tiny excess in the double does not
    // add a pixel: 52.00000001 becomes 52, not 53.
    return QSizeF(std::ceil(float(size.width())), std::ceil(float(size.height())));
}

} // namespace

TEST(TextDrawLoad, MissingKeysTakeTheTextDefaults)
{
    TextDraw d;
    d.wmk4LoadObject({});
    // A null and an empty QString compare equal, so this accepts either.
    EXPECT_EQ(d.text(), QString());
    // The default font is drawn by its metric stand-in, so the name stays.
    EXPECT_EQ(d.fontName(), QStringLiteral("Apple Chancery"));
    // Without locationUnits the size is the one for relative units (32), not the one for pixel
    // units (5).
    EXPECT_EQ(d.fontSize(), 32.0f);
    EXPECT_EQ(d.textAlignment(), 1);
    EXPECT_TRUE(d.dropshadowText());
    EXPECT_EQ(d.textColor(), QColor(Qt::black));
    EXPECT_EQ(d.dropshadowColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    // Blur and radius are both set by the dropshadowRadius key, but without it they differ: the
    // blur falls back to 1.5 and the radius to 0.
    EXPECT_FLOAT_EQ(d.dropshadowBlur(), 1.5f);
    EXPECT_EQ(d.dropshadowRadius(), 0.0);
    EXPECT_FALSE(d.outlineColor().isValid());
    EXPECT_EQ(d.outlineThickness(), 0.0f);
    EXPECT_FALSE(d.opacity2Color().isValid());
    EXPECT_FALSE(d.useBackground());
}

TEST(TextDrawLoad, FontNameAndSize)
{
    struct Case {
        const char *name;
        QVariantMap item;
        QString fontName;
        float fontSize;
    };
    const QString unknown = QStringLiteral("NoSuchFontAnywhere-Regular");
    const Case cases[] = {
        {"relative units default to 32", {{QStringLiteral("locationUnits"), 0}}, QStringLiteral("Apple Chancery"), 32.0f},
        {"pixel units default to 5", {{QStringLiteral("locationUnits"), 1}}, QStringLiteral("Apple Chancery"), 5.0f},
        {"size as text", {{QStringLiteral("textFontSize"), QStringLiteral("18.5")}}, QStringLiteral("Apple Chancery"), 18.5f},
        {"installed font kept", {{QStringLiteral("textFontName"), kSans}}, kSans, 32.0f},
        {"stand-in font kept", {{QStringLiteral("textFontName"), QStringLiteral("Helvetica")}}, QStringLiteral("Helvetica"), 32.0f},
        {"missing font replaced", {{QStringLiteral("textFontName"), unknown}}, QStringLiteral("Palatino-Roman"), 32.0f},
    };
    for (const Case &c : cases) {
        // A fresh drawer for each case, so no font name or size can carry over from the case
        // before.
        TextDraw d;
        d.wmk4LoadObject(c.item);
        EXPECT_EQ(d.fontName(), c.fontName) << c.name;
        EXPECT_EQ(d.fontSize(), c.fontSize) << c.name;
    }
}

TEST(TextDrawLoad, ShadowDistanceIsKeptWhenTheTextShadowSwitchIsOff)
{
    TextDraw d;
    d.wmk4LoadObject(textItem(QStringLiteral("A"), {{"dropshadow", 3}, {"dropshadowText", false}, {"dropshadowRadius", 2.5}}));
    EXPECT_FALSE(d.dropshadowText());
    // The distance comes from the dropshadow key alone; the false switch does not zero it.
    EXPECT_EQ(d.shadowOffset(), 3.0);
    EXPECT_FLOAT_EQ(d.dropshadowBlur(), 2.5f);
    EXPECT_EQ(d.dropshadowRadius(), 2.5);
}

TEST(TextDrawLoad, OutlineComesFromTheItemAndEachLoadReplacesIt)
{
    TextDraw d;
    // putValues stores the QColor as text under outlineColorRGBA, so this also covers reading the
    // colour back from its string form.
    d.wmk4LoadObject(textItem(QStringLiteral("A"), {{"effect", 4}, {"outlineColor", QColor(Qt::red)}, {"outlineThickness", 3.5}}));
    EXPECT_EQ(d.outlineColor(), QColor(Qt::red));
    EXPECT_EQ(d.outlineThickness(), 3.5f);

    // The drawer is reused: an item without an outline leaves none of the last one.
    d.wmk4LoadObject(textItem(QStringLiteral("B")));
    EXPECT_FALSE(d.outlineColor().isValid());
    EXPECT_EQ(d.outlineThickness(), 0.0f);
}

TEST(TextDrawLoad, EveryLoadIsLoggedWithTheDrawingBit)
{
    {
        // At the default level a load (one for every image of a run) says nothing.
        LogCapture quiet;
        TextDraw d;
        d.wmk4LoadObject(textItem(QStringLiteral("A"), {{"offsetX", 7}}));
        EXPECT_TRUE(quiet.lines().isEmpty()) << qPrintable(quiet.lines().join(u'\n'));
    }
    // The destructor puts the level back to 0 even when the ASSERT below leaves the test early;
    // otherwise later tests in the same process would run with drawing logs on.
    struct DrawingBit {
        DrawingBit() { qz::setDebugLevel(qz::DebugDrawing); }
        ~DrawingBit() { qz::setDebugLevel(0); }
    } bit;
    LogCapture log;
    TextDraw d;
    d.wmk4LoadObject(textItem(QStringLiteral("A"), {{"offsetX", 7}}));
    ASSERT_TRUE(log.contains(QStringLiteral("loaded <TextDraw")));
    // The item sets only offsetX, so the second number is 0.
    EXPECT_TRUE(log.contains(QStringLiteral("Offset 7 x 0")));
}

TEST(TextDrawLayout, NaturalSizeBoxesAroundTheMeasuredText)
{
    const QVariantMap item = textItem(QStringLiteral("Quazel\nPro"), {{"textboxPadding", 5}, {"frameThickness", 3}});
    TextDraw d;
    drawText(d, item, 800, 400);
    // The canvas must be the size drawn on, because the framesetter fits the text into it and
    // another size could break the lines differently.
    const QSizeF text = measured(item, QSizeF(800, 400));
    EXPECT_EQ(d.textSize(), text);
    EXPECT_EQ(d.scaleResizing(), 1.0);
    // The padding of 5 counts on both sides, which gives the 10.
    EXPECT_EQ(d.watermarkImageRect(), QRectF(0, 0, text.width() + 10, text.height() + 10));
    // The frame of 3 goes around the padded box on both sides: 10 + 6 = 16.
    EXPECT_EQ(d.boarderRect(), QRectF(0, 0, text.width() + 16, text.height() + 16));
    EXPECT_EQ(d.layerSize(), d.boarderRect().size());
    // Two lines: the block is taller than one line of the same text.
    EXPECT_GT(text.height(), measured(textItem(QStringLiteral("Quazel")), QSizeF(800, 400)).height() * 1.5);
}

TEST(TextDrawLayout, OutlineAndSignedShadowOffsetChangeTheTextBlock)
{
    struct Case {
        const char *name;
        ItemValues values;
        // Expected change against the plain text. The outline adds its thickness once per
        // dimension, 6 and not 12, and only with effect 4. The shadow adds its distance times the
        // sine of the direction to the width and times the cosine to the height, so 4 at 180
        // degrees gives a height change of -4.
        QSizeF growth;
    };
    const Case cases[] = {
        {"outline effect", {{"effect", 4}, {"outlineThickness", 6}}, QSizeF(6, 6)},
        {"outline width without the effect", {{"outlineThickness", 6}}, QSizeF(0, 0)},
        {"shadow up", {{"dropshadow", 4}, {"dropshadowDirection", 0}}, QSizeF(0, 4)},
        {"shadow right", {{"dropshadow", 4}, {"dropshadowDirection", 90}}, QSizeF(4, 0)},
        {"shadow down shrinks", {{"dropshadow", 4}, {"dropshadowDirection", 180}}, QSizeF(0, -4)},
        {"shadow left shrinks", {{"dropshadow", 4}, {"dropshadowDirection", 270}}, QSizeF(-4, 0)},
    };
    for (const Case &c : cases) {
        const QVariantMap item = textItem(QStringLiteral("HHHH"), c.values);
        TextDraw d;
        drawText(d, item, 800, 400);
        const QSizeF plain = measured(item, QSizeF(800, 400));
        // QSizeF compares approximately, so a tiny rounding remainder in a size does not fail the
        // case.
        EXPECT_EQ(d.textSize(), plain + c.growth) << c.name;
    }
}

TEST(TextDrawLayout, ScaledLayoutFillsItsShareOfTheImage)
{
    struct Case {
        const char *name;
        ItemValues values;
        QSize image;
        double width;  // expected text block width, 0: not checked
        double height; // expected text block height, 0: not checked
    };
    // The share is scale percent of the chosen side, rounded up: 50% of 1001 is 500.5, so 501. At
    // 90 or 270 degrees a landscape image is measured by its height, 50% of 600 = 300, while a
    // portrait one keeps its width. Relative padding is a percentage taken off both ends: 500 - 2
    // * 50 = 400.
    const Case cases[] = {
        {"half the width", {{"scale", 50}, {"scaleType", 1}}, QSize(1000, 600), 500, 0},
        {"half the width rounded up", {{"scale", 50}, {"scaleType", 1}}, QSize(1001, 600), 501, 0},
        {"half the height", {{"scale", 50}, {"scaleType", 2}}, QSize(1000, 600), 0, 300},
        {"scale type 3 uses the height", {{"scale", 50}, {"scaleType", 3}}, QSize(1000, 600), 0, 300},
        {"whole width less one frame thickness", {{"scale", 100}, {"scaleType", 1}, {"frameThickness", 4}}, QSize(1000, 600), 996, 0},
        {"quarter turn on landscape fits the height", {{"scale", 50}, {"scaleType", 1}, {"rotation", 90}}, QSize(1000, 600), 300, 0},
        {"three-quarter turn too", {{"scale", 50}, {"scaleType", 1}, {"rotation", 270}}, QSize(1000, 600), 300, 0},
        {"45 degrees does not swap", {{"scale", 50}, {"scaleType", 1}, {"rotation", 45}}, QSize(1000, 600), 500, 0},
        {"quarter turn on portrait keeps the width", {{"scale", 50}, {"scaleType", 1}, {"rotation", 90}}, QSize(600, 1000), 300, 0},
        {"relative padding comes off the share", {{"scale", 50}, {"scaleType", 1}, {"locationUnits", 0}, {"textboxPadding", 5}}, QSize(1000, 600), 400, 0},
    };
    for (const Case &c : cases) {
        const QVariantMap item = textItem(QStringLiteral("HHHH"), c.values);
        TextDraw d;
        drawText(d, item, c.image.width(), c.image.height());
        const QSizeF plain = measured(item, c.image);
        // Names the case in each failure below, since the checks carry no message of their own.
        SCOPED_TRACE(c.name);
        if (c.width != 0) {
            EXPECT_EQ(d.textSize().width(), c.width);
            // The factor is taken from the rounded width: for the 1001 image it is 501 over the
            // measured width, not 500.5.
            EXPECT_DOUBLE_EQ(d.scaleResizing(), c.width / plain.width());
            // The other side follows the same factor and is rounded up through float as in
            // measured(). A 116 by 46 text made 500 wide would get 46 * 500 / 116 = 198.3, so 199.
            EXPECT_EQ(d.textSize().height(), std::ceil(float(plain.height() * d.scaleResizing())));
        }
        if (c.height != 0) {
            EXPECT_EQ(d.textSize().height(), c.height);
            EXPECT_DOUBLE_EQ(d.scaleResizing(), c.height / plain.height());
        }
        // The box around the block takes the item's padding as pixels in both unit modes.
        const double padding = item.value(QStringLiteral("textboxPadding")).toDouble();
        EXPECT_EQ(d.watermarkImageRect().size(), d.textSize() + QSizeF(2 * padding, 2 * padding));
    }
}

TEST(TextDrawLayout, WithoutTextTheBoxIsSizedByThePaddings)
{
    const QVariantMap item = textItem(QString(), {{"textboxPadding", 10}, {"frameThickness", 2}});
    TextDraw d;
    // The null text is passed explicitly, so the drawing has no block to measure and must still
    // succeed.
    drawText(d, item, 400, 300, AttributedStringRef());
    // An empty block leaves just the padding, 2 * 10 on each axis.
    EXPECT_EQ(d.watermarkImageRect(), QRectF(0, 0, 20, 20));
    // Here each side counts the padding twice plus the frame, 10 + 10 + 2 = 22, so 44 across.
    EXPECT_EQ(d.boarderRect(), QRectF(0, 0, 44, 44));
    EXPECT_EQ(d.layerSize(), QSizeF(44, 44));
}

TEST(TextDrawLayout, ImageUpdateRecomputesRelativePaddingsOnlyForANewSize)
{
    TextDraw d;
    d.wmk4LoadObject(textItem(QStringLiteral("A"), {{"locationUnits", 0}, {"textboxPadding", 10}}));
    d.Update(nullptr, 2000, 1000);
    // Relative padding is a percentage of the matching image side: 10% of 2000 across and 10% of
    // 1000 up.
    EXPECT_EQ(d.paddingH(), 200.0);
    EXPECT_EQ(d.paddingV(), 100.0);
    // A marker value no recomputation would give: if the next update with the same size worked the
    // padding out again, it would return to 200.
    d.setPaddingH(1);
    d.Update(nullptr, 2000, 1000);
    EXPECT_EQ(d.paddingH(), 1.0);
    // Only the width changes, which is enough to trigger the recomputation: 10% of 500 replaces
    // the marker.
    d.Update(nullptr, 500, 1000);
    EXPECT_EQ(d.paddingH(), 50.0);
    EXPECT_EQ(d.canvasBounds(), QRectF(0, 0, 500, 1000));
}
