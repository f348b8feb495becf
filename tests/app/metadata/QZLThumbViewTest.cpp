// The thumbnail view: where an image is drawn in the view, and what fractions a click reports.

#include "app/metadata/QZLThumbView.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

using namespace qz;

namespace {

struct FitCase : qz::test::NamedCase
{
    QSize image;
    QSize view;
    QRectF drawn;   // bottom-left origin
};

class ThumbViewFit : public ::testing::TestWithParam<FitCase>
{
};

QImage solid(QSize size, QColor colour = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The bounding box of the pixels that are not black, in top-left widget coordinates.
QRect inkBounds(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 20)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST_P(ThumbViewFit, DrawsTheImageIntoTheFittedRectangle)
{
    const FitCase &c = GetParam();
    QZLThumbView view;
    view.resize(c.view);
    view.setImage(solid(c.image));
    EXPECT_EQ(view.boundsRectToFitImage(), c.drawn);

    // The pixels agree: white exactly where the rectangle lies (flipped into widget rows).
    const QImage shot = view.grab().toImage();
    const QRect expected(int(c.drawn.x()), c.view.height() - int(c.drawn.y() + c.drawn.height()), int(c.drawn.width()),
                         int(c.drawn.height()));
    EXPECT_EQ(inkBounds(shot), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ThumbViewFit,
    ::testing::Values(FitCase{{"small_image_centred_at_its_size"}, {100, 50}, {400, 300}, QRectF(151, 126, 98, 48)},
                      FitCase{{"wide_image_scaled_to_the_width"}, {1000, 500}, {400, 300}, QRectF(1, 51, 398, 198)},
                      FitCase{{"tall_image_scaled_to_the_height"}, {300, 900}, {400, 300}, QRectF(151, 1, 98, 298)},
                      FitCase{{"image_as_wide_as_the_view"}, {400, 100}, {400, 300}, QRectF(1, 101, 398, 98)},
                      FitCase{{"fractional_width_expands_to_whole_pixels"}, {333, 1000}, {400, 300}, QRectF(151, 1, 98, 298)}),
    ::testing::PrintToStringParamName());

TEST(ThumbView, AnImageOffTheTopIsDrawnBottomUp)
{
    // A wide image: its top row red, the rest white. The top row must be at the top of the view.
    QImage image = solid({1000, 500});
    QPainter(&image).fillRect(0, 0, 1000, 50, Qt::red);
    QZLThumbView view;
    view.resize(400, 300);
    view.setImage(image);
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(200, 52)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(200, 246)), QColor(Qt::white));
}

TEST(ThumbView, ClearBackgroundAndNoImage)
{
    QZLThumbView view;
    view.resize(40, 30);
    EXPECT_TRUE(view.boundsRectToFitImage().isEmpty());
    EXPECT_EQ(QColor(view.grab().toImage().pixel(5, 5)), QColor(Qt::black));
    view.setBackgroundClear(true);
    QImage canvas(40, 30, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::green);
    view.render(&canvas);
    EXPECT_EQ(qAlpha(canvas.pixel(5, 5)), 0);
}

namespace {

struct Report
{
    bool up;
    float x;
    float y;
};

class Recorder : public QZLThumbViewDelegate
{
public:
    void mouseDownXPos(QMouseEvent *, float xPos, float yPos) override { reports.push_back({false, xPos, yPos}); }
    void mouseUpXPos(QMouseEvent *, float xPos, float yPos) override { reports.push_back({true, xPos, yPos}); }
    std::vector<Report> reports;
};

// Only the plain forms: the fraction forms fall back to them.
class PlainRecorder : public QZLThumbViewDelegate
{
public:
    void mouseDown(QMouseEvent *) override { ++downs; }
    void mouseUp(QMouseEvent *) override { ++ups; }
    int downs = 0;
    int ups = 0;
};

void send(QWidget *view, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

} // namespace

TEST(ThumbView, ClicksAndDragsReportFractionsOfTheImageCountedFromTheBottom)
{
    QZLThumbView view;
    view.resize(400, 300);
    view.setImage(solid({100, 50}));   // shown at its size, from (150, 125) to (250, 175)
    Recorder recorder;
    view.setDelegate(&recorder);

    send(&view, QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton);
    send(&view, QEvent::MouseMove, {225, 140}, Qt::LeftButton);
    send(&view, QEvent::MouseMove, {0, 0}, Qt::NoButton);   // no button held: no drag
    send(&view, QEvent::MouseButtonRelease, {100, 175}, Qt::NoButton);

    ASSERT_EQ(recorder.reports.size(), 3u);
    EXPECT_FALSE(recorder.reports[0].up);
    EXPECT_FLOAT_EQ(recorder.reports[0].x, 0.5f);
    EXPECT_FLOAT_EQ(recorder.reports[0].y, 0.5f);
    EXPECT_FALSE(recorder.reports[1].up);
    EXPECT_FLOAT_EQ(recorder.reports[1].x, 0.75f);
    EXPECT_FLOAT_EQ(recorder.reports[1].y, 0.7f);    // 10 pixels above the centre
    EXPECT_TRUE(recorder.reports[2].up);
    EXPECT_FLOAT_EQ(recorder.reports[2].x, -0.5f);   // left of the image: beyond the range
    EXPECT_FLOAT_EQ(recorder.reports[2].y, 0.0f);    // the image's bottom edge
}

TEST(ThumbView, ScaledImagesReportFractionsOfTheScaledImage)
{
    QZLThumbView view;
    view.resize(400, 300);
    view.setImage(solid({1000, 500}));   // scaled to about 400 by 200, from y 50 to 250
    Recorder recorder;
    view.setDelegate(&recorder);
    send(&view, QEvent::MouseButtonPress, {200, 100}, Qt::LeftButton);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_NEAR(recorder.reports[0].x, 0.5, 0.01);
    EXPECT_NEAR(recorder.reports[0].y, 0.75, 0.01);
    EXPECT_EQ(view.imageRectForFrame(QRectF(0, 0, 4000, 3000)), QRectF(1500, 1250, 1000, 500));
}

TEST(ThumbView, DelegateWithPlainFormsAndNoDelegate)
{
    QZLThumbView view;
    view.resize(100, 100);
    view.setImage(solid({10, 10}));
    send(&view, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);   // no delegate: nothing to tell
    PlainRecorder plain;
    view.setDelegate(&plain);
    send(&view, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    send(&view, QEvent::MouseButtonRelease, {50, 50}, Qt::NoButton);
    EXPECT_EQ(plain.downs, 1);
    EXPECT_EQ(plain.ups, 1);
}
