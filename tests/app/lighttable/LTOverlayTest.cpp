// The overlay's handles and arrows (read from the overlay image, y counted from the bottom) and the
// details text the canvas hands its window.

#include "TableCanvasFixture.h"

#include "app/lighttable/LTHandles.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <QTextDocument>
#include <QUrl>

#include <functional>

using namespace qz;

namespace qz::lighttable::test {
namespace {

using Overlay = TableCanvas;

bool isCyan(QRgb p)
{
    return qAlpha(p) == 255 && qRed(p) == 0 && qGreen(p) == 255 && qBlue(p) == 255;
}

// The arrows' dark red and the red handles alike.
bool isReddish(QRgb p)
{
    return qAlpha(p) > 60 && qRed(p) > 90 && qGreen(p) < 60 && qBlue(p) < 60;
}

int countIn(const QImage &image, const QRect &yUpBox, const std::function<bool(QRgb)> &test)
{
    int n = 0;
    for (int y = yUpBox.top(); y <= yUpBox.bottom(); ++y) {
        for (int x = yUpBox.left(); x <= yUpBox.right(); ++x) {
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && test(image.pixel(x, image.height() - 1 - y)))
                ++n;
        }
    }
    return n;
}

TEST_F(Overlay, ShowHandlesDrawsCyanSquaresAroundEveryItemLayer)
{
    const ItemRef item = addGraphic(50, 20, 6, 0, 0);
    layerOf(item)->setFrame(QRectF(100, 100, 50, 20));

    const QImage off = overlay().image;
    EXPECT_EQ(countIn(off, off.rect(), isCyan), 0);

    QuazelGBSettings::sharedInstance()->setShowHandles(true);
    canvas->redrawOverlay();
    const Painted on = overlay();
    // Inside the two squares (their outlines are black), and nowhere in the frame itself.
    EXPECT_EQ(countIn(on.image, QRect(93, 121, 6, 6), isCyan), 36);
    EXPECT_EQ(countIn(on.image, QRect(151, 93, 6, 6), isCyan), 36);
    EXPECT_EQ(countIn(on.image, QRect(101, 101, 48, 18), isCyan), 0);
    EXPECT_EQ(countIn(on.image, on.image.rect(), isCyan), 8 * 36);

    // A layer without width shows none.
    layerOf(item)->setFrame(QRectF(100, 100, 0, 20));
    canvas->redrawOverlay();
    const QImage none = overlay().image;
    EXPECT_EQ(countIn(none, none.rect(), isCyan), 0);
}

TEST_F(Overlay, SelectedItemHasWhiteHandlesAndArrowsToTheEdgesItsLocationNames)
{
    const ItemRef item = addGraphic(100, 50, 0, 10, 20);
    const QRectF f = layerOf(item)->frame();
    ASSERT_EQ(f, QRectF(40, 190, 100, 50));
    canvas->setSelectionIndexes({0});

    const Painted shown = overlay();
    EXPECT_EQ(shown.at(36, 244), qRgba(255, 255, 255, 255)) << "the top-left handle is white";
    EXPECT_GT(countIn(shown.image, QRect(80, 252, 20, 40), isReddish), 20) << "top arrow";
    EXPECT_GT(countIn(shown.image, QRect(0, 205, 30, 20), isReddish), 10) << "left arrow";
    EXPECT_EQ(countIn(shown.image, QRect(148, 190, 252, 50), isReddish), 0) << "no right arrow";
    EXPECT_EQ(countIn(shown.image, QRect(80, 0, 20, 180), isReddish), 0) << "no bottom arrow";
    const QString tip = details();
    EXPECT_EQ(sink.lastFormat, Qt::RichText);
    EXPECT_TRUE(tip.contains(QStringLiteral("Top,Left"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("(offset 10% x 20%)"))) << tip.toStdString();

    item->setValue(QStringLiteral("location"), qint64(4));
    const QImage centred = overlay().image;
    EXPECT_EQ(countIn(centred, centred.rect(), isReddish), 0);
}

// The arrows leave red for the next selected layer's handles, unless the first sat in the centre.
TEST_F(Overlay, ArrowsLeaveRedHandlesForTheNextSelectedLayer)
{
    addGraphic(40, 40, 0, 10, 10);
    const ItemRef second = addGraphic(40, 40, 8, 10, 10);
    canvas->setSelectionIndexes({0, 1});
    const QRectF f = layerOf(second)->frame();
    const QRectF handle = dragHandleRects(f)[0];
    const Painted shown = overlay();
    EXPECT_EQ(shown.at(int(handle.x()) + 4, int(handle.y()) + 4), qRgba(255, 0, 0, 255));
    EXPECT_EQ(details(), QStringLiteral("Multiple objects selected"));
}

TEST_F(Overlay, ItemEditedInPlaceHasRedHandles)
{
    const ItemRef item = addGraphic(40, 40, 6, 50, 50);
    canvas->setEditingSlide(layerOf(item));
    const QRectF handle = dragHandleRects(layerOf(item)->frame())[4];
    EXPECT_EQ(overlay().at(int(handle.x()) + 4, int(handle.y()) + 4), qRgba(255, 0, 0, 255));
    canvas->setEditingSlide(nullptr);
}

TEST_F(Overlay, DetailsWithoutSelectionCountTheItemsAndComeAfterThePass)
{
    struct Case {
        int items;   // on the canvas in all
        const char *details;
    };
    const Case cases[] = {
        {1, "1 object, no selected objects"},
        {2, "2 objects, no selected objects"},
        {3, "3 objects, no selected objects"},
    };
    int added = 0;
    for (const Case &c : cases) {
        for (; added < c.items; ++added)
            addGraphic(20, 20, 6, 10 * added, 10);
        const int before = sink.count;
        canvas->renderCanvas();
        EXPECT_EQ(sink.count, before) << "applied only after the drawing pass";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(sink.last, QString::fromLatin1(c.details));
        EXPECT_EQ(sink.lastFormat, Qt::PlainText);
    }
}

TEST_F(Overlay, CanvasWithoutSinkDrawsAndSendsNothing)
{
    canvas->setDetailsSink(nullptr);
    addGraphic(20, 20, 6, 10, 10);
    canvas->setSelectionIndexes({0});
    canvas->renderCanvas();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sink.count, 0);
}

// ---- information tip ----

struct TipCase : qz::test::NamedCase {
    QVariantMap item;
    QStringList present;
    QStringList absent;
};

class InfoTip : public ::testing::TestWithParam<TipCase>
{
};

TEST_P(InfoTip, NamesWhatTheItemStores)
{
    const QString tip = LTView::makeInfoTip(GetParam().item);
    for (const QString &part : GetParam().present)
        EXPECT_TRUE(tip.contains(part)) << "missing " << part.toStdString() << " in\n" << tip.toStdString();
    for (const QString &part : GetParam().absent)
        EXPECT_FALSE(tip.contains(part)) << "unexpected " << part.toStdString() << " in\n" << tip.toStdString();
}

const QString kRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000");

INSTANTIATE_TEST_SUITE_P(
    Overlay, InfoTip,
    ::testing::Values(
        TipCase{"EscapedText",
                values({{"string", QStringLiteral("a < b & c")}, {"location", qint64(8)}}),
                {QStringLiteral("Text:<br>\na &lt; b &amp; c<br><br>"), QStringLiteral("Bottom,Right"),
                 QStringLiteral("No Scaling (Natural Size)"), QStringLiteral("Rotation 0.00,")},
                {QStringLiteral("a < b")}},
        TipCase{"GraphicKnockout",
                values({{"graphicsPath", QStringLiteral("/p/logo.png")}, {"knockOutWhite", true}}),
                {QStringLiteral("File: /p/logo.png\n<br>&nbsp;&nbsp;\tKnockout White<br>")},
                {QStringLiteral("Text:")}},
        TipCase{"CentreColumnShowsNoHorizontalOffset",
                values({{"string", QStringLiteral("x")}, {"location", qint64(7)}, {"offsetX", qint64(30)}, {"offsetY", qint64(5)}}),
                {QStringLiteral("(offset 0% x 5%)")},
                {}},
        TipCase{"CentreShowsNoOffsets",
                values({{"string", QStringLiteral("x")}, {"location", qint64(4)}, {"offsetX", qint64(30)}, {"offsetY", qint64(5)}}),
                {QStringLiteral("(offset 0% x 0%)")},
                {}},
        TipCase{"Repeating",
                values({{"string", QStringLiteral("x")}, {"repeat", true}, {"offsetX", qint64(3)}, {"offsetY", qint64(4)}}),
                {QStringLiteral("<b>Location:</b> Repeating\n<br>&nbsp;&nbsp;\t(offset 3% x 4%)")},
                {QStringLiteral("Top,Left")}},
        TipCase{"Pixels",
                values({{"string", QStringLiteral("x")}, {"locationUnits", qint64(1)}, {"offsetX", qint64(3)}, {"offsetY", qint64(4)}}),
                {QStringLiteral("(offset 3 x 4 pixels)")},
                {QStringLiteral("3%")}},
        TipCase{"VerticalScale",
                values({{"string", QStringLiteral("x")}, {"scale", 50.7}, {"scaleType", qint64(2)}}),
                {QStringLiteral("Scaled 50% Vertical,<br>\n")},
                {}},
        TipCase{"ScaleWithoutTypeIsHorizontal",
                values({{"string", QStringLiteral("x")}, {"scale", 30.0}}),
                {QStringLiteral("Scaled 30% Horizontal,<br>\n")},
                {}},
        TipCase{"EffectsAndFrame",
                values({{"string", QStringLiteral("x")}, {"CGBlendMode", qint64(2)}, {"opacity", 0.5},
                        {"effect", qint64(4)}, {"outlineThickness", 3.0}, {"outlineColorRGBA", kRed},
                        {"dropshadow", 2.0}, {"dropshadowRadius", 1.5}, {"dropshadowDirection", 45.0},
                        {"dropshadowColorRGBA", kRed}, {"backgroundColorRGBA", kRed},
                        {"frameThickness", 2.0}, {"cornerRadius", 5.0}}),
                {QStringLiteral("Opacity 0.50,"), QStringLiteral(",<br> Text Outline 3.00 pixels Color: <"),
                 QStringLiteral("Offset 2.00\n\tRadius 1.50,\n<br>&nbsp;&nbsp;\tDirection 45.00"),
                 QStringLiteral("<br><br>Background Color: <"), QStringLiteral("<br>Border Color: <br>\nThickness 2.00, Radius 5.00 ")},
                {}},
        TipCase{"OutlineWithoutColourAndShadowWithoutColour",
                values({{"string", QStringLiteral("x")}, {"effect", qint64(4)}, {"outlineThickness", 3.0}, {"dropshadow", 2.0}}),
                {QStringLiteral(", Text Outline 3.00 pixels")},
                {QStringLiteral("Color:"), QStringLiteral("DropShadow"), QStringLiteral("Border Color")}}));

// A received watermark's graphic path is text, never markup.
TEST(InfoTipPath, MarkupInAGraphicPathShowsLiterally)
{
    const QString tip = LTView::makeInfoTip(values({{"graphicsPath", QStringLiteral("<b>x</b>.png")}}));
    QTextDocument document;
    document.setHtml(tip);
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("<b>x</b>.png"))) << tip.toStdString();
}

// The details document opens no file that markup names.
TEST(InfoTipPath, DetailsDocumentLoadsNoResource)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("seen.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path));
    const QUrl url = QUrl::fromLocalFile(path);
    const QString html = QStringLiteral("<img src=\"%1\">").arg(url.toString());

    QTextDocument plain;
    plain.setHtml(html);
    ASSERT_FALSE(plain.resource(QTextDocument::ImageResource, url).isNull()) << "the fixture must be loadable";

    LTDetailsDocument details;
    details.setHtml(html);
    EXPECT_TRUE(details.resource(QTextDocument::ImageResource, url).isNull());
}

} // namespace
} // namespace qz::lighttable::test
