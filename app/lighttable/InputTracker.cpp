/*
 * Keeps a tracker's weak view pointer and enabled flag, and sends its actions through a pointer to
 * member function.
 */
#include "app/lighttable/InputTracker.h"

#include "app/lighttable/LTView.h"

namespace qz::lighttable {

InputTracker::InputTracker() = default;
InputTracker::~InputTracker() = default;

LTView *InputTracker::view() const
{
    return static_cast<LTView *>(m_view.data());
}

void InputTracker::setView(LTView *view)
{
    m_view = view;
}

void InputTracker::setIsEnabled(bool enabled)
{
    // Runs while m_enabled is still true; a tracker already off is not cancelled again.
    if (!enabled && m_enabled)
        cancelTracking();
    m_enabled = enabled;
}

void InputTracker::sendAction(TrackerAction action)
{
    LTView *target = view();
    if (action && target)
        (target->*action)(this);
}

} // namespace qz::lighttable
