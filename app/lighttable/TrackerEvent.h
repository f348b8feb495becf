#pragma once

// The event record the input trackers read: a mouse or touch event reduced to what a gesture needs.
// Points are in the served view's coordinates, y up. The modifier bits and touch phases have the
// values the light table's actions test (Option 0x80000, Command 0x100000...), whatever toolkit
// delivered the event; the adapters (TrackerEventAdapter) fill records from Qt events.

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QtGlobal>

namespace qz::lighttable {

enum TrackerModifier : quint64 {
    kTrackerShiftKeyMask = 0x20000,
    kTrackerControlKeyMask = 0x40000,
    kTrackerAlternateKeyMask = 0x80000, // Option
    kTrackerCommandKeyMask = 0x100000,
};

enum TrackerTouchPhase : quint32 {
    kTouchPhaseBegan = 1,
    kTouchPhaseMoved = 2,
    kTouchPhaseStationary = 4,
    kTouchPhaseEnded = 8,
    kTouchPhaseCancelled = 16,
    kTouchPhaseTouching = kTouchPhaseBegan | kTouchPhaseMoved | kTouchPhaseStationary,
};

struct TrackerTouch {
    qint64 identity = 0;
    quint32 phase = kTouchPhaseBegan;
    QPointF normalizedPosition; // 0 to 1 across the surface, y up
    QSizeF deviceSize;          // the surface in points
};

struct TrackerEvent {
    QPointF location;           // in the view, y up
    qint64 clickCount = 0;
    quint64 modifierFlags = 0;
    QList<TrackerTouch> touches;

    // The touches whose phase is one of the mask's bits, in the event's order.
    QList<TrackerTouch> touchesMatchingPhase(quint32 mask) const
    {
        QList<TrackerTouch> matching;
        for (const TrackerTouch &touch : touches) {
            if (touch.phase & mask)
                matching.append(touch);
        }
        return matching;
    }
};

} // namespace qz::lighttable
