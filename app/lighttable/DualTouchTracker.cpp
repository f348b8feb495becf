/*
 * Turns two fingers on a touch device into one gesture with begin, update and end actions.
 * touchesBeganWithEvent() fills the initial and current slots, touchesMovedWithEvent() replaces
 * the current ones, and deltaOrigin() and deltaSize() compare the two pairs as bounding boxes.
 * m_tracking is set between begin and end, and the end action goes out through cancelTracking(),
 * whether fingers lift, the system cancels or a third finger lands.
 */
#include "app/lighttable/DualTouchTracker.h"

#include <algorithm>
#include <cmath>

namespace qz::lighttable {

DualTouchTracker::~DualTouchTracker()
{
    releaseTouches();
}

bool DualTouchTracker::allSlotsFilled() const
{
    return m_initialTouches[0] && m_initialTouches[1] && m_currentTouches[0] && m_currentTouches[1];
}

QPointF DualTouchTracker::deltaOrigin() const
{
    if (!allSlotsFilled())
        return {};
    const QSizeF device = m_initialTouches[0]->deviceSize;
    const QPointF i0 = m_initialTouches[0]->normalizedPosition, i1 = m_initialTouches[1]->normalizedPosition;
    const QPointF c0 = m_currentTouches[0]->normalizedPosition, c1 = m_currentTouches[1]->normalizedPosition;
    // Each axis compares the smaller coordinate of the pair, then and now, and scales the change
    // by the device size: x values 0.2 and 0.5 moving to 0.3 and 0.7 on a width of 100 give (0.3 -
    // 0.2) * 100 = 10.
    double x = (std::min(c0.x(), c1.x()) - std::min(i0.x(), i1.x())) * device.width();
    double y = (std::min(c0.y(), c1.y()) - std::min(i0.y(), i1.y())) * device.height();
    if (m_modifiers & kTrackerAlternateKeyMask)
        x = y = std::max(x, y);
    return QPointF(x, y);
}

QSizeF DualTouchTracker::deltaSize() const
{
    if (!allSlotsFilled())
        return {};
    const QSizeF device = m_initialTouches[0]->deviceSize;
    const QPointF i0 = m_initialTouches[0]->normalizedPosition, i1 = m_initialTouches[1]->normalizedPosition;
    const QPointF c0 = m_currentTouches[0]->normalizedPosition, c1 = m_currentTouches[1]->normalizedPosition;
    // The change in spread: the touches of that example give (0.4 - 0.3) * 100 = 10, and fingers
    // closing in give a negative value.
    double w = ((std::max(c0.x(), c1.x()) - std::min(c0.x(), c1.x())) - (std::max(i0.x(), i1.x()) - std::min(i0.x(), i1.x())))
               * device.width();
    double h = ((std::max(c0.y(), c1.y()) - std::min(c0.y(), c1.y())) - (std::max(i0.y(), i1.y()) - std::min(i0.y(), i1.y())))
               * device.height();
    if (m_modifiers & kTrackerAlternateKeyMask)
        w = h = std::max(w, h);
    return QSizeF(w, h);
}

void DualTouchTracker::touchesBeganWithEvent(const TrackerEvent &event)
{
    if (!isEnabled())
        return;
    const QList<TrackerTouch> touching = event.touchesMatchingPhase(kTouchPhaseTouching);
    if (touching.size() == 2) {
        m_initialPoint = event.location;
        m_initialTouches = {touching[0], touching[1]};
        // Both pairs start equal, so the deltas begin at zero.
        m_currentTouches = m_initialTouches;
    } else if (touching.size() > 2) {
        // A third finger ends the gesture; with the slots empty, moves are ignored until a new
        // touch-began event finds exactly two.
        if (m_tracking)
            cancelTracking();
        else
            releaseTouches();
    }
}

void DualTouchTracker::touchesMovedWithEvent(const TrackerEvent &event)
{
    if (!isEnabled())
        return;
    m_modifiers = event.modifierFlags;
    const QList<TrackerTouch> touching = event.touchesMatchingPhase(kTouchPhaseTouching);
    if (touching.size() != 2 || !m_initialTouches[0])
        return;
    for (const TrackerTouch &touch : touching) {
        // Matched by identity, since the event's touch order need not match the slots.
        if (touch.identity == m_initialTouches[0]->identity)
            m_currentTouches[0] = touch;
        else
            m_currentTouches[1] = touch;
    }
    if (m_tracking) {
        sendAction(m_update);
        return;
    }
    const QPointF origin = deltaOrigin();
    const QSizeF size = deltaSize();
    if (std::abs(origin.x()) > m_threshold || std::abs(origin.y()) > m_threshold
        || std::abs(size.width()) > m_threshold || std::abs(size.height()) > m_threshold) {
        m_tracking = true;
        sendAction(m_begin);
    }
}

void DualTouchTracker::touchesEndedWithEvent(const TrackerEvent &event)
{
    if (!isEnabled())
        return;
    m_modifiers = event.modifierFlags;
    cancelTracking();
}

void DualTouchTracker::touchesCancelledWithEvent(const TrackerEvent &)
{
    cancelTracking();
}

void DualTouchTracker::cancelTracking()
{
    if (!m_tracking)
        return;
    // Sent before the touches are released, so the receiver can still read the final deltas.
    sendAction(m_end);
    m_tracking = false;
    releaseTouches();
}

void DualTouchTracker::releaseTouches()
{
    m_initialTouches = {};
    m_currentTouches = {};
}

} // namespace qz::lighttable
