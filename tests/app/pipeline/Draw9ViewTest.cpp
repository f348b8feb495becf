// The nine-part view: corners kept pixel for pixel, edges and centre stretched, pieces cut in
// bottom-left image coordinates.

#include "app/pipeline/Draw9View.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace qz;

namespace {

// A 60 by 50 source: every pixel a different colour, so any misplaced pixel shows.
QImage patterned()
{
    QImage image(60, 50, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * 7 + y * 3) % 256));
    return image;
}

bool sameBlock(const QImage &a, QPoint atA, const QImage &b, QPoint atB, int side)
{
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (a.pixel(atA + QPoint(x, y)) != b.pixel(atB + QPoint(x, y)))
                return false;
    return true;
}

} // namespace

TEST(Draw9View, CornersEqualTheSourceCornersAndTheMiddleStretches)
{
    const QImage source = patterned();
    Draw9View view(QRect(0, 0, 300, 170), source);
    EXPECT_EQ(view.cornerWH(), 20);
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shot.size(), QSize(300, 170));

    EXPECT_TRUE(sameBlock(shot, {0, 0}, source, {0, 0}, 20));
    EXPECT_TRUE(sameBlock(shot, {280, 0}, source, {40, 0}, 20));
    EXPECT_TRUE(sameBlock(shot, {0, 150}, source, {0, 30}, 20));
    EXPECT_TRUE(sameBlock(shot, {280, 150}, source, {40, 30}, 20));
    // The top edge stretches the source's columns 20..39 over 260 pixels; its rows stay.
    EXPECT_EQ(shot.pixel(20, 5), source.pixel(20, 5));
    EXPECT_EQ(shot.pixel(279, 5), source.pixel(39, 5));
    // The centre: source (30, 25) lies in the middle of the view.
    EXPECT_EQ(shot.pixel(150, 85), source.pixel(30, 25));
}

TEST(Draw9View, PiecesAreCutInBottomLeftImageCoordinates)
{
    const QImage source = patterned();
    Draw9View view(QRect(0, 0, 100, 100), source);
    // The bottom-left 10 by 10 square of the image is the last rows of the stored image.
    const QImage bottomLeft = view.copyCroppedImageWithRect(QRectF(0, 0, 10, 10));
    ASSERT_EQ(bottomLeft.size(), QSize(10, 10));
    EXPECT_TRUE(sameBlock(bottomLeft, {0, 0}, source, {0, 40}, 10));
    view.grab();
    EXPECT_EQ(view.piece(Draw9View::TopLeftCorner).size(), QSize(20, 20));
    EXPECT_EQ(view.piece(Draw9View::CenterFill).size(), QSize(20, 10));
    EXPECT_EQ(view.piece(Draw9View::TopLeftCorner).pixel(0, 0), source.pixel(0, 0));
}

TEST(Draw9View, ANewImageIsCutAgainAndNoImageDrawsNothing)
{
    Draw9View view(QRect(0, 0, 80, 80), patterned());
    view.grab();
    QImage red(60, 50, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    view.setMImage(red);
    EXPECT_EQ(QColor(view.grab().toImage().pixel(2, 2)), QColor(Qt::red));

    Draw9View empty(QRect(0, 0, 40, 40), QImage());
    EXPECT_TRUE(empty.copyCroppedImageWithRect(QRectF(0, 0, 10, 10)).isNull());
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::blue);
    empty.setAttribute(Qt::WA_NoSystemBackground);
    empty.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(QColor(canvas.pixel(20, 20)), QColor(Qt::blue));
    EXPECT_TRUE(empty.piece(Draw9View::TopLeftCorner).isNull());
}
