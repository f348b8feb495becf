/*
 * Turns Qt mouse and touch events into toolkit-neutral tracker records with y pointing up. Mouse
 * events share one builder; only a press changes the stored click count, and later moves and
 * releases copy it, so every press has to go through press() before its release is converted.
 * Touch conversion is static, uses none of that state and leaves the click count at 0.
 */
#include "app/lighttable/TrackerEventAdapter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWidget>

#include <cmath>

namespace qz::lighttable {

namespace {

// Qt measures y down from the top edge: in a view 200 high, a widget y of 30 becomes 170.
QPointF flipped(const QPointF &widgetPoint, const QWidget &view)
{
    return QPointF(widgetPoint.x(), view.height() - widgetPoint.y());
}

// A state that is none of the four named ones counts as stationary, so the touch still matches the
// touching mask instead of vanishing from a gesture.
quint32 phaseOf(QEventPoint::State state)
{
    switch (state) {
    case QEventPoint::State::Pressed:
        return kTouchPhaseBegan;
    case QEventPoint::State::Updated:
        return kTouchPhaseMoved;
    case QEventPoint::State::Stationary:
        return kTouchPhaseStationary;
    case QEventPoint::State::Released:
        return kTouchPhaseEnded;
    default:
        return kTouchPhaseStationary;
    }
}

} // namespace

quint64 TrackerEventAdapter::modifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= kTrackerShiftKeyMask;
    if (modifiers & Qt::MetaModifier)
        flags |= kTrackerControlKeyMask;
    if (modifiers & Qt::AltModifier)
        flags |= kTrackerAlternateKeyMask;
    if (modifiers & Qt::ControlModifier)
        flags |= kTrackerCommandKeyMask;
    return flags;
}

TrackerEvent TrackerEventAdapter::mouseRecord(const QMouseEvent &event, const QWidget &view) const
{
    TrackerEvent record;
    record.location = flipped(event.position(), view);
    record.modifierFlags = modifierFlags(event.modifiers());
    record.clickCount = m_clickCount;
    return record;
}

// A press continues the run when it comes within the system's double-click time and distance of
// the press before it, not of the first one. Three quick presses on one spot give 1, 2, 3; a late
// or distant one starts again at 1.
TrackerEvent TrackerEventAdapter::press(const QMouseEvent &event, const QWidget &view)
{
    const QStyleHints *hints = QGuiApplication::styleHints();
    const quint64 interval = quint64(std::max(0, hints->mouseDoubleClickInterval()));
    const double distance = hints->mouseDoubleClickDistance();
    const QPointF point = event.position();
    // Timestamps are unsigned, so the order is tested before the subtraction; an earlier timestamp
    // would otherwise wrap to a huge interval.
    const bool continues = m_hasPressed && event.timestamp() >= m_lastPressTime
                           && event.timestamp() - m_lastPressTime <= interval
                           && std::abs(point.x() - m_lastPressPoint.x()) <= distance
                           && std::abs(point.y() - m_lastPressPoint.y()) <= distance;
    m_clickCount = continues ? m_clickCount + 1 : 1;
    m_hasPressed = true;
    m_lastPressTime = event.timestamp();
    m_lastPressPoint = point;
    return mouseRecord(event, view);
}

TrackerEvent TrackerEventAdapter::move(const QMouseEvent &event, const QWidget &view) const
{
    return mouseRecord(event, view);
}

TrackerEvent TrackerEventAdapter::release(const QMouseEvent &event, const QWidget &view) const
{
    return mouseRecord(event, view);
}

TrackerEvent TrackerEventAdapter::touches(const QTouchEvent &event, const QWidget &view)
{
    TrackerEvent record;
    record.modifierFlags = modifierFlags(event.modifiers());
    // At least 1 each way, because the sizes are divisors below and a view may have no extent yet.
    const QSizeF viewSize(std::max(1, view.width()), std::max(1, view.height()));
    const QPointingDevice *device = event.pointingDevice();
    const QRect surface = device ? device->availableVirtualGeometry() : QRect();
    QPointF sum;
    for (const QEventPoint &point : event.points()) {
        TrackerTouch touch;
        touch.identity = point.id();
        // A cancel event ends the whole sequence, so its type overrides the state of the single
        // points.
        touch.phase = event.type() == QEvent::TouchCancel ? quint32(kTouchPhaseCancelled) : phaseOf(point.state());
        if (!surface.isEmpty()) {
            const QPointF p = point.globalPosition() - QPointF(surface.topLeft());
            // Here y is still measured downwards and is inverted after the division: 300 down a
            // surface 1200 high gives 0.75. The other branch divides a point that flipped() has
            // already turned.
            touch.normalizedPosition = QPointF(p.x() / surface.width(), 1.0 - p.y() / surface.height());
            touch.deviceSize = QSizeF(surface.size());
        } else {
            const QPointF p = flipped(view.mapFromGlobal(point.globalPosition()), view);
            touch.normalizedPosition = QPointF(p.x() / viewSize.width(), p.y() / viewSize.height());
            touch.deviceSize = viewSize;
        }
        record.touches.append(touch);
        // Summed in widget coordinates with y down; the average is flipped once, after the loop.
        sum += view.mapFromGlobal(point.globalPosition());
    }
    // The pointer location: the middle of the touches.
    if (!record.touches.isEmpty())
        record.location = flipped(sum / double(record.touches.size()), view);
    return record;
}

} // namespace qz::lighttable
