// Two fingers over an item stretch its layer live through QTouchEvents; nothing reaches the item.

#include "TableCanvasFixture.h"

#include "tests/support/NamedCase.h"

#include <QCursor>
#include <QGuiApplication>

#include <functional>

using namespace qz;

namespace qz::lighttable::test {
namespace {

// Adds a touch pad device to the table canvas fixture and drives it through touch() and gesture(),
// so a test states only where two fingers start and how far each one moves.
class DualTouch : public TableCanvas
{
protected:
    void SetUp() override
    {
        TableCanvas::SetUp();
        // The events name this device as their source, so it has to live until the last one is
        // sent. It reports up to five points and has no buttons.
        device = std::make_unique<QPointingDevice>(QStringLiteral("test touch pad"), 43,
                                                   QInputDevice::DeviceType::TouchPad,
                                                   QPointingDevice::PointerType::Finger,
                                                   QInputDevice::Capability::Position, 5, 0);
    }

    void TearDown() override
    {
        // Override cursors form a stack held by the whole application, so one left behind by a
        // failed test would reach the next. overrideCursor() is null once the stack is empty.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        TableCanvas::TearDown();
    }

    // Both fingers in canvas points (y up).
    void touch(QEvent::Type type, QPointF a, QPointF b, QEventPoint::State state,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QList<QEventPoint> points;
        // Ids restart at 1 on each call, so a is point 1 and b is point 2 in begin, update and end
        // alike, which ties the events to the same two fingers.
        int id = 1;
        for (const QPointF &p : {a, b}) {
            const QPointF at = widgetPoint(p);
            points.append(QEventPoint(id++, state, at, canvas->mapToGlobal(at)));
        }
        QTouchEvent event(type, device.get(), modifiers, points);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }

    // Fingers from a and b to a + da and b + db, in three steps.
    void gesture(QPointF a, QPointF b, QPointF da, QPointF db, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 const std::function<void()> &whileHeld = {})
    {
        touch(QEvent::TouchBegin, a, b, QEventPoint::State::Pressed, modifiers);
        for (double step : {0.25, 0.5, 1.0})
            touch(QEvent::TouchUpdate, a + da * step, b + db * step, QEventPoint::State::Updated, modifiers);
        // The hook runs after the last update and before the release. The release repeats the last
        // positions, so it adds no movement of its own.
        if (whileHeld)
            whileHeld();
        touch(QEvent::TouchEnd, a + da, b + db, QEventPoint::State::Released, modifiers);
    }

    std::unique_ptr<QPointingDevice> device;
};

TEST_F(DualTouch, SpreadingFingersWidensAnUnselectedItemsLayerOnlyWhileTheKeysStay)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10);
    ASSERT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
    const QVariantMap before = item->values();
    // Both flags start false, so the test also fails if the hook is not run.
    bool blankWhileHeld = false;
    bool othersOff = false;

    // Pointer between the fingers, at (90, 55): over the item.
    gesture({70, 55}, {110, 55}, {-10, 0}, {10, 0}, Qt::NoModifier, [&] {
        blankWhileHeld = QGuiApplication::overrideCursor()
                         && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
        othersOff = !canvas->inputTrackers()[0]->isEnabled() && !canvas->inputTrackers()[1]->isEnabled();
        // The fingers go from x 70 and 110 to 60 and 120, so the left edge moves from 40 to 30 and
        // the right from 140 to 150. Both share one y, so the height stays 50.
        EXPECT_EQ(layerOf(item)->frame(), QRectF(30, 30, 120, 50));
    });
    EXPECT_TRUE(blankWhileHeld);
    EXPECT_TRUE(othersOff);
    EXPECT_TRUE(canvas->selectionIndexes().isEmpty());
    EXPECT_EQ(layerOf(item)->frame(), QRectF(30, 30, 120, 50));
    EXPECT_EQ(item->values(), before);
    EXPECT_TRUE(canvas->inputTrackers()[0]->isEnabled());

    // The cursor is back, but blank over the canvas until the mouse moves.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), canvas->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas.get(), &move);
    EXPECT_NE(canvas->cursor().shape(), Qt::BlankCursor);

    // The next placing key change places the layer from the unchanged keys again.
    item->setValue(QStringLiteral("rotation"), 0.0);
    EXPECT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
}

struct StretchCase : qz::test::NamedCase {
    QPointF da, db;
    Qt::KeyboardModifiers modifiers;
    QRectF expected;
};

class Stretches : public DualTouch, public ::testing::WithParamInterface<StretchCase>
{
};

// Each axis takes its own change, aspect free; with Option (Alt) both take the larger one.
TEST_P(Stretches, BoxOfTheFingersMapsOntoTheFrame)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10);
    QRectF during;
    gesture({70, 45}, {110, 65}, GetParam().da, GetParam().db, GetParam().modifiers,
            [&] { during = layerOf(item)->frame(); });
    EXPECT_EQ(during, GetParam().expected);
}

// From the frame at (40, 30), 100 x 50: both fingers 10 higher give y 40; one 5 lower and one 5
// higher give y 25 and height 60. In the last case the changes are 20 across and 6 up, and Option
// uses 20 for both: 120 x 70 instead of 120 x 56.
INSTANTIATE_TEST_SUITE_P(
    DualTouch, Stretches,
    ::testing::Values(StretchCase{"BothUp", {0, 10}, {0, 10}, Qt::NoModifier, {40, 40, 100, 50}},
                      StretchCase{"Taller", {0, -5}, {0, 5}, Qt::NoModifier, {40, 25, 100, 60}},
                      StretchCase{"WiderOnly", {0, 0}, {20, 0}, Qt::NoModifier, {40, 30, 120, 50}},
                      StretchCase{"OptionTakesTheLarger", {0, 0}, {20, 6}, Qt::AltModifier, {40, 30, 120, 70}}));

TEST_F(DualTouch, FingersOverEmptyCanvasChangeNothingAndLeaveTheCursor)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10);
    // Starts true, so a hook that is not run fails the test.
    bool overridden = true;
    // The midpoint (300, 200) lies outside the item's frame, which covers x 40 to 140 and y 30 to
    // 80.
    gesture({280, 200}, {320, 200}, {-10, 0}, {10, 0}, Qt::NoModifier,
            [&] { overridden = QGuiApplication::overrideCursor() != nullptr; });
    EXPECT_FALSE(overridden);
    EXPECT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
    EXPECT_NE(canvas->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(canvas->inputTrackers()[1]->isEnabled());
}

TEST_F(DualTouch, NothingStretchesWhileATextIsEdited)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10);
    // The same gesture on the same item widens the layer in the first test, so the editing state
    // alone makes the difference here.
    canvas->setEditingSlide(layerOf(item));
    gesture({70, 55}, {110, 55}, {-10, 0}, {10, 0});
    EXPECT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    canvas->setEditingSlide(nullptr);
}

} // namespace
} // namespace qz::lighttable::test
