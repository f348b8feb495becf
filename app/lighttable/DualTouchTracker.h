#pragma once

// Two-finger gestures on a touch surface: the box the two fingers span is followed from the
// moment both touch; the gesture begins when its lower-left corner or its size has changed by
// more than the threshold (1.0 point after construction) in any component, and ends when a finger
// lifts, the touches are cancelled, a third finger arrives or the tracker is switched off.
//
// deltaOrigin is the movement of the box's lower-left corner, deltaSize the change of its size,
// in points of the surface; with Option held both components of each become the larger of the two.

#include "app/lighttable/InputTracker.h"

#include <QSizeF>
#include <QVariant>

#include <array>
#include <optional>

namespace qz::lighttable {

class DualTouchTracker final : public InputTracker
{
public:
    ~DualTouchTracker() override;

    bool isTracking() const { return m_tracking; }
    QPointF initialPoint() const { return m_initialPoint; }
    quint64 modifiers() const { return m_modifiers; }
    double threshold() const { return m_threshold; }
    void setThreshold(double threshold) { m_threshold = threshold; }
    TrackerAction beginTrackingAction() const { return m_begin; }
    void setBeginTrackingAction(TrackerAction action) { m_begin = action; }
    TrackerAction updateTrackingAction() const { return m_update; }
    void setUpdateTrackingAction(TrackerAction action) { m_update = action; }
    TrackerAction endTrackingAction() const { return m_end; }
    void setEndTrackingAction(TrackerAction action) { m_end = action; }
    QVariant userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant &info) { m_userInfo = info; }

    const std::array<std::optional<TrackerTouch>, 2> &initialTouches() const { return m_initialTouches; }
    const std::array<std::optional<TrackerTouch>, 2> &currentTouches() const { return m_currentTouches; }

    QPointF deltaOrigin() const;
    QSizeF deltaSize() const;

    void touchesBeganWithEvent(const TrackerEvent &event) override;
    void touchesMovedWithEvent(const TrackerEvent &event) override;
    void touchesEndedWithEvent(const TrackerEvent &event) override;
    void touchesCancelledWithEvent(const TrackerEvent &event) override;
    void cancelTracking() override;
    // Forgets all four recorded touches.
    void releaseTouches();

private:
    bool allSlotsFilled() const;

    bool m_tracking = false;
    QPointF m_initialPoint;
    quint64 m_modifiers = 0;
    double m_threshold = 1.0;
    std::array<std::optional<TrackerTouch>, 2> m_initialTouches;
    std::array<std::optional<TrackerTouch>, 2> m_currentTouches;
    TrackerAction m_begin = nullptr;
    TrackerAction m_update = nullptr;
    TrackerAction m_end = nullptr;
    QVariant m_userInfo;
};

} // namespace qz::lighttable
