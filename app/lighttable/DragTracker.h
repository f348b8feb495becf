#pragma once

// Mouse drags: a drag begins when the mouse, held down, has moved more than the threshold (2.0
// points after construction) along either axis on its own (not by distance); from then on every
// drag event sends the update action and the release the end action.

#include "app/lighttable/InputTracker.h"

#include <QVariant>

namespace qz::lighttable {

class DragTracker final : public InputTracker
{
public:
    bool isTrackingDrag() const { return m_trackingDrag; }
    QPointF initialPoint() const { return m_initialPoint; }
    void setInitialPoint(const QPointF &point) { m_initialPoint = point; }
    QPointF currentPoint() const { return m_currentPoint; }
    void setCurrentPoint(const QPointF &point) { m_currentPoint = point; }
    double threshold() const { return m_threshold; }
    void setThreshold(double threshold) { m_threshold = threshold; }
    quint64 modifiers() const { return m_modifiers; }
    TrackerAction beginTrackingAction() const { return m_begin; }
    void setBeginTrackingAction(TrackerAction action) { m_begin = action; }
    TrackerAction updateTrackingAction() const { return m_update; }
    void setUpdateTrackingAction(TrackerAction action) { m_update = action; }
    TrackerAction endTrackingAction() const { return m_end; }
    void setEndTrackingAction(TrackerAction action) { m_end = action; }
    // Free for the canvas's use during a gesture.
    QVariant userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant &info) { m_userInfo = info; }
    // currentPoint - initialPoint.
    QPointF delta() const { return m_currentPoint - m_initialPoint; }

    void mouseDown(const TrackerEvent &event) override;
    void mouseDragged(const TrackerEvent &event) override;
    void mouseUp(const TrackerEvent &event) override;
    void cancelTracking() override;

private:
    bool m_trackingDrag = false;
    QPointF m_initialPoint;
    QPointF m_currentPoint;
    double m_threshold = 2.0;
    quint64 m_modifiers = 0;
    TrackerAction m_begin = nullptr;
    TrackerAction m_update = nullptr;
    TrackerAction m_end = nullptr;
    QVariant m_userInfo;
};

} // namespace qz::lighttable
