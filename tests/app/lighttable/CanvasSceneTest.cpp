// A canvas as the editor shows it: a background photograph-sized image with a text item and a
// framed graphic over it. With QZ_SCREENSHOT_DIR set, the shown window is also saved there
// ("lighttable-canvas.png") to be looked at, for instance under xvfb-run with the xcb platform.

#include "CanvasFixture.h"

#include "app/lighttable/LTBackingLayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

using namespace qz;

namespace qz::lighttable::test {
namespace {

QImage gradientBackground(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(250, 230, 180));
    gradient.setColorAt(1, QColor(90, 120, 160));
    painter.fillRect(image.rect(), gradient);
    return image;
}

int countPixels(const QImage &image, const QRect &area, bool (*match)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixel(x, y));
    return n;
}

TEST_F(CanvasFixture, TextAndFramedGraphicOverABackgroundImage)
{
    const QImage background = gradientBackground(QSize(1200, 800));
    canvas->setImageRect(QRectF(QPointF(0, 0), QSizeF(background.size())));
    canvas->backingLayer()->setImage(background);
    canvas->setWindowTitle(QStringLiteral("Light table[*]"));
    canvas->updateOverlayLayer();

    const QString blue = graphicFile(QStringLiteral("blue.png"), QSize(160, 120), QColor(30, 60, 200));
    add(values({{"watermarkType_iOS", 1},
                {"string", QStringLiteral("Quazel")},
                {"textFontName", QStringLiteral("Helvetica-Bold")},
                {"textFontSize", 64.0},
                {"foregroundColorRGBA", QStringLiteral("RGBA:0.850000,0.100000,0.100000,1.000000")},
                {"opacity", 1.0},
                {"location", 0},
                {"offsetX", 5},
                {"offsetY", 8},
                {"dropshadow", 3.0},
                {"dropshadowDirection", 135.0},
                {"dropshadowRadius", 2.0},
                {"dropshadowColorRGBA", QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000")}}));
    add(with(graphicItem(blue, QSize(160, 120)),
             values({{"location", 8},
                     {"offsetX", 5},
                     {"offsetY", 8},
                     {"scale", 30},
                     {"scaleType", 1},
                     {"frameThickness", 8.0},
                     {"borderColorRGBA", QStringLiteral("RGBA:0.100000,0.700000,0.200000,1.000000")},
                     {"dropshadow", 4.0},
                     {"dropshadowDirection", 135.0},
                     {"dropshadowRadius", 2.0}})));

    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray dir = qgetenv("QZ_SCREENSHOT_DIR"); !dir.isEmpty())
        EXPECT_TRUE(shown.save(QString::fromLocal8Bit(dir) + QStringLiteral("/lighttable-canvas.png")));

    // The displayed image is 800 x 533.3 in the middle; the text sits in its top-left part and the
    // graphic (240 wide with its frame) in its bottom-right part; y below counts from the top.
    auto red = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; };
    auto blueInk = [](QRgb p) { return qBlue(p) > 170 && qRed(p) < 60 && qGreen(p) < 90; };
    auto green = [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 60 && qBlue(p) < 80; };
    EXPECT_GT(countPixels(shown, QRect(40, 80, 360, 120), red), 1000) << "no red text in the top left";
    EXPECT_GT(countPixels(shown, QRect(500, 330, 260, 200), blueInk), 20000) << "no blue graphic at the bottom right";
    EXPECT_GT(countPixels(shown, QRect(500, 330, 260, 200), green), 1500) << "no frame round the graphic";
    EXPECT_EQ(countPixels(shown, QRect(420, 100, 40, 40), red) + countPixels(shown, QRect(420, 100, 40, 40), blueInk), 0)
        << "items drawn where only the background should show";
    EXPECT_EQ(QColor(shown.pixel(0, 300)), QColor(Qt::black)) << "the border";
    EXPECT_NE(QColor(shown.pixel(2, 300)), QColor(Qt::black)) << "a border wider than 2";
}

} // namespace
} // namespace qz::lighttable::test
