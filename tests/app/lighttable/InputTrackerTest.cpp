// The trackers driven through the canvas's Qt event handlers, with fractional positions.

#include "app/lighttable/ClickTracker.h"
#include "app/lighttable/DragTracker.h"
#include "app/lighttable/DualTouchTracker.h"
#include "app/lighttable/LTView.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>

#include <memory>
#include <string>
#include <vector>

using namespace qz;

namespace qz::lighttable::test {
namespace {

// A canvas that records the actions its trackers send.
class RecordingView final : public LTView
{
public:
    explicit RecordingView(const QRect &frame)
        : LTView(frame)
    {
    }
    // The trackers call these through pointers to LTView members. The functions are virtual, so
    // even &LTView::dragSlides ends up in the override here. None of them calls the base version,
    // which keeps the canvas's own reaction out of the tests.
    void clickAction(InputTracker *sender) override { record("click", sender); }
    void doubleClickAction(InputTracker *sender) override { record("double", sender); }
    void beginMouseDrag(InputTracker *sender) override { record("beginDrag", sender); }
    void dragSlides(InputTracker *sender) override { record("drag", sender); }
    void dragSlidesEnd(InputTracker *sender) override { record("endDrag", sender); }
    void dualTouchesBegan(InputTracker *sender) override { record("beginTouches", sender); }
    void dualTouchesMoved(InputTracker *sender) override { record("moveTouches", sender); }
    void dualTouchesEnded(InputTracker *sender) override { record("endTouches", sender); }

    // Both lists grow together in record(), but several tests clear just this one. After that the
    // positions no longer match, which is why the tests look at senders.back() and not at an
    // index.
    std::vector<std::string> actions;
    std::vector<InputTracker *> senders;

private:
    void record(const char *name, InputTracker *sender)
    {
        actions.emplace_back(name);
        senders.push_back(sender);
    }
};

class Trackers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The height of 512 is the base of the y values expected below: a widget position y,
        // counted down, becomes 512 - y, counted up.
        view = std::make_unique<RecordingView>(QRect(0, 0, 512, 512));
        // The update and end actions are set here. The begin and click actions also arrive in the
        // tests without being set, so the view wires those itself.
        drag()->setUpdateTrackingAction(&LTView::dragSlides);
        drag()->setEndTrackingAction(&LTView::dragSlidesEnd);
        dual()->setUpdateTrackingAction(&LTView::dualTouchesMoved);
        dual()->setEndTrackingAction(&LTView::dualTouchesEnded);
    }

    // The three accessors rely on the view's order of trackers: click, drag, two fingers.
    // static_cast checks nothing at run time, so a change of that order must be followed here.
    ClickTracker *click() const { return static_cast<ClickTracker *>(view->inputTrackers()[0].get()); }
    DragTracker *drag() const { return static_cast<DragTracker *>(view->inputTrackers()[1].get()); }
    DualTouchTracker *dual() const { return static_cast<DualTouchTracker *>(view->inputTrackers()[2].get()); }

    // A mouse event at a widget position (y down), at a time in milliseconds.
    void mouse(QEvent::Type type, QPointF at, quint64 time, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt reports the buttons still down after the event, so a release has none left. A move
        // names no button as its cause but still carries the held one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, modifiers);
        // The time is set by hand, so double-click intervals can be tested without waiting.
        event.setTimestamp(time);
        // sendEvent() runs the handlers before it returns, so the event may live on the stack and
        // the recorded actions are complete at once.
        QCoreApplication::sendEvent(view.get(), &event);
    }

    std::unique_ptr<RecordingView> view;
};

// ---- drag ----

struct DragCase : qz::test::NamedCase {
    QPointF to; // from (100, 100), widget positions
    bool begins;
};

class DragThreshold : public Trackers, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(DragThreshold, BeginsOnlyPastTheThresholdOnOneAxis)
{
    const DragCase &c = GetParam();
    mouse(QEvent::MouseButtonPress, QPointF(100, 100), 1000);
    // The press has already sent its click; clearing the list leaves the drag's own actions for
    // the comparison.
    view->actions.clear();
    mouse(QEvent::MouseMove, c.to, 1010);
    EXPECT_EQ(drag()->isTrackingDrag(), c.begins) << c.name;
    EXPECT_EQ(view->actions, c.begins ? std::vector<std::string>{"beginDrag"} : std::vector<std::string>{}) << c.name;
    mouse(QEvent::MouseButtonRelease, c.to, 1020);
    // The release ends just a drag that has begun. Below the threshold it sends nothing, so an end
    // does not appear without its begin.
    EXPECT_EQ(view->actions, c.begins ? std::vector<std::string>({"beginDrag", "endDrag"}) : std::vector<std::string>{})
        << c.name;
}

// The limit of 2 applies to each axis by itself and must be exceeded: 2.0 does not begin a drag,
// 2.01 does. 1.9 on both axes is a distance of about 2.69, yet neither axis passes 2, so nothing
// begins. The cases to the left and upwards show that the sign of the move does not matter.
INSTANTIATE_TEST_SUITE_P(Moves, DragThreshold,
                         ::testing::Values(DragCase{{"exactly 2.0 to the right"}, QPointF(102.0, 100), false},
                                           DragCase{{"2.01 to the right"}, QPointF(102.01, 100), true},
                                           DragCase{{"2.01 upwards"}, QPointF(100, 97.99), true},
                                           DragCase{{"1.9 on both axes"}, QPointF(101.9, 101.9), false},
                                           DragCase{{"2.5 to the left"}, QPointF(97.5, 100), true}),
                         [](const auto &info) { return std::string("case") + std::to_string(info.index); });

TEST_F(Trackers, DragSendsUpdatesWithPointsYUpAndItsModifiers)
{
    mouse(QEvent::MouseButtonPress, QPointF(10.5, 500), 1000);
    mouse(QEvent::MouseMove, QPointF(20.25, 490), 1010);
    mouse(QEvent::MouseMove, QPointF(30, 480.5), 1020, Qt::AltModifier | Qt::ControlModifier);
    // The move that passes the threshold sends the begin alone; updates start with the move after
    // it.
    EXPECT_EQ(view->actions, std::vector<std::string>({"click", "beginDrag", "drag"}));
    EXPECT_EQ(view->senders.back(), drag());
    // The start stays at the press and does not shift to where the threshold was passed: 512 - 500
    // gives y 12. The last move gives 512 - 480.5 = 31.5, and so the delta is (30 - 10.5, 31.5 -
    // 12) = (19.5, 19.5).
    EXPECT_EQ(drag()->initialPoint(), QPointF(10.5, 12));
    EXPECT_EQ(drag()->currentPoint(), QPointF(30, 31.5));
    EXPECT_EQ(drag()->delta(), QPointF(19.5, 19.5));
    // The modifiers are those of the latest move, as the press and the first move had none. Qt's
    // Alt becomes the alternate key and Control the command key.
    EXPECT_EQ(drag()->modifiers(), quint64(kTrackerAlternateKeyMask | kTrackerCommandKeyMask));
}

TEST_F(Trackers, DisablingTheDragTrackerMidDragEndsItOnce)
{
    mouse(QEvent::MouseButtonPress, QPointF(100, 100), 1000);
    mouse(QEvent::MouseMove, QPointF(110, 100), 1010);
    view->actions.clear();
    // Switching the tracker off during a drag sends the end at once, so the receiver of the begin
    // is not left with an open drag. The release that follows must not send it again.
    view->disableTrackersExcluding(click());
    EXPECT_EQ(view->actions, std::vector<std::string>({"endDrag"}));
    EXPECT_FALSE(drag()->isTrackingDrag());
    // Disabled, it still records where the mouse is, and sends nothing.
    mouse(QEvent::MouseMove, QPointF(130, 90), 1020);
    mouse(QEvent::MouseButtonRelease, QPointF(130, 90), 1030);
    EXPECT_EQ(view->actions, std::vector<std::string>({"endDrag"}));
    // The position is still followed while the tracker is off: 512 - 90 = 422.
    EXPECT_EQ(drag()->currentPoint(), QPointF(130, 422));

    view->enableTrackers();
    EXPECT_TRUE(drag()->isEnabled());
}

TEST_F(Trackers, ANullActionChangesStateAndSendsNothing)
{
    // Without a begin action the tracker must still enter its dragging state, since that state
    // does not depend on someone being told.
    drag()->setBeginTrackingAction(nullptr);
    mouse(QEvent::MouseButtonPress, QPointF(100, 100), 1000);
    view->actions.clear();
    mouse(QEvent::MouseMove, QPointF(110, 100), 1010);
    EXPECT_TRUE(drag()->isTrackingDrag());
    EXPECT_TRUE(view->actions.empty());
}

// ---- clicks ----

struct ClickSequence : qz::test::NamedCase {
    // Whether the toolkit also delivers the second press as a press before its double-click event.
    bool pressBeforeDoubleClick;
};

class Clicks : public Trackers, public ::testing::WithParamInterface<ClickSequence>
{
};

TEST_P(Clicks, DoubleClickSendsTheSingleActionAtItsFirstPressAndTheDoubleAtItsSecondRelease)
{
    const QPointF at(40.5, 60.25);
    // The single action goes out at the press, before it is known whether a second click will
    // follow; a double click therefore sends both actions.
    mouse(QEvent::MouseButtonPress, at, 1000, Qt::AltModifier);
    EXPECT_EQ(view->actions, std::vector<std::string>({"click"}));
    EXPECT_EQ(view->senders.back(), click());
    // Fractions survive the change of direction: 512 - 60.25 = 451.75.
    EXPECT_EQ(click()->location(), QPointF(40.5, 451.75));
    EXPECT_EQ(click()->modifiers(), quint64(kTrackerAlternateKeyMask));
    mouse(QEvent::MouseButtonRelease, at, 1050);
    // In this variant two events with the same time stand for one physical press. They have to
    // count once, or the release below would be taken for that of a third click.
    if (GetParam().pressBeforeDoubleClick)
        mouse(QEvent::MouseButtonPress, at, 1100);
    mouse(QEvent::MouseButtonDblClick, at, 1100);
    EXPECT_EQ(view->actions, std::vector<std::string>({"click"})) << "the second press sends nothing";
    mouse(QEvent::MouseButtonRelease, at, 1150, Qt::ControlModifier);
    // The double action waits for the second release.
    EXPECT_EQ(view->actions, std::vector<std::string>({"click", "double"}));
    // The modifiers come from that release: Control replaces the Alt held during the first press.
    EXPECT_EQ(click()->modifiers(), quint64(kTrackerCommandKeyMask));
    // A third click of the same series sends nothing.
    mouse(QEvent::MouseButtonPress, at, 1200);
    mouse(QEvent::MouseButtonRelease, at, 1250);
    EXPECT_EQ(view->actions, std::vector<std::string>({"click", "double"}));
    // A press after the double-click interval is a new single click.
    mouse(QEvent::MouseButtonPress, at, 5000);
    // The press at 5000 comes 3800 ms after the one at 1200, beyond the double-click interval, so
    // the count starts again at one.
    EXPECT_EQ(view->actions, std::vector<std::string>({"click", "double", "click"}));
}

INSTANTIATE_TEST_SUITE_P(Deliveries, Clicks,
                         ::testing::Values(ClickSequence{{"double-click event as the second press"}, false},
                                           ClickSequence{{"press then double-click event"}, true}),
                         [](const auto &info) { return std::string("case") + std::to_string(info.index); });

TEST_F(Trackers, DisabledClickTrackerRecordsTheLocationButSendsNothing)
{
    click()->setIsEnabled(false);
    // The location is recorded even though no action goes out: 512 - 7 = 505.
    mouse(QEvent::MouseButtonPress, QPointF(5, 7), 1000);
    EXPECT_TRUE(view->actions.empty());
    EXPECT_EQ(click()->location(), QPointF(5, 505));
}

// ---- two fingers ----

class TwoFingers : public Trackers
{
protected:
    void SetUp() override
    {
        // The base version has to run first, as it creates the view and sets the tracker actions.
        Trackers::SetUp();
        // The device allows five points at once, enough for the three-finger test. It is kept by
        // the fixture because the touch events refer to it by pointer.
        device = std::make_unique<QPointingDevice>(QStringLiteral("test touch pad"), 42,
                                                   QInputDevice::DeviceType::TouchPad,
                                                   QPointingDevice::PointerType::Finger,
                                                   QInputDevice::Capability::Position, 5, 0);
    }

    // The state goes with each finger because a single event can mix fingers that moved, rest or
    // have just been lifted.
    struct Finger {
        int id;
        QPointF at; // widget position, y down
        QEventPoint::State state;
    };

    void touch(QEvent::Type type, const std::vector<Finger> &fingers, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QList<QEventPoint> points;
        for (const Finger &f : fingers) {
            const QPointF global = view->mapToGlobal(f.at);
            points.append(QEventPoint(f.id, f.state, f.at, global));
        }
        QTouchEvent event(type, device.get(), modifiers, points);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    void start()
    {
        // With y counted up the fingers are at (100, 112) and (300, 312). They span a box of 200 x
        // 200 with finger 1 at its lower-left corner, and the deltas in the tests below are
        // measured from it.
        touch(QEvent::TouchBegin, {{1, {100, 400}, QEventPoint::State::Pressed}, {2, {300, 200}, QEventPoint::State::Pressed}});
    }

    std::unique_ptr<QPointingDevice> device;
};

TEST_F(TwoFingers, BoxChangeOfExactlyTheThresholdSendsNothingAndMoreBegins)
{
    start();
    ASSERT_TRUE(dual()->initialTouches()[0].has_value());
    // The box widens from 200 to 201. A change of exactly 1 does not pass the threshold, although
    // deltaSize() already reports it.
    touch(QEvent::TouchUpdate, {{1, {100, 400}, QEventPoint::State::Stationary}, {2, {301, 200}, QEventPoint::State::Updated}});
    EXPECT_EQ(dual()->deltaSize(), QSizeF(1.0, 0.0));
    EXPECT_TRUE(view->actions.empty());
    // 0.0625 is a sixteenth and exact in binary, so the change of 1.0625 lies above the threshold
    // without any rounding.
    touch(QEvent::TouchUpdate, {{1, {100, 400}, QEventPoint::State::Stationary}, {2, {301.0625, 200}, QEventPoint::State::Updated}});
    EXPECT_EQ(view->actions, std::vector<std::string>({"beginTouches"}));
    // Once the gesture has begun, the next change is sent as a move.
    touch(QEvent::TouchUpdate, {{1, {99, 400}, QEventPoint::State::Updated}, {2, {302, 200}, QEventPoint::State::Updated}});
    EXPECT_EQ(view->actions, std::vector<std::string>({"beginTouches", "moveTouches"}));
    EXPECT_EQ(view->senders.back(), dual());
}

TEST_F(TwoFingers, AThirdFingerEndsTheGestureOnce)
{
    start();
    // The gesture has to be under way first: the box grows to 210 x 210, well past the threshold.
    touch(QEvent::TouchUpdate, {{1, {90, 410}, QEventPoint::State::Updated}, {2, {300, 200}, QEventPoint::State::Stationary}});
    ASSERT_EQ(view->actions, std::vector<std::string>({"beginTouches"}));
    touch(QEvent::TouchUpdate, {{1, {90, 410}, QEventPoint::State::Stationary},
                                {2, {300, 200}, QEventPoint::State::Stationary},
                                {3, {200, 300}, QEventPoint::State::Pressed}});
    EXPECT_EQ(view->actions, std::vector<std::string>({"beginTouches", "endTouches"}));
    EXPECT_FALSE(dual()->isTracking());
    // The starting touches are dropped as well, so the two fingers that remain down have nothing
    // to measure from and cannot resume the gesture.
    EXPECT_FALSE(dual()->initialTouches()[0].has_value());
    // The rest of the gesture sends nothing more.
    touch(QEvent::TouchUpdate, {{1, {80, 420}, QEventPoint::State::Updated},
                                {2, {300, 200}, QEventPoint::State::Stationary},
                                {3, {200, 300}, QEventPoint::State::Stationary}});
    // Lifting the fingers must not send a second end, as the third finger has already ended the
    // gesture.
    touch(QEvent::TouchEnd, {{1, {80, 420}, QEventPoint::State::Released},
                             {2, {300, 200}, QEventPoint::State::Released},
                             {3, {200, 300}, QEventPoint::State::Released}});
    EXPECT_EQ(view->actions, std::vector<std::string>({"beginTouches", "endTouches"}));
}

TEST_F(TwoFingers, OptionMakesBothComponentsEqualFromTheNextMoveOn)
{
    start();
    // The lower-left finger moves 4 right and 2 up; the other stays: the box shrinks by (4, 2).
    touch(QEvent::TouchUpdate, {{1, {104, 398}, QEventPoint::State::Updated}, {2, {300, 200}, QEventPoint::State::Stationary}});
    // With y up the corner goes from (100, 112) to (104, 114). The other finger stays, so the box
    // shrinks from 200 x 200 to 196 x 198.
    EXPECT_EQ(dual()->deltaOrigin(), QPointF(4, 2));
    EXPECT_EQ(dual()->deltaSize(), QSizeF(-4, -2));
    // No finger moves here. Just the modifier changes, which shows that the deltas are worked out
    // afresh with the modifiers of each event.
    touch(QEvent::TouchUpdate, {{1, {104, 398}, QEventPoint::State::Stationary}, {2, {300, 200}, QEventPoint::State::Stationary}},
          Qt::AltModifier);
    // Both results match the larger signed value of the pair: of 4 and 2 it is 4, and of -4 and -2
    // it is -2, which is the smaller change in size.
    EXPECT_EQ(dual()->deltaOrigin(), QPointF(4, 4));
    EXPECT_EQ(dual()->deltaSize(), QSizeF(-2, -2));
    touch(QEvent::TouchUpdate, {{1, {104, 398}, QEventPoint::State::Stationary}, {2, {300, 200}, QEventPoint::State::Stationary}});
    // Without the key the true deltas are back, so equalising them has not altered the recorded
    // positions.
    EXPECT_EQ(dual()->deltaOrigin(), QPointF(4, 2));
}

TEST_F(TwoFingers, LiftingAFingerOrSwitchingTheTrackerOffEndsTheGesture)
{
    start();
    touch(QEvent::TouchUpdate, {{1, {90, 400}, QEventPoint::State::Updated}, {2, {300, 200}, QEventPoint::State::Stationary}});
    // A lifted finger is still in the event's list, marked as released. Counting the points alone
    // would give two and miss the end of the gesture.
    touch(QEvent::TouchUpdate, {{1, {90, 400}, QEventPoint::State::Stationary}, {2, {300, 200}, QEventPoint::State::Released}});
    EXPECT_EQ(view->actions, std::vector<std::string>({"beginTouches", "endTouches"}));

    view->actions.clear();
    // The same tracker takes up a new gesture after one has ended.
    start();
    touch(QEvent::TouchUpdate, {{1, {90, 400}, QEventPoint::State::Updated}, {2, {300, 200}, QEventPoint::State::Stationary}});
    // The first call ends the running gesture; the second finds the tracker already off and must
    // not send another end.
    dual()->setIsEnabled(false);
    dual()->setIsEnabled(false);
    EXPECT_EQ(view->actions, std::vector<std::string>({"beginTouches", "endTouches"}));
    // Switched off, it ignores touches.
    start();
    EXPECT_FALSE(dual()->initialTouches()[0].has_value());
}

TEST_F(TwoFingers, OneFingerRecordsNothing)
{
    touch(QEvent::TouchBegin, {{1, {100, 400}, QEventPoint::State::Pressed}});
    // A move of 40 is far beyond the threshold, but one finger spans no box, so not even a
    // starting touch is recorded.
    touch(QEvent::TouchUpdate, {{1, {140, 400}, QEventPoint::State::Updated}});
    EXPECT_FALSE(dual()->initialTouches()[0].has_value());
    EXPECT_TRUE(view->actions.empty());
}

} // namespace
} // namespace qz::lighttable::test
