#pragma once

// Fills tracker event records from Qt events for one view: positions flipped to y up, Qt's
// modifiers mapped to the tracker bits (Alt to Option, Ctrl to Command, Meta to Control), the
// click count of every press and release kept here (Qt only marks the second press of a double
// click), and touches with their identity, phase and normalised position.
//
// Normalised positions: a touch surface that reports its area gives the position on it; one that
// does not (the usual case under X11 and Wayland) counts the view as the surface, so a touch's
// position in the view divided by the view's size is its normalised position and the view's size
// its device size.

#include "app/lighttable/TrackerEvent.h"

#include <QPointF>

class QMouseEvent;
class QTouchEvent;
class QWidget;

namespace qz::lighttable {

class TrackerEventAdapter
{
public:
    static quint64 modifierFlags(Qt::KeyboardModifiers modifiers);

    // A press (or Qt's double-click press): counts the click.
    TrackerEvent press(const QMouseEvent &event, const QWidget &view);
    TrackerEvent move(const QMouseEvent &event, const QWidget &view) const;
    // A release carries the count of its press.
    TrackerEvent release(const QMouseEvent &event, const QWidget &view) const;
    static TrackerEvent touches(const QTouchEvent &event, const QWidget &view);

private:
    TrackerEvent mouseRecord(const QMouseEvent &event, const QWidget &view) const;

    qint64 m_clickCount = 0;
    quint64 m_lastPressTime = 0;
    QPointF m_lastPressPoint;
    bool m_hasPressed = false;
};

} // namespace qz::lighttable
