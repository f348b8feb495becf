#include "app/editors/EditorImage.h"
#include "app/editors/ViewTag.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace qz;

using qz::editors::EditorImage;

namespace {

QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

int channelDistance(QRgb a, QColor b)
{
    return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

// A 400 x 400 preview filling its window, with a left and a right side button over its edges, as
// the editor windows place them: the buttons let the pointer through to the view.
class PreviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.setEditorColorIndex(0);
        window.resize(400, 400);
        view = new EditorImage(&window);
        view->setGeometry(0, 0, 400, 400);
        left = addButton(EditorImage::kLeftButtonTag, QRect(10, 180, 40, 40));
        right = addButton(EditorImage::kRightButtonTag, QRect(350, 180, 40, 40));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QToolButton *addButton(qint64 tag, const QRect &frame)
    {
        auto *button = new QToolButton(&window);
        button->setGeometry(frame);
        button->setIcon(QIcon(QPixmap::fromImage(solid(40, 40, Qt::blue))));
        button->setIconSize(frame.size());
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        qz::editors::setTag(button, tag);
        return button;
    }

    QImage shot() { return view->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    QuazelGBSettings &settings = *QuazelGBSettings::sharedInstance();
    QWidget window;
    EditorImage *view = nullptr;
    QToolButton *left = nullptr;
    QToolButton *right = nullptr;
};

} // namespace

TEST(EditorImageFitTest, FitsByTheViewBounds)
{
    struct Case {
        const char *name;
        QSizeF image;
        QSizeF view;
        QRectF expected;
    };
    const Case cases[] = {
        {"smaller both ways: natural size, centred", {100, 50}, {400, 400}, {151, 176, 98, 48}},
        {"wider: full width", {1000, 500}, {400, 400}, {1, 101, 398, 198}},
        // Equal width is not "smaller": scaled to the full width, never kept at natural size.
        {"as wide as the view: scaled", {400, 200}, {400, 400}, {1, 101, 398, 198}},
        {"taller: full height", {300, 600}, {400, 400}, {101, 1, 198, 398}},
        // 333 * 400 / 1000 = 133.2 high at y 133.4: made integral outward (133..267), then inset.
        {"fraction made integral outward", {1000, 333}, {400, 400}, {1, 134, 398, 132}},
        {"no image size", {0, 0}, {400, 400}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorImage::fitImageYUp(c.image, QRectF(QPointF(0, 0), c.view)), c.expected);
    }
}

TEST(EditorImageFitTest, YUpRectangleBecomesWidgetRectangle)
{
    // 10 up from the bottom of a 100-high view, 20 high: its top edge is 70 down from the top.
    EXPECT_EQ(EditorImage::yUpToWidget(QRectF(5, 10, 30, 20), 100), QRectF(5, 70, 30, 20));
}

TEST(EditorImageFitTest, BackgroundColoursByIndex)
{
    const QColor expected[] = {
        QColor::fromRgbF(0, 0, 0),          QColor::fromRgbF(1, 1, 1),        QColor::fromRgbF(0.9f, 0.9f, 0),
        QColor::fromRgbF(0, 0.129f, 0.494f), QColor::fromRgbF(0.2f, 0.262f, 0.03f), QColor::fromRgbF(0.6f, 0.6f, 0.6f),
        QColor::fromRgbF(0, 0, 0),
    };
    for (quint64 index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(EditorImage::backgroundColor(index).rgb(), expected[index].rgb());
    }
    EXPECT_EQ(EditorImage::backgroundColor(99).rgb(), QColor(Qt::black).rgb());
}

TEST_F(PreviewWindow, PaintsImageInsideFitRectAndBackgroundOutside)
{
    view->setImage(solid(1200, 800, Qt::red));
    const QRect fit = view->boundsRectToFitImage();
    // 1200 x 800 in 400 x 400: 400 x 266.67 at y 66.67, made integral (66..334), inset by 1.
    EXPECT_EQ(fit, QRect(1, 67, 398, 266));
    for (quint64 index = 0; index <= 6; ++index) {
        SCOPED_TRACE(index);
        settings.setEditorColorIndex(index);
        const QImage image = shot();
        EXPECT_LE(channelDistance(image.pixel(fit.center()), Qt::red), 2);
        EXPECT_LE(channelDistance(image.pixel(fit.left() + 2, fit.top() + 2), Qt::red), 2);
        EXPECT_LE(channelDistance(image.pixel(200, 20), EditorImage::backgroundColor(index)), 1);
        EXPECT_LE(channelDistance(image.pixel(200, fit.bottom() + 3), EditorImage::backgroundColor(index)), 1);
    }
}

TEST_F(PreviewWindow, LeftStripHighlightsTheLeftButtonAndClickRunsIt)
{
    QSignalSpy leftClicks(left, &QToolButton::clicked);
    QSignalSpy rightClicks(right, &QToolButton::clicked);
    const QImage before = shot();
    // Inside the grown frame (8, 178, 44, 44) but outside the button: the highlight only.
    const QPoint margin(9, 200);
    EXPECT_LE(channelDistance(before.pixel(margin), Qt::black), 1);

    QTest::mouseMove(view, QPoint(60, 300));
    ASSERT_TRUE(view->showLeft());
    EXPECT_FALSE(view->showRight());
    const QImage hovered = shot();
    // White at 50 % over black.
    EXPECT_LE(channelDistance(hovered.pixel(margin), QColor(128, 128, 128)), 2);
    // The rounded corner of radius 8 leaves the grown frame's corner pixel uncovered.
    EXPECT_LE(channelDistance(hovered.pixel(8, 178), Qt::black), 1);
    // The button's image is drawn into its frame.
    EXPECT_LE(channelDistance(hovered.pixel(30, 200), Qt::blue), 2);
    // Nothing is drawn behind the right button.
    EXPECT_LE(channelDistance(hovered.pixel(348, 200), Qt::black), 1);

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 200));   // beside the button
    EXPECT_EQ(leftClicks.count(), 0);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, 200));   // on it
    EXPECT_EQ(leftClicks.count(), 1);
    EXPECT_EQ(rightClicks.count(), 0);

    // Leaving the strip takes the highlight away, and a click on the button's place does nothing.
    QTest::mouseMove(view, QPoint(200, 200));
    EXPECT_FALSE(view->showLeft());
    EXPECT_LE(channelDistance(shot().pixel(margin), Qt::black), 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(leftClicks.count(), 1);
}

TEST_F(PreviewWindow, RightStripClicksTheRightButton)
{
    QSignalSpy rightClicks(right, &QToolButton::clicked);
    QTest::mouseMove(view, QPoint(340, 100));
    ASSERT_TRUE(view->showRight());
    EXPECT_LE(channelDistance(shot().pixel(391, 200), QColor(128, 128, 128)), 2);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(370, 210));
    EXPECT_EQ(rightClicks.count(), 1);
}

TEST_F(PreviewWindow, BottomStripOnlyRedraws)
{
    view->setImage(solid(400, 400, Qt::red));
    const QImage before = shot();
    QTest::mouseMove(view, QPoint(200, 390));
    EXPECT_FALSE(view->showLeft());
    EXPECT_FALSE(view->showRight());
    EXPECT_FALSE(view->showBottom());
    EXPECT_TRUE(qz::test::imagesMatch(shot(), before, {}, "bottom"));
}

TEST_F(PreviewWindow, ZonesFollowTheViewSize)
{
    view->setGeometry(0, 0, 300, 200);
    EXPECT_EQ(view->zoneRect(EditorImage::Side::Left), QRect(0, 0, 72, 200));
    EXPECT_EQ(view->zoneRect(EditorImage::Side::Right), QRect(228, 0, 72, 200));
    // The bottom strip of a y-up view is the lowest 72 rows on screen.
    EXPECT_EQ(view->zoneRect(EditorImage::Side::Bottom), QRect(0, 128, 300, 72));
}

TEST(ViewTagTest, FindsWidgetsAndActionsByTagAndType)
{
    QWidget root;
    auto *inner = new QWidget(&root);
    auto *button = new QToolButton(inner);
    qz::editors::setTag(button, 7);
    auto *menu = new QMenu(&root);
    QAction *item = menu->addAction(QStringLiteral("Four"));
    qz::editors::setTag(item, 4);
    // An action added to a widget that does not own it.
    QAction shared(QStringLiteral("Shared"));
    qz::editors::setTag(&shared, 9);
    inner->addAction(&shared);

    EXPECT_EQ(qz::editors::findByTag<QToolButton>(&root, 7), button);
    EXPECT_EQ(qz::editors::findByTag<QAction>(&root, 4), item);
    EXPECT_EQ(qz::editors::findByTag<QAction>(&root, 9), &shared);
    // The tag of another type, an unknown tag, and 0 on objects that carry no tag.
    EXPECT_EQ(qz::editors::findByTag<QAction>(&root, 7), nullptr);
    EXPECT_EQ(qz::editors::findByTag<QWidget>(&root, 5), nullptr);
    EXPECT_EQ(qz::editors::findByTag<QWidget>(&root, 0), nullptr);
    EXPECT_EQ(qz::editors::tagOf(inner), 0);
}
