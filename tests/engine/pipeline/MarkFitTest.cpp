// Marks on ordinary photos, measured against their items' own layout: each item is drawn once as
// the item says, wherever the image cuts it (the layout of its kind, sizes and places from the
// item's scale, units, location and offsets), and once as a run draws it. Where the item's own
// mark lies inside the image, the run draws exactly that mark; where the image would cut it, the
// run draws it whole, at its own size (moved inward just enough) unless it is larger than the
// image, and then as large as the image allows. A repeated mark's offsets give its pattern a start
// and a spacing: copies the image holds stay where the pattern puts them. A mark is left out ("no
// room") only where it had to be made smaller than a legible size.
//
// The ink is every pixel with alpha, measured on a bitmap that holds the image with a margin
// around it, so that ink the image would cut shows.

#include "tests/engine/pipeline/MarkInkSupport.h"

#include "engine/drawing/DrawingRoom.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"

#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

using namespace qz;
using namespace qz::marktest;

namespace {

// Room around the image for the ink of a mark the image cuts.
int marginFor(const QSize &image)
{
    return std::max(600, std::max(image.width(), image.height()) * 12 / 100);
}

const QString kCopyright = QStringLiteral("© 2024 Copyright, All Rights Reserved.");

// The bounds of the pixels a rectangle of the image (y up, as drawn) touches, top-left origin.
QRect touchedPixels(const QRectF &yUp, int imageHeight)
{
    const int left = int(std::floor(yUp.left()));
    const int right = int(std::ceil(yUp.right())) - 1;
    const int top = int(std::floor(imageHeight - yUp.bottom()));
    const int bottom = int(std::ceil(imageHeight - yUp.top())) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A mark the layout turns about a point: its ink is the ink of the same item upright, turned.
struct Turn {
    double degrees; // clockwise on the image
    std::function<QPointF(int width, int height)> centre; // y up
};

struct Mark {
    ItemWithGraphic item;
    // The sizes ("480x640") on which the mark, made small enough for the image, is no longer
    // legible: nothing is drawn there and the renderer says there is no room.
    std::set<std::string> refusedOn;
    // Where the item's layout puts the ink, computed from its numbers (y up), where that is simple
    // enough to write down.
    std::function<QRectF(int width, int height)> layout;
    // For text its layout turns: where the turn puts the item's own ink.
    std::optional<Turn> turn;
    // The item's own mark lies inside every image: the run must draw exactly it.
    bool inside = false;
    // What the text tags of the item become (the camera's values when empty).
    QList<QPair<QString, QString>> tags;
};

// The pixels of a rectangle of the image (y up) turned clockwise about a point (y up).
QRect turnedPixels(const QRect &pixels, int imageHeight, const Turn &turn, const QPointF &centre)
{
    const QRectF yUp(pixels.left(), imageHeight - pixels.bottom() - 1, pixels.width(), pixels.height());
    const double a = -turn.degrees * M_PI / 180.0;
    const QTransform about = QTransform::fromTranslate(-centre.x(), -centre.y())
                             * QTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0)
                             * QTransform::fromTranslate(centre.x(), centre.y());
    return touchedPixels(about.mapRect(yUp), imageHeight);
}

QVariantMap textItem(const QString &text, std::initializer_list<renderertest::ItemValue> values)
{
    QVariantMap item = renderertest::item({{"watermarkType_iOS", 1},
                                           {"opacity", 1.0},
                                           {"textFontName", QStringLiteral("Helvetica")},
                                           {"textFontSize", 36.0},
                                           {"foregroundColorRGBA", QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000")}});
    item.insert(kWmkItemTextUTF8, text);
    for (const auto &[key, value] : values)
        item.insert(QLatin1String(key), value);
    return item;
}

QImage opaquePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 40, 40));
    return picture;
}

// Where a box of content plus padding on every side lies on a width x height image by its
// location (0 top left to 8 bottom right) and offsets, with the content turned clockwise about the
// box's centre: the layout of a picture at its own size and of vector clip art (y up).
QRectF turnedBoxLayout(int width, int height, const QSizeF &content, double padding, int location, const QPointF &offset,
                       double degrees)
{
    const QSizeF box(content.width() + 2 * padding, content.height() + 2 * padding);
    const double x = location % 3 == 0 ? offset.x() : location % 3 == 1 ? width / 2.0 - box.width() / 2 : width - box.width() - offset.x();
    const double y = location / 3 == 0 ? height - box.height() - offset.y() : location / 3 == 1 ? height / 2.0 - box.height() / 2 : offset.y();
    const double a = -degrees * M_PI / 180.0;
    QTransform turn = QTransform::fromTranslate(-box.width() / 2, -box.height() / 2)
                      * QTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0)
                      * QTransform::fromTranslate(box.width() / 2, box.height() / 2) * QTransform::fromTranslate(x, y);
    return turn.map(QPolygonF(QRectF(QPointF(padding, padding), content))).boundingRect();
}

// A 300 x 100 picture at its own size, turned 20 degrees clockwise in the bottom-right corner,
// padding pixels inside its box: where its layout puts the picture.
QRectF turnedPictureLayout(int width, double padding)
{
    return turnedBoxLayout(width, 0, QSizeF(300, 100), padding, 8, QPointF(), 20);
}

// Vector clip art of one red rectangle filling its view of the size.
QVariantMap vectorItem(const QSizeF &size, std::initializer_list<renderertest::ItemValue> values)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), size));
    QVariantMap item = renderertest::item(
        {{"watermarkType_iOS", 4}, {"opacity", 1.0}, {"locationUnits", 1},
         {"embedded-vector-art", qz::test::bsvgPicture({qz::test::PicturePath{path, QColor(200, 40, 40), std::nullopt, 0}},
                                                       QRectF(QPointF(0, 0), size))}});
    for (const auto &[key, value] : values)
        item.insert(QLatin1String(key), value);
    return item;
}

QVariantMap pictureItem(std::initializer_list<renderertest::ItemValue> values)
{
    QVariantMap item = renderertest::item({{"watermarkType_iOS", 3}, {"opacity", 1.0}, {"locationUnits", 1}});
    for (const auto &[key, value] : values)
        item.insert(QLatin1String(key), value);
    return item;
}

// A line of 520 characters at 7 pixels (about 1,600 pixels long, its lines about 10 high): wider
// than the smaller images, it must be made smaller there, and its lines would then be 3 to 6
// pixels high.
QString longLine()
{
    QString line;
    while (line.size() < 520)
        line += QStringLiteral("All rights reserved by the photographer. ");
    return line;
}

std::map<std::string, Mark> marks()
{
    std::map<std::string, Mark> m;
    const auto add = [&m](const std::string &name, QVariantMap item, QImage graphic = QImage(),
                          std::set<std::string> refusedOn = {}, std::function<QRectF(int, int)> layout = {}) {
        m[name] = Mark{{name, std::move(item), std::move(graphic)}, std::move(refusedOn), std::move(layout)};
    };
    // Text sized by the image and at its own pixel size.
    add("textScaled", textItem(kCopyright, {{"scale", 25}, {"scaleType", 1}, {"location", 8}, {"offsetX", 2}, {"offsetY", 2}}));
    add("textNatural", textItem(QStringLiteral("© 2024 Quazel"), {{"locationUnits", 1}, {"textFontSize", 40.0}, {"location", 2},
                                                                  {"offsetX", 10}, {"offsetY", 10}}));
    // Turned text at corners and in the centre.
    add("text10AtBottomRight", textItem(kCopyright, {{"scale", 25}, {"scaleType", 1}, {"location", 8}, {"rotation", 10}}));
    add("text30AtBottomRight", textItem(QStringLiteral("© 2024 Quazel"), {{"locationUnits", 1}, {"textFontSize", 40.0},
                                                                          {"location", 8}, {"rotation", 30}}));
    add("text45AtTopLeft", textItem(kCopyright, {{"scale", 30}, {"scaleType", 1}, {"location", 0}, {"rotation", 45}}));
    add("text10InTheCentre", textItem(kCopyright, {{"scale", 60}, {"scaleType", 1}, {"location", 4}, {"rotation", 10}}));
    add("text30InTheCentre", textItem(QStringLiteral("© 2024 Quazel"), {{"locationUnits", 1}, {"textFontSize", 40.0},
                                                                        {"location", 4}, {"rotation", 30}}));
    add("text45InTheCentre", textItem(kCopyright, {{"scale", 90}, {"scaleType", 1}, {"location", 4}, {"rotation", 45}}));
    // Repeated, turned: rows that stick out of the margins move inward.
    add("textRepeated", textItem(QStringLiteral("© 2024 Quazel"), {{"scale", 20}, {"scaleType", 1}, {"repeat", true},
                                                                   {"tileGap_iOS", 10.0}, {"rotation", 30},
                                                                   {"offsetX", 2}, {"offsetY", 2}}));
    // Made smaller to fit, its letters would be below the legible size on the smaller images.
    add("textLongerThanTheImage", textItem(longLine(), {{"locationUnits", 1}, {"textFontSize", 7.0}, {"location", 4}}),
        QImage(), {"480x640", "640x480", "1024x768"});
    // A logo turned in a corner, bare and with padding around it in its box.
    add("graphicTurnedAtACorner", pictureItem({{"location", 8}, {"rotation", 20}}), opaquePicture(300, 100), {},
        [](int w, int) { return turnedPictureLayout(w, 0); });
    add("graphicPaddedTurnedAtACorner", pictureItem({{"location", 8}, {"rotation", 20}, {"textboxPadding", 30.0}}),
        opaquePicture(300, 100), {}, [](int w, int) { return turnedPictureLayout(w, 30); });
    // Arc text on a circle larger than the smaller images (its letters at the top), and on a
    // ring sized by the image.
    QVariantMap arcFixed = textItem(QStringLiteral("Quazel Pro arc text"),
                                    {{"watermarkType_iOS", 2}, {"locationUnits", 1}, {"textFontSize", 40.0}, {"location", 1},
                                     {"textArcRadius_iOS", 700.0}, {"textArcOutward_iOS", true}, {"textArcAngle0_iOS", 12.0}});
    add("arcFixedRadius", arcFixed);
    QVariantMap arcRelative = textItem(QStringLiteral("Quazel Pro · arc text on a ring"),
                                       {{"watermarkType_iOS", 2}, {"locationUnits", 0}, {"textFontSize", 5.0}, {"location", 8},
                                        {"pixelsOrRelative", 1}, {"textArcRadius_iOS", 0.6}, {"textArcOutward_iOS", true},
                                        {"backgroundColorRGBA", QStringLiteral("RGBA:0.200000,0.400000,0.800000,0.500000")}});
    add("arcRelativeRadius", arcRelative);
    // A banner along the bottom, and one pushed past the bottom by its offset.
    const auto banner = [](int location, int offsetY) {
        return textItem(QStringLiteral("Quazel Pro banner"),
                        {{"watermarkType_iOS", 12}, {"locationUnits", 0}, {"textFontSize", 6.0}, {"textboxPadding", 1.0},
                         {"location", location}, {"offsetY", offsetY},
                         {"backgroundColorRGBA", QStringLiteral("RGBA:1.000000,1.000000,1.000000,0.600000")}});
    };
    add("banner", banner(6, 3));
    add("bannerPushedPastTheEdge", banner(0, 97));
    // Repeated and turned, its copies' corners reaching past their boxes but not past the image:
    // the pattern as it is.
    add("textRepeatedTurnedInside", textItem(QStringLiteral("© 2024 Quazel"), {{"locationUnits", 1}, {"textFontSize", 24.0},
                                                                             {"repeat", true}, {"tileGap_iOS", 20.0},
                                                                             {"rotation", 30}, {"offsetX", 60}, {"offsetY", 60}}));
    m["textRepeatedTurnedInside"].inside = true;
    add("graphicRepeatedTurnedInside", pictureItem({{"repeat", true}, {"tileGap_iOS", 20.0}, {"rotation", 30},
                                                    {"offsetX", 60}, {"offsetY", 60}}),
        opaquePicture(200, 100));
    m["graphicRepeatedTurnedInside"].inside = true;
    // Small text at its own size (lines of about 5 pixels, lower than the legible size of text
    // made smaller), pushed past the right edge: moved inward, not left out.
    add("smallTextPushedPastTheEdge", textItem(QStringLiteral("© 2024 Quazel"), {{"locationUnits", 1}, {"textFontSize", 4.0},
                                                                               {"location", 8}, {"offsetX", -12}, {"offsetY", 10}}));
    // Text turned a quarter at its own size with padding 20: turned about the box's centre moved
    // by half the padding across and up, (W / 2 + 10, H / 2 + 10) for a centred box.
    add("textTurnedWithPadding", textItem(QStringLiteral("Quazel"), {{"locationUnits", 1}, {"textFontSize", 40.0},
                                                                    {"textboxPadding", 20.0}, {"location", 4}, {"rotation", 90}}));
    m["textTurnedWithPadding"].turn = Turn{90, [](int w, int h) { return QPointF(w / 2.0 + 10, h / 2.0 + 10); }};
    // A text whose tags all come out empty: its framed box alone, turned at a corner.
    add("emptyFramedText", textItem(QStringLiteral("<Year>"), {{"locationUnits", 1}, {"textboxPadding", 20.0},
                                                             {"frameThickness", 6.0}, {"location", 0}, {"rotation", 20},
                                                             {"borderColorRGBA", QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000")},
                                                             {"backgroundColorRGBA", QStringLiteral("RGBA:1.000000,1.000000,1.000000,0.600000")}}));
    m["emptyFramedText"].tags = {{QStringLiteral("<Year>"), QString()}};
    // Vector clip art turned in a corner, wider than the smaller images, and pushed past an edge.
    add("vectorTurnedAtACorner", vectorItem(QSizeF(200, 100), {{"location", 8}, {"rotation", 45}}), QImage(), {},
        [](int w, int h) { return turnedBoxLayout(w, h, QSizeF(200, 100), 0, 8, QPointF(), 45); });
    add("vectorWiderThanTheImage", vectorItem(QSizeF(900, 100), {{"location", 4}}), QImage(), {},
        [](int w, int h) { return turnedBoxLayout(w, h, QSizeF(900, 100), 0, 4, QPointF(), 0); });
    add("vectorPushedPastTheEdge", vectorItem(QSizeF(200, 100), {{"location", 5}, {"offsetX", -150}}), QImage(), {},
        [](int w, int h) { return turnedBoxLayout(w, h, QSizeF(200, 100), 0, 5, QPointF(-150, 0), 0); });
    // Repeated with outward offsets (its pattern starts past the image's edges), each copy wider
    // than the smaller images: the room of a copy is the image, not the image grown by the offsets.
    add("textRepeatedWiderThanTheImageWithOutwardOffsets",
        textItem(QStringLiteral("© 2024 Quazel Pro · All Rights Reserved"),
                 {{"locationUnits", 1}, {"textFontSize", 30.0}, {"repeat", true}, {"tileGap_iOS", 10.0},
                  {"offsetX", -60}, {"offsetY", -60}}));
    // The watermarks the application installs, the camera model a long one.
    for (ItemWithGraphic &shipped : shippedItems())
        add("shipped " + shipped.name, shipped.item, shipped.graphic);
    return m;
}

const Mark &markNamed(const std::string &name)
{
    static const std::map<std::string, Mark> table = marks();
    const auto found = table.find(name);
    EXPECT_NE(found, table.end()) << name;
    static const Mark none;
    return found == table.end() ? none : found->second;
}

using MarkOnImage = std::tuple<std::string, QSize>;

class MarkFit : public ::testing::TestWithParam<MarkOnImage>
{
};

TEST_P(MarkFit, TheItemsOwnMarkOrWholeAndNoSmaller)
{
    const auto &[name, size] = GetParam();
    const Mark &mark = markNamed(name);
    const int W = size.width(), H = size.height();
    const int margin = marginFor(size);
    const std::string sizeName = std::to_string(W) + "x" + std::to_string(H);
    // Where the mark belongs: the image, for a repeated mark too.
    const bool repeated = mark.item.item.value(kLTViewWmkPropertyRepeat).toBool();
    const QRect room(0, 0, W, H);
    const QList<QPair<QString, QString>> tags = mark.tags.isEmpty() ? cameraTagValues() : mark.tags;

    const Drawing own = drawOnImage(mark.item, W, H, margin, false, tags);
    ASSERT_FALSE(own.ink.isEmpty()) << "the item's own mark is drawn";
    ASSERT_FALSE(own.atBitmapEdge) << "the margin holds the item's own mark";
    std::optional<QRect> laidOut;
    if (mark.layout)
        laidOut = touchedPixels(mark.layout(W, H), H);
    if (mark.turn) {
        ItemWithGraphic upright = mark.item;
        upright.item.insert(kLTViewWmkPropertyRotation, 0);
        const Drawing unturned = drawOnImage(upright, W, H, margin, false, tags);
        ASSERT_FALSE(unturned.ink.isEmpty());
        laidOut = turnedPixels(unturned.ink, H, *mark.turn, mark.turn->centre(W, H));
    }
    if (laidOut) {
        // The item's own mark is where its numbers put it.
        EXPECT_NEAR(own.ink.left(), laidOut->left(), 1);
        EXPECT_NEAR(own.ink.right(), laidOut->right(), 1);
        EXPECT_NEAR(own.ink.top(), laidOut->top(), 1);
        EXPECT_NEAR(own.ink.bottom(), laidOut->bottom(), 1);
    }
    if (mark.inside) {
        ASSERT_TRUE(room.contains(own.ink)) << "the row's own mark lies inside the image";
    }

    const Drawing drawn = drawOnImage(mark.item, W, H, margin, true, tags);
    SCOPED_TRACE("own mark at " + std::to_string(own.ink.x()) + "," + std::to_string(own.ink.y()) + " "
                 + std::to_string(own.ink.width()) + "x" + std::to_string(own.ink.height()) + ", drawn at "
                 + std::to_string(drawn.ink.x()) + "," + std::to_string(drawn.ink.y()) + " "
                 + std::to_string(drawn.ink.width()) + "x" + std::to_string(drawn.ink.height()));
    if (mark.refusedOn.count(sizeName)) {
        EXPECT_FALSE(drawn.room) << "made small enough for the image, the mark is not legible";
        EXPECT_TRUE(drawn.ink.isEmpty());
        return;
    }
    EXPECT_TRUE(drawn.room) << "a legible mark fits";
    ASSERT_FALSE(drawn.ink.isEmpty());

    if (room.contains(own.ink)) {
        // Inside: exactly the item's own mark.
        EXPECT_NEAR(drawn.ink.left(), own.ink.left(), 1);
        EXPECT_NEAR(drawn.ink.right(), own.ink.right(), 1);
        EXPECT_NEAR(drawn.ink.top(), own.ink.top(), 1);
        EXPECT_NEAR(drawn.ink.bottom(), own.ink.bottom(), 1);
        return;
    }
    EXPECT_TRUE(room.contains(drawn.ink)) << "the mark is whole";
    // An edge the image cut now lies on the image's edge: moved inward just far enough.
    const auto cutEdgeMeets = [](int own, int drawn, int low, int high) {
        return own < low ? std::abs(drawn - low) <= 1 : own > high ? std::abs(drawn - high) <= 1 : true;
    };
    // (A repeated mark's copies each fit: its pattern may still be larger than its room.)
    if (repeated || (own.ink.width() <= room.width() && own.ink.height() <= room.height())) {
        EXPECT_TRUE(cutEdgeMeets(own.ink.left(), drawn.ink.left(), room.left(), room.right()));
        EXPECT_TRUE(cutEdgeMeets(own.ink.right(), drawn.ink.right(), room.left(), room.right()));
        EXPECT_TRUE(cutEdgeMeets(own.ink.top(), drawn.ink.top(), room.top(), room.bottom()));
        EXPECT_TRUE(cutEdgeMeets(own.ink.bottom(), drawn.ink.bottom(), room.top(), room.bottom()));
        if (repeated) {
            // Only the copies the image cut move: the others keep their places.
            const auto keeps = [](int own, int drawn, int low, int high) {
                return own < low || own > high || std::abs(drawn - own) <= 1;
            };
            EXPECT_TRUE(keeps(own.ink.left(), drawn.ink.left(), room.left(), room.right()));
            EXPECT_TRUE(keeps(own.ink.right(), drawn.ink.right(), room.left(), room.right()));
            EXPECT_TRUE(keeps(own.ink.top(), drawn.ink.top(), room.top(), room.bottom()));
            EXPECT_TRUE(keeps(own.ink.bottom(), drawn.ink.bottom(), room.top(), room.bottom()));
        } else {
            // At its own size.
            EXPECT_NEAR(drawn.ink.width(), own.ink.width(), 1);
            EXPECT_NEAR(drawn.ink.height(), own.ink.height(), 1);
        }
        return;
    }
    // Larger than the image: as large as the image allows, in its own proportions.
    const double factor = std::min(double(room.width()) / own.ink.width(), double(room.height()) / own.ink.height());
    EXPECT_NEAR(drawn.ink.width(), own.ink.width() * factor, 2 + 0.02 * own.ink.width() * factor);
    EXPECT_NEAR(drawn.ink.height(), own.ink.height() * factor, 2 + 0.02 * own.ink.height() * factor);
}

std::vector<std::string> markNames()
{
    return {"textScaled", "textNatural", "text10AtBottomRight", "text30AtBottomRight", "text45AtTopLeft",
            "text10InTheCentre", "text30InTheCentre", "text45InTheCentre", "textRepeated", "textLongerThanTheImage",
            "graphicTurnedAtACorner", "graphicPaddedTurnedAtACorner", "arcFixedRadius", "arcRelativeRadius", "banner",
            "bannerPushedPastTheEdge", "shipped Sample Copyright item 0", "shipped Sample Logo item 0",
            "shipped Sample Logo item 1", "shipped camera model", "shipped copyright top", "shipped copyright centred",
            "shipped photo info", "textRepeatedTurnedInside", "graphicRepeatedTurnedInside", "smallTextPushedPastTheEdge",
            "textTurnedWithPadding", "emptyFramedText", "vectorTurnedAtACorner", "vectorWiderThanTheImage",
            "vectorPushedPastTheEdge", "textRepeatedWiderThanTheImageWithOutwardOffsets"};
}

std::string markOnImageName(const ::testing::TestParamInfo<MarkOnImage> &info)
{
    std::string name = std::get<0>(info.param);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    const QSize size = std::get<1>(info.param);
    return name + "_" + std::to_string(size.width()) + "x" + std::to_string(size.height());
}

INSTANTIATE_TEST_SUITE_P(
    OrdinaryPhotos, MarkFit,
    ::testing::Combine(::testing::ValuesIn(markNames()),
                       ::testing::Values(QSize(480, 640), QSize(640, 480), QSize(1024, 768), QSize(1920, 1080), QSize(6000, 4000))),
    [](const ::testing::TestParamInfo<MarkOnImage> &info) { return markOnImageName(info); });

// The installed watermarks' items on very narrow and very flat images: each item is drawn, whole
// inside the image, or the renderer says there is no room for it (and the run then names the
// input), or that the image makes its text too small to see (and the run names the input where no
// item of the watermark shows); it is never left out without a word.
class NarrowImageMarks : public ::testing::TestWithParam<MarkOnImage>
{
};

TEST_P(NarrowImageMarks, AMarkIsDrawnOrThereIsNoRoom)
{
    const auto &[name, size] = GetParam();
    const Mark &mark = markNamed(name);
    const Drawing drawn = drawOnImage(mark.item, size.width(), size.height(), marginFor(size), true, cameraTagValues());
    if (!drawn.room) {
        EXPECT_TRUE(drawn.ink.isEmpty()) << "where the renderer says 'no room', nothing is drawn";
        return;
    }
    if (!drawn.shows)
        return;
    ASSERT_FALSE(drawn.ink.isEmpty()) << "nothing drawn, and no word of it";
    EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(drawn.ink))
        << "ink at " << drawn.ink.x() << "," << drawn.ink.y() << " " << drawn.ink.width() << "x" << drawn.ink.height();
}

// Text the image itself makes smaller than a line of kSmallestVisibleLineHeight is drawn, and the
// renderer says the image makes it too small to see; from that height on it says nothing.
struct VisibleCase {
    const char *mark;
    QSize hidden; // lines less than the visible height
    QSize shown;  // lines at least that high
};

class SmallestVisibleText : public ::testing::TestWithParam<VisibleCase>
{
};

TEST_P(SmallestVisibleText, TheRendererSaysWhereTheImageMakesTextTooSmallToSee)
{
    const VisibleCase &c = GetParam();
    const Mark &mark = markNamed(c.mark);
    for (const auto &[size, shows] : {std::pair{c.hidden, false}, std::pair{c.shown, true}}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const Drawing drawn = drawOnImage(mark.item, size.width(), size.height(), marginFor(size), true, cameraTagValues());
        EXPECT_TRUE(drawn.room) << "the image makes it small; it is not made smaller to fit";
        EXPECT_EQ(drawn.shows, shows);
        if (shows)
            EXPECT_FALSE(drawn.ink.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SmallestVisibleText,
                         ::testing::Values(VisibleCase{"shipped copyright centred", QSize(30, 300), QSize(40, 400)},
                                           VisibleCase{"shipped camera model", QSize(150, 200), QSize(300, 400)},
                                           VisibleCase{"arcRelativeRadius", QSize(20, 20), QSize(50, 50)},
                                           VisibleCase{"banner", QSize(300, 20), QSize(300, 50)}),
                         [](const ::testing::TestParamInfo<VisibleCase> &info) {
                             std::string name = info.param.mark;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

std::vector<std::string> shippedMarkNames()
{
    std::vector<std::string> names;
    for (const std::string &name : markNames()) {
        if (name.rfind("shipped ", 0) == 0)
            names.push_back(name);
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(NarrowAndFlat, NarrowImageMarks,
                         ::testing::Combine(::testing::ValuesIn(shippedMarkNames()),
                                            ::testing::Values(QSize(20, 200), QSize(200, 20), QSize(30, 300), QSize(1, 1000))),
                         [](const ::testing::TestParamInfo<MarkOnImage> &info) { return markOnImageName(info); });

} // namespace
