/*
 * Turns press, drag and release events into paired actions: m_trackingDrag lets the end action out
 * only after a begin, by release or by cancelTracking().
 */
#include "app/lighttable/DragTracker.h"

#include <cmath>

namespace qz::lighttable {

void DragTracker::mouseDown(const TrackerEvent &event)
{
    // Recorded whether enabled or not; nothing is sent.
    m_initialPoint = event.location;
    m_currentPoint = event.location;
}

void DragTracker::mouseDragged(const TrackerEvent &event)
{
    m_modifiers = event.modifierFlags;
    m_currentPoint = event.location;
    if (!isEnabled())
        return;
    if (m_trackingDrag) {
        sendAction(m_update);
        return;
    }
    const QPointF d = delta();
    // With the threshold at 2.0, a delta of (2.0, 2.0) does not begin a drag; (2.1, 0) does.
    if (std::abs(d.x()) > m_threshold || std::abs(d.y()) > m_threshold) {
        m_trackingDrag = true;
        sendAction(m_begin);
    }
}

void DragTracker::mouseUp(const TrackerEvent &event)
{
    // isEnabled() is not asked, so a drag begun before disabling still gets its end.
    if (!m_trackingDrag)
        return;
    m_modifiers = event.modifierFlags;
    sendAction(m_end);
    m_trackingDrag = false;
}

void DragTracker::cancelTracking()
{
    if (!m_trackingDrag)
        return;
    sendAction(m_end);
    m_trackingDrag = false;
}

} // namespace qz::lighttable
