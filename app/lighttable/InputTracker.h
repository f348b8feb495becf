#pragma once

// The base of the light-table canvas's input trackers. A tracker recognises one kind of gesture
// in the events the canvas hands it and reports it by calling an action of the canvas with itself
// as the argument; a null action sends nothing. The tracker holds its view weakly.
//
// Switching a tracker off (setIsEnabled(false)) while it is on ends its gesture first
// (cancelTracking, which sends the end action of a gesture in progress).

#include "app/lighttable/TrackerEvent.h"

#include <QPointer>

namespace qz::lighttable {

class LTView;
class InputTracker;

// An action of the canvas: it receives the tracker that sent it.
using TrackerAction = void (LTView::*)(InputTracker *sender);

class InputTracker
{
public:
    InputTracker();
    virtual ~InputTracker();
    InputTracker(const InputTracker &) = delete;
    InputTracker &operator=(const InputTracker &) = delete;

    LTView *view() const;
    void setView(LTView *view);
    bool isEnabled() const { return m_enabled; }
    void setIsEnabled(bool enabled);
    // Ends a gesture in progress; the base has none.
    virtual void cancelTracking() {}

    virtual void mouseDown(const TrackerEvent &) {}
    virtual void mouseDragged(const TrackerEvent &) {}
    virtual void mouseUp(const TrackerEvent &) {}
    virtual void touchesBeganWithEvent(const TrackerEvent &) {}
    virtual void touchesMovedWithEvent(const TrackerEvent &) {}
    virtual void touchesEndedWithEvent(const TrackerEvent &) {}
    virtual void touchesCancelledWithEvent(const TrackerEvent &) {}

protected:
    // Calls the action on the view with this tracker; nothing for a null action or without a view.
    void sendAction(TrackerAction action);

private:
    QPointer<QObject> m_view;
    bool m_enabled = true;
};

} // namespace qz::lighttable
