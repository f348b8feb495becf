#pragma once

// Swipes of the editor windows, which step through their background images: the platform's swipe
// gesture where it delivers one, and elsewhere horizontal wheel scrolling (a touchpad's two-finger
// sideways move, a tilting wheel), one notch of it counting as one swipe.
//
//   if (const std::optional<QPointF> swipe = m_swipe.swipeOf(event)) {
//       if (!swipe->isNull()) swipeWithEvent(swipe->x(), swipe->y());
//       return true;                    // the event was a swipe or part of one
//   }

#include <QPointF>

#include <optional>

class QEvent;

namespace qz::editors {

class SwipeGesture
{
public:
    // One wheel notch, in eighths of a degree.
    static constexpr int kWheelNotch = 120;

    // The deltas of the swipe the event makes: x positive for the next image, negative for the
    // previous, y non-zero for a vertical swipe; (0, 0) for wheel scrolling not yet a whole notch.
    // None for an event that is no swipe (vertical wheel scrolling, other gestures, other events).
    std::optional<QPointF> swipeOf(QEvent *event);

private:
    int m_wheelAccumulated = 0;
};

} // namespace qz::editors
