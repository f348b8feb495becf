// The text drawer on real bitmaps: tile pattern, placement, the frame box, rotation, opacity,
// shadow, outline, scaling with the image, shaped and right-to-left scripts, its diagnostics, and
// the drawer reached through the item driver.

#include "TextDrawTestSupport.h"

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "platform/core/DebugLog.h"
#include "platform/typesetter/TextLine.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace qz;

using qz::test::LogCapture;
using namespace textdrawtest;

namespace {

// "HHHH" in Liberation Mono 10 measures 24 x 12; scaled to 20 % of a 1000-pixel width it makes a
// text block, and with no padding or frame a box, of 200 x 100, on an opaque blue background.
QVariantMap boxItem(const ItemValues &values = {})
{
    QVariantMap item = textItem(QStringLiteral("HHHH"), {{"textFontName", kMono},
                                                        {"textFontSize", 10},
                                                        {"scale", 20},
                                                        {"scaleType", 1},
                                                        {"backgroundColor", QColor(Qt::blue)}});
    putValues(item, values);
    return item;
}

QList<QRect> sortedByRowAndColumn(QList<QRect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    return rects;
}

// The styled text of the item with its first character drawn red and the rest blue.
AttributedStringRef firstCharacterRed(const QVariantMap &item)
{
    qz::AttributedString text = *itemText(item);
    text.modifyAttributes(0, text.length(), [](qz::TextAttributes &a) { a.drawingColor = qz::RgbaColor::rgb(0, 0, 1); });
    text.modifyAttributes(0, 1, [](qz::TextAttributes &a) { a.drawingColor = qz::RgbaColor::rgb(1, 0, 0); });
    return std::make_shared<const qz::AttributedString>(text);
}

double centreX(const QRect &r)
{
    return r.x() + r.width() / 2.0;
}

class DebugLevel
{
public:
    explicit DebugLevel(quint32 bits)
        : m_saved(qz::debugLevel())
    {
        qz::setDebugLevel(bits);
    }
    ~DebugLevel() { qz::setDebugLevel(m_saved); }

private:
    quint32 m_saved;
};

} // namespace

TEST(TextDrawTiling, WorkedExampleGivesSeventeenStaggeredBoxes)
{
    TextDraw d;
    auto c = drawText(d, boxItem({{"repeat", true}, {"tileGap_iOS", 20}}), 1000, 600);
    ASSERT_EQ(d.layerSize(), QSizeF(200, 100));

    // Steps 220 x 120: 4 columns, 5 rows; rows start at y 10, 130, ...; the first, third and
    // fifth rows are shifted to x 180 and hold three boxes, the others start at 70 and hold four.
    QList<QRect> expected;
    for (int row = 0; row < 5; ++row) {
        const int y = 10 + 120 * row;
        const QList<int> xs = row % 2 == 0 ? QList<int>{180, 400, 620} : QList<int>{70, 290, 510, 730};
        for (int x : xs)
            expected.append(QRect(x, y, 200, 100));
    }
    EXPECT_EQ(sortedByRowAndColumn(connectedAreas(*c)), expected);
    // Every box is the opaque background with the text inside it.
    EXPECT_TRUE(isBluish(pixel(*c, 181, 11)));
    EXPECT_GT(pixelCount(*c, isBlackish), 17 * 500);
}

TEST(TextDrawTiling, ATilesTextSitsHalfItsFrameLineFurtherIn)
{
    // Where the text of the first tile lies against the centre of its box (x right, y up).
    const auto textInItsBox = [](const ItemValues &values) {
        TextDraw d;
        d.setFitsIntoImage(false);
        auto c = drawText(d, boxItem(values), 1000, 600);
        const QList<QRect> tiles = sortedByRowAndColumn(connectedAreas(*c));
        EXPECT_FALSE(tiles.isEmpty());
        if (tiles.isEmpty())
            return QPointF();
        const QRect box = tiles.first();
        const QRect text = pixelBounds(*c, isBlackish, box);
        return QPointF(centreX(text) - centreX(box), text.y() + text.height() / 2.0 - (box.y() + box.height() / 2.0));
    };
    const QPointF bare = textInItsBox({{"repeat", true}, {"tileGap_iOS", 20}});
    const QPointF framed = textInItsBox({{"repeat", true}, {"tileGap_iOS", 20}, {"frameThickness", 10}, {"borderColor", QColor(Qt::red)}});
    EXPECT_NEAR(framed.x() - bare.x(), 5, 0.5);
    EXPECT_NEAR(framed.y() - bare.y(), 5, 0.5);
}

TEST(TextDrawTiling, OffsetsStartAndSpaceThePatternAndTilesShrinkIntoASmallRoom)
{
    {
        // Margins of 100 x 50: area 800 x 500, 3 columns and 4 rows; extraX 160, extraY 40.
        TextDraw d;
        auto c = drawText(d, boxItem({{"repeat", true}, {"tileGap_iOS", 20}, {"offsetX", 100}, {"offsetY", 50}}), 1000, 600);
        const QList<QRect> areas = sortedByRowAndColumn(connectedAreas(*c));
        ASSERT_FALSE(areas.isEmpty());
        EXPECT_EQ(areas.first(), QRect(290, 70, 200, 100));
        EXPECT_EQ(areas.last().y(), 70 + 3 * 120);
        for (const QRect &r : areas) {
            EXPECT_GE(r.left(), 100);
            EXPECT_LE(r.right(), 1000 - 100);
        }
    }
    {
        // An area of 200 is narrower than one step (220) but holds a box of 200: one column of
        // boxes at their own size, where the pattern puts them. The shifted rows start half a step
        // (110) further in, past the margin; the image holds them, so they stay there.
        TextDraw d;
        auto c = drawText(d, boxItem({{"repeat", true}, {"tileGap_iOS", 20}, {"offsetX", 400}}), 1000, 600);
        const QList<QRect> areas = sortedByRowAndColumn(connectedAreas(*c));
        ASSERT_EQ(areas.size(), 5);
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(areas.at(row), QRect(row % 2 == 0 ? 510 : 400, 10 + 120 * row, 200, 100)) << row;
        EXPECT_EQ(d.takeNoRoom(), QString());
    }
    {
        // Boxes of 200 between margins 100 apart are larger than their room: they are made as
        // wide as it, no narrower, and the pattern of the smaller boxes places them (its shifted
        // rows half a step of 120 further in).
        TextDraw d;
        auto c = drawText(d, boxItem({{"repeat", true}, {"tileGap_iOS", 20}, {"offsetX", 450}}), 1000, 600);
        const QList<QRect> areas = sortedByRowAndColumn(connectedAreas(*c));
        ASSERT_FALSE(areas.isEmpty());
        for (const QRect &r : areas) {
            EXPECT_GE(r.width(), 98);
            EXPECT_LE(r.width(), 100);
        }
        EXPECT_EQ(areas.at(0).left(), 510);
        EXPECT_EQ(areas.at(1).left(), 450);
        EXPECT_EQ(d.takeNoRoom(), QString());
    }
}

TEST(TextDrawPlacement, SingleCopyBoxAtItsLocation)
{
    struct Case {
        const char *name;
        ItemValues values;
        QRect ink; // x, y up
    };
    const Case cases[] = {
        {"top left", {{"location", 0}, {"offsetX", 10}, {"offsetY", 20}}, QRect(10, 600 - 100 - 20, 200, 100)},
        {"bottom right", {{"location", 8}, {"offsetX", 10}, {"offsetY", 20}}, QRect(1000 - 200 - 10, 20, 200, 100)},
        {"centre ignores offsets", {{"location", 4}, {"offsetX", 10}, {"offsetY", 20}}, QRect(400, 250, 200, 100)},
    };
    for (const Case &c : cases) {
        TextDraw d;
        auto context = drawText(d, boxItem(c.values), 1000, 600);
        EXPECT_EQ(pixelBounds(*context), c.ink) << c.name;
    }
}

TEST(TextDrawPlacement, TextIsCentredInItsFramedBox)
{
    // A frame line of 10 is centred on the box edge; the box moves in by half of it, so that the
    // frame's outer edge lies on the offsets. The text block (the box less frame and padding) is
    // centred in the box in every corner.
    for (int location : {0, 2, 6, 8}) {
        SCOPED_TRACE(location);
        const QVariantMap item = textItem(QStringLiteral("HHHH"), {{"textFontName", kMono},
                                                                   {"location", location},
                                                                   {"offsetX", 30},
                                                                   {"offsetY", 20},
                                                                   {"textboxPadding", 4},
                                                                   {"frameThickness", 10},
                                                                   {"borderColor", QColor(Qt::blue)},
                                                                   {"foregroundColor", QColor(Qt::red)}});
        TextDraw d;
        auto c = drawText(d, item, 800, 500);
        const QSizeF box = d.layerSize();
        const QRect frame = pixelBounds(*c, isBluish);
        const QRect text = pixelBounds(*c, isReddish);
        EXPECT_EQ(frame.width(), box.width() + 10);
        EXPECT_EQ(frame.height(), box.height() + 10);
        EXPECT_EQ(location == 0 || location == 6 ? frame.x() : 800 - frame.right() - 1, 30);
        EXPECT_EQ(location >= 6 ? frame.y() : 500 - frame.bottom() - 1, 20);
        // Inside the frame line, centred across.
        EXPECT_TRUE(frame.adjusted(10, 10, -10, -10).contains(text));
        EXPECT_NEAR(centreX(text), centreX(frame), 1.5);
    }
}

TEST(TextDrawPlacement, EmptyTextDrawsItsBackgroundAlone)
{
    const QVariantMap item = textItem(QString(), {{"textboxPadding", 15}, {"backgroundColor", QColor(Qt::blue)}, {"location", 6}});
    TextDraw d;
    auto c = drawText(d, item, 300, 200, std::make_shared<const qz::AttributedString>());
    EXPECT_EQ(pixelBounds(*c), QRect(0, 0, 30, 30));
    EXPECT_EQ(pixelCount(*c, isBluish), 30 * 30);
}

TEST(TextDrawPlacement, TextIsCentredInItsBoxAndTurnsClockwise)
{
    const QVariantMap item = textItem(QStringLiteral("HHHHHH"), {{"textFontName", kMono}});
    {
        TextDraw d;
        auto c = drawText(d, item, 600, 600, firstCharacterRed(item));
        const QRect ink = pixelBounds(*c);
        EXPECT_NEAR(centreX(ink), 300.0, 1.5);
        EXPECT_GT(ink.width(), 2 * ink.height());
        EXPECT_LT(centreX(pixelBounds(*c, isReddish)), centreX(pixelBounds(*c, isBluish)));
    }
    {
        // A quarter turn clockwise: the text reads downwards, its first letter at the top.
        QVariantMap turned = item;
        turned.insert(QStringLiteral("rotation"), 90);
        TextDraw d;
        auto c = drawText(d, turned, 600, 600, firstCharacterRed(turned));
        const QRect ink = pixelBounds(*c);
        EXPECT_GT(ink.height(), 2 * ink.width());
        EXPECT_GT(pixelBounds(*c, isReddish).y(), pixelBounds(*c, isBluish).y());
    }
}

TEST(TextDrawAppearance, OpacityShadowAndContextLeftAsFound)
{
    {
        TextDraw d;
        auto c = drawText(d, textItem(QStringLiteral("HHH"), {{"opacity", 0.5}}), 400, 200);
        int maxAlpha = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                maxAlpha = std::max(maxAlpha, qAlpha(c->pixelAt(x, y)));
        EXPECT_NEAR(maxAlpha, 128, 2);
    }
    {
        // "dropshadow" alone decides: the text casts its shadow with "dropshadowText" off.
        TextDraw d;
        auto c = drawText(d,
                          textItem(QStringLiteral("HHH"), {{"dropshadow", 8},
                                                           {"dropshadowDirection", 90},
                                                           {"dropshadowText", false},
                                                           {"dropshadowColor", QColor(Qt::red)}}),
                          400, 200);
        const QRect text = pixelBounds(*c, isBlackish);
        const QRect shadow = pixelBounds(*c, isReddish);
        ASSERT_FALSE(shadow.isEmpty());
        EXPECT_NEAR(shadow.right() - text.right(), 8, 1);
        EXPECT_NEAR(shadow.y(), text.y(), 1);
    }
    {
        // Shadow, blend mode and text drawing mode of the item do not outlive its drawing.
        TextDraw d;
        auto c = drawText(d, textItem(QStringLiteral("H"), {{"dropshadow", 3}, {"CGBlendMode", 1014}, {"effect", 4}}), 200, 100);
        EXPECT_FALSE(c->shadow().color().isValid());
        EXPECT_EQ(c->blendMode(), qz::CgBlendMode::Normal);
        EXPECT_EQ(c->textDrawingMode(), qz::CgTextDrawingMode::Fill);
        EXPECT_EQ(c->alpha(), 1.0);
    }
}

TEST(TextDrawAppearance, OutlineEffectStrokesInTheOutlineColourUnderTheFill)
{
    const QVariantMap outlined =
        textItem(QStringLiteral("HHH"), {{"textFontSize", 80}, {"effect", 4}, {"outlineColor", QColor(Qt::red)}, {"outlineThickness", 8}});
    TextDraw d;
    auto c = drawText(d, outlined, 500, 200);
    const QRect fill = pixelBounds(*c, isBlackish);
    const QRect stroke = pixelBounds(*c, isReddish);
    ASSERT_FALSE(fill.isEmpty());
    ASSERT_FALSE(stroke.isEmpty());
    // The outline lies around the glyphs, its outer half beyond the fill on every side.
    EXPECT_TRUE(stroke.contains(fill));
    EXPECT_NEAR(fill.left() - stroke.left(), 4, 1);
    EXPECT_NEAR(stroke.right() - fill.right(), 4, 1);
    // Across the middle of the first stem: outline, then fill, then outline.
    const int y = fill.y() + fill.height() / 2;
    int x = stroke.left();
    while (x < fill.right() && !isBlackish(c->pixelAt(x, y)))
        ++x;
    EXPECT_GE(x - stroke.left(), 3);
    EXPECT_TRUE(isReddish(c->pixelAt(stroke.left() + 1, y)));

    // The same item with the plain effect has no outline.
    QVariantMap plain = outlined;
    plain.insert(QStringLiteral("effect"), 1);
    TextDraw p;
    EXPECT_EQ(pixelCount(*drawText(p, plain, 500, 200), isReddish), 0);
}

TEST(TextDrawScaling, SizeRelativeToTheImageFollowsTheScaleSetting)
{
    struct Case {
        const char *name;
        ItemValues values;
        bool scalesWithImage;
    };
    const Case cases[] = {
        {"half the width", {{"scale", 50}, {"scaleType", 1}}, true},
        {"40 % of the height", {{"scale", 40}, {"scaleType", 2}}, true},
        {"natural size stays in pixels", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap item = textItem(QStringLiteral("Quazel 2024"), c.values);
        item.insert(QStringLiteral("locationUnits"), 0);
        item.insert(QStringLiteral("textFontSize"), 32);
        TextDraw d;
        const QRect small = pixelBounds(*drawText(d, item, 1000, 500));
        const QSizeF smallBlock = d.textSize();
        const QRect large = pixelBounds(*drawText(d, item, 6000, 3000));
        ASSERT_FALSE(small.isEmpty());
        ASSERT_FALSE(large.isEmpty());
        if (c.scalesWithImage) {
            // Six times the image, six times the text, in the same place.
            EXPECT_NEAR(d.textSize().width(), 6 * smallBlock.width(), 6);
            EXPECT_NEAR(d.textSize().height(), 6 * smallBlock.height(), 6);
            EXPECT_NEAR(large.width() / 6000.0, small.width() / 1000.0, 0.003);
            EXPECT_NEAR(large.height() / 3000.0, small.height() / 500.0, 0.003);
            EXPECT_NEAR(centreX(large) / 6000.0, centreX(small) / 1000.0, 0.002);
        } else {
            EXPECT_EQ(d.textSize(), smallBlock);
            EXPECT_NEAR(large.width(), small.width(), 1);
            EXPECT_NEAR(large.height(), small.height(), 1);
        }
    }
}

TEST(TextDrawScripts, ShapedAndOrderedByTheirWritingDirection)
{
    struct Case {
        const char *name;
        QString text;
        QString font;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"Arabic", QStringLiteral("السلام عليكم"), QStringLiteral("DejaVuSans"), true},
        {"Devanagari", QStringLiteral("नमस्ते दुनिया"), QStringLiteral("Lohit-Devanagari"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap item = textItem(c.text, {{"textFontName", c.font}, {"textFontSize", 48}});
        // Joined letters and conjuncts: the glyphs are not the code points one by one.
        const qz::TextLine line = qz::TextLine::fromAttributedString(*itemText(item));
        EXPECT_NE(line.glyphCount(), c.text.size());
        EXPECT_EQ(line.isRightToLeft(), c.rightToLeft);

        TextDraw d;
        auto context = drawText(d, item, 700, 200, firstCharacterRed(item));
        const QRect first = pixelBounds(*context, isReddish);
        const QRect rest = pixelBounds(*context, isBluish);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(rest.isEmpty());
        // Every word is drawn, on one line as measured.
        const QRect ink = pixelBounds(*context);
        EXPECT_GT(ink.width(), 0.9 * d.textSize().width());
        EXPECT_LT(ink.height(), d.textSize().height());
        // The first letter at the start of the line: its right end, or its left end.
        if (c.rightToLeft)
            EXPECT_GT(first.x(), rest.x() + 0.75 * rest.width());
        else
            EXPECT_LT(first.x() + first.width(), rest.x() + 0.25 * rest.width());
    }
}

TEST(TextDrawDiagnostics, PerCopyLinesOnlyWithTheDrawingBit)
{
    const QVariantMap item = boxItem({{"repeat", true}, {"tileGap_iOS", 20}});
    auto copyLines = [](const LogCapture &log) {
        const QStringList lines = log.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const QString &l) { return l.startsWith(QStringLiteral("Draw Text: textSize.width")); });
    };
    {
        DebugLevel level(0);
        LogCapture log;
        TextDraw d;
        drawText(d, item, 1000, 600);
        EXPECT_EQ(copyLines(log), 0);
        EXPECT_FALSE(log.contains(QStringLiteral("Repeat: ")));
    }
    {
        DebugLevel level(qz::DebugDrawing);
        LogCapture log;
        TextDraw d;
        auto c = drawText(d, item, 1000, 600);
        EXPECT_EQ(copyLines(log), 17);
        EXPECT_TRUE(log.contains(QStringLiteral("Repeat: 1000.0x600.0; cnt: 4x5")));
        EXPECT_TRUE(log.contains(QStringLiteral("start at 180")));
        EXPECT_FALSE(d.debugDrawing());
        // The tiling area is outlined in blue and the used area in red.
        EXPECT_GT(pixelCount(*c, [](QRgb p) { return qBlue(p) > 100 && qRed(p) < 60 && qAlpha(p) > 100 && qAlpha(p) < 250; }), 0);
    }
}

TEST(TextDrawDriver, TheStandardDriverDrawsTextItemsWithTheTextDrawer)
{
    ItemDrawingDriver driver(standardDrawerFactories());
    const QVariantMap item = textItem(QStringLiteral("Quazel"), {{"foregroundColor", QColor(Qt::red)}});
    auto c = qz::CgContext::createBitmap(400, 200);
    ASSERT_TRUE(driver.preloadSelectedWatermarkItem(item));
    ASSERT_NE(dynamic_cast<TextDraw *>(driver.textDrawing()), nullptr);
    driver.processOneWMKObject(QRectF(0, 0, 400, 200), c.get(), item);
    EXPECT_EQ(c->gStateDepth(), 0);
    const QRect ink = pixelBounds(*c, isReddish);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(centreX(ink), 200, 2);
}
