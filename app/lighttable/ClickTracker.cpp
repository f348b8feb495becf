/*
 * A click's modifiers are stored before its action goes out, so the receiver can read them; the
 * location stays that of the latest press.
 */
#include "app/lighttable/ClickTracker.h"

namespace qz::lighttable {

void ClickTracker::mouseDown(const TrackerEvent &event)
{
    m_location = event.location;
    if (event.clickCount <= 1) {
        m_modifiers = event.modifierFlags;
        if (isEnabled())
            sendAction(m_action);
    }
}

void ClickTracker::mouseUp(const TrackerEvent &event)
{
    if (event.clickCount == 2) {
        m_modifiers = event.modifierFlags;
        if (isEnabled())
            sendAction(m_doubleAction);
    }
}

} // namespace qz::lighttable
