#pragma once

// Single and double clicks: the action at the press of a single click (and of a double click's
// first click), the double action at a double click's second release. The second press and a
// triple click's third click send nothing.

#include "app/lighttable/InputTracker.h"

namespace qz::lighttable {

class ClickTracker final : public InputTracker
{
public:
    TrackerAction action() const { return m_action; }
    void setAction(TrackerAction action) { m_action = action; }
    TrackerAction doubleAction() const { return m_doubleAction; }
    void setDoubleAction(TrackerAction action) { m_doubleAction = action; }
    QPointF location() const { return m_location; }
    quint64 modifiers() const { return m_modifiers; }

    void mouseDown(const TrackerEvent &event) override;
    void mouseUp(const TrackerEvent &event) override;

private:
    TrackerAction m_action = nullptr;
    TrackerAction m_doubleAction = nullptr;
    QPointF m_location;
    quint64 m_modifiers = 0;
};

} // namespace qz::lighttable
