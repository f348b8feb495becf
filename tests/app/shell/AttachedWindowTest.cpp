// The attached window: where it stands and where its arrow points for each side, the automatic
// choice of side at the screen's edges, what it paints, that it stays open and moves by its
// background, and that the view it was lent goes back to its owner.

#include "app/shell/AttachedWindow.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace qz;

using qz::shell::AttachedWindow;
using qz::test::NamedCase;

namespace {

// The gap between the bubble's outer edge and the lent view, the same on all four sides.
constexpr int kInset = AttachedWindow::kViewMargin + AttachedWindow::kBorderWidth;

// A parent window in the middle of the screen and a view of a known size to lend.
struct Scene {
    Scene()
    {
        parent.setGeometry(QRect(200, 150, 400, 300));
        parent.show();
        view = new QLineEdit;
        view->resize(160, 30);
    }
    // Relies on a window under test being destroyed first and giving the view back without a
    // parent. A test that deletes the view itself has to set the pointer to null, which makes this
    // delete do nothing.
    ~Scene() { delete view; }

    QWidget parent;
    QLineEdit *view = nullptr;
};

// The window as it draws itself, on a transparent canvas.
QImage rendered(AttachedWindow &window)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out child widgets, so a pixel in the middle of the bubble shows the
    // window's own background and not the line edit.
    window.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Premultiplied pixels hold colours already scaled by their alpha: red 200 at alpha 128 is
    // stored as about 100. Converting gives plain channel values to compare with a QColor.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Alpha is compared as well, so a transparent pixel does not pass for an opaque colour. With an
// expected 200 and the default tolerance, 194 to 206 pass and 207 fails.
bool near(QRgb actual, const QColor &expected, int tolerance = 6)
{
    return std::abs(qAlpha(actual) - expected.alpha()) <= tolerance && std::abs(qRed(actual) - expected.red()) <= tolerance
        && std::abs(qGreen(actual) - expected.green()) <= tolerance
        && std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Delivers the event straight to the target, without hit testing. The button is the left one even
// for moves, so `buttons` alone tells whether it is held. The global position follows from where
// the target stands at the time of the call, so the same local point gives another global one
// after the window has moved.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
{
    const QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

struct SideCase : NamedCase {
    AttachedWindow::Side side;
    QPoint direction;   // from the point to the arrow's tip, per unit of distance
};

class AttachedWindowSides : public ::testing::TestWithParam<SideCase>
{
};

TEST_P(AttachedWindowSides, ArrowPointsAtThePointFromTheSide)
{
    const SideCase &c = GetParam();
    Scene scene;
    const QPoint point(200, 150);
    AttachedWindow window(scene.view, &scene.parent, point, c.side, 10);
    window.show();

    EXPECT_EQ(window.side(), c.side);
    EXPECT_EQ(window.arrowTip(), scene.parent.mapToGlobal(point) + c.direction * 10);
    // The bubble holds the view, inset by the margin and the border; the arrow adds its height.
    EXPECT_EQ(window.bubbleRect().size(), QSize(160 + 2 * kInset, 30 + 2 * kInset));
    EXPECT_EQ(scene.view->geometry(), QRect(window.bubbleRect().topLeft() + QPoint(kInset, kInset), QSize(160, 30)));
    const bool vertical = c.direction.x() == 0;
    EXPECT_EQ(window.size(), window.bubbleRect().size()
                                 + (vertical ? QSize(0, AttachedWindow::kArrowHeight) : QSize(AttachedWindow::kArrowHeight, 0)));
    // The tip is on the window's edge that faces the point.
    const QPoint tip = window.mapFromGlobal(window.arrowTip());
    // The tip is compared with the outer boundary, not with the last pixel: for SideAbove its y
    // equals the height, one past the bottom row.
    const QRect bounds = window.rect();
    const QPoint edge = c.side == AttachedWindow::SideBelow ? QPoint(tip.x(), 0)
        : c.side == AttachedWindow::SideAbove               ? QPoint(tip.x(), bounds.height())
        : c.side == AttachedWindow::SideRight               ? QPoint(0, tip.y())
                                                            : QPoint(bounds.width(), tip.y());
    EXPECT_EQ(tip, edge);

    // What it paints: the arrow in the border colour near its tip, the background inside the
    // border, nothing outside the rounded corners.
    const QImage image = rendered(window);
    // Four further steps along the direction lead from the boundary into the arrow: y = 4 for
    // SideBelow, y = height - 4 for SideAbove.
    const QPoint intoArrow = tip + c.direction * 4;
    EXPECT_TRUE(near(image.pixel(intoArrow), AttachedWindow::kBorderColor))
        << std::hex << image.pixel(intoArrow);
    const QRect bubble = window.bubbleRect();
    EXPECT_TRUE(near(image.pixel(bubble.center()), AttachedWindow::kBackgroundColor))
        << std::hex << image.pixel(bubble.center());
    // The border on the edge away from the arrow.
    const QPoint ring = c.side == AttachedWindow::SideAbove ? QPoint(bubble.center().x(), bubble.top() + 4)
                                                            : QPoint(bubble.center().x(), bubble.bottom() - 4);
    // The sample lies 4 pixels inside the bubble's edge. Only SideAbove has its arrow at the
    // bottom, so it is sampled at the top and the other three at the bottom.
    EXPECT_TRUE(near(image.pixel(ring), AttachedWindow::kBorderColor)) << std::hex << image.pixel(ring);
    const QPoint corner = c.side == AttachedWindow::SideAbove ? bubble.bottomRight() : bubble.topLeft();
    EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
}

INSTANTIATE_TEST_SUITE_P(AttachedWindow, AttachedWindowSides,
                         ::testing::Values(SideCase{{"Below"}, AttachedWindow::SideBelow, QPoint(0, 1)},
                                           SideCase{{"Above"}, AttachedWindow::SideAbove, QPoint(0, -1)},
                                           SideCase{{"Right"}, AttachedWindow::SideRight, QPoint(1, 0)},
                                           SideCase{{"Left"}, AttachedWindow::SideLeft, QPoint(-1, 0)}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ChoiceCase : NamedCase {
    QPoint point;
    QSize bubble;
    AttachedWindow::Side expected;
};

class AttachedWindowChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(AttachedWindowChoice, AutomaticSideKeepsTheWindowOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(AttachedWindow::chooseSide(GetParam().bubble, GetParam().point, screen, 10), GetParam().expected);
}

// Near the bottom, 560 + 10 + 60 = 630 passes 600, so the window goes above. The case that just
// fits starts at 514, and 514 + 10 + 60 + 16 ends exactly at 600, which still counts as fitting. A
// bubble 400 high fits neither above nor below y = 300, so the width decides: from x = 100 the
// right side has room, from x = 700 it would reach 700 + 10 + 200 = 910 and the left is taken.
INSTANTIATE_TEST_SUITE_P(
    AttachedWindow, AttachedWindowChoice,
    ::testing::Values(ChoiceCase{{"RoomBelow"}, QPoint(400, 100), QSize(200, 60), AttachedWindow::SideBelow},
                      ChoiceCase{{"NearTheBottomGoesAbove"}, QPoint(400, 560), QSize(200, 60), AttachedWindow::SideAbove},
                      ChoiceCase{{"JustFitsBelow"}, QPoint(400, 600 - 10 - 60 - 16), QSize(200, 60),
                                 AttachedWindow::SideBelow},
                      ChoiceCase{{"TallerThanEitherHalfGoesRight"}, QPoint(100, 300), QSize(200, 400),
                                 AttachedWindow::SideRight},
                      ChoiceCase{{"TallAtTheRightEdgeGoesLeft"}, QPoint(700, 300), QSize(200, 400),
                                 AttachedWindow::SideLeft},
                      ChoiceCase{{"NothingFitsFallsBackToBelow"}, QPoint(400, 300), QSize(900, 700),
                                 AttachedWindow::SideBelow}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AttachedWindow, AtTheScreenEdgeTheWindowStaysOnScreenAndStillPointsAtThePlace)
{
    Scene scene;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    scene.parent.move(screen.topLeft());
    QApplication::processEvents();
    // Centred under x = 5, a bubble more than 160 wide would start left of the screen. It has to
    // shift to the right while the tip stays at (5, 50), 10 below the point.
    AttachedWindow window(scene.view, &scene.parent, QPoint(5, 40), AttachedWindow::SideBelow, 10);
    EXPECT_TRUE(screen.contains(window.geometry())) << window.geometry().x();
    EXPECT_EQ(window.arrowTip(), scene.parent.mapToGlobal(QPoint(5, 50)));
    // The arrow still leaves from the bubble's straight edge and reaches the tip.
    const QImage image = rendered(window);
    const QPoint tip = window.mapFromGlobal(window.arrowTip());
    // The furthest left the arrow's base can sit without running into the rounded corner: half a
    // base width past the end of the rounding.
    const QPoint baseCentre(window.bubbleRect().left() + AttachedWindow::kCornerRadius + AttachedWindow::kArrowBaseWidth / 2,
                            window.bubbleRect().top());
    EXPECT_GT(qAlpha(image.pixel(tip + (baseCentre - tip) / 4)), 100);
    EXPECT_GT(qAlpha(image.pixel(window.bubbleRect().topLeft() + QPoint(AttachedWindow::kCornerRadius + 2, 1))), 100);
}

TEST(AttachedWindow, StaysOpenWhenTheUserClicksElsewhere)
{
    Scene scene;
    AttachedWindow *window = AttachedWindow::showAttached(scene.view, &scene.parent, QPoint(50, 50));
    EXPECT_NE(window->windowType(), Qt::Popup);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    QTest::mouseClick(&scene.parent, Qt::LeftButton, {}, QPoint(300, 250));
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), &scene.parent);
    delete window;
}

TEST(AttachedWindow, DraggingTheBackgroundMovesTheWindowWithItsView)
{
    Scene scene;
    AttachedWindow *window = AttachedWindow::showAttached(scene.view, &scene.parent, QPoint(50, 50),
                                                          AttachedWindow::SideBelow);
    const QPoint start = window->pos();
    const QPoint tip = window->arrowTip();
    const QPoint grip(window->bubbleRect().center().x(), window->bubbleRect().bottom() - 3);   // border, not the view
    // sendMouse would reach the window whatever lies under the point, so this makes sure that a
    // real press there would reach it too.
    ASSERT_EQ(window->childAt(grip), nullptr);
    sendMouse(window, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, grip + QPoint(30, 20), Qt::LeftButton);
    // The window has moved by now, so the same local point is (60, 40) from the press in global
    // terms. The position expected below shows that a release does not move the window.
    sendMouse(window, QEvent::MouseButtonRelease, grip + QPoint(30, 20), Qt::NoButton);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    EXPECT_EQ(window->arrowTip(), tip + QPoint(30, 20));
    EXPECT_EQ(scene.view->parentWidget(), window);
    // A move without the button held does not drag.
    sendMouse(window, QEvent::MouseMove, grip + QPoint(80, 80), Qt::NoButton);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    delete window;
}

TEST(AttachedWindow, TheLentViewGoesBackAndTheCloseButtonRunsItsAction)
{
    Scene scene;
    int closes = 0;
    auto *window = AttachedWindow::showAttached(scene.view, &scene.parent, QPoint(50, 50));
    QToolButton *close = window->addCloseButton([&] { ++closes; });
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(window->bubbleRect().contains(close->geometry()));
    EXPECT_FALSE(close->geometry().intersects(scene.view->geometry()));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    // Adding it again replaces the action rather than adding a second one.
    window->addCloseButton([&] { closes += 10; });
    // `close` still comes from the first call, so the second must have kept the same button. 1 +
    // 10 gives 11; with both actions connected it would be 12.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closes, 11);

    delete window;
    // A view still parented to the window would have been destroyed with it, and the scene would
    // then delete it a second time.
    EXPECT_EQ(scene.view->parent(), nullptr);
    EXPECT_FALSE(scene.view->isVisible());
    scene.view->resize(100, 20);   // still alive and usable
}

TEST(AttachedWindow, AViewDeletedWhileLentLeavesTheWindowSound)
{
    Scene scene;
    auto *window = new AttachedWindow(scene.view, &scene.parent, QPoint(50, 50), AttachedWindow::SideBelow, 10);
    delete scene.view;
    // Keeps the scene's destructor from deleting the view again.
    scene.view = nullptr;
    EXPECT_EQ(window->view(), nullptr);
    EXPECT_EQ(window->releaseView(), nullptr);
    delete window;
}
