#include "app/editors/SwipeGesture.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <cmath>

namespace qz::editors {

std::optional<QPointF> SwipeGesture::swipeOf(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() != Qt::SwipeNativeGesture)
            return std::nullopt;
        // The delta where the platform gives one, else the swipe's angle (0 right, 90 up, 180 left,
        // 270 down).
        QPointF delta = gesture->delta();
        if (delta.isNull()) {
            const double radians = gesture->value() * M_PI / 180.0;
            const double x = std::cos(radians);
            const double y = std::sin(radians);
            delta = QPointF(std::abs(x) < 0.5 ? 0 : (x > 0 ? 1 : -1), std::abs(y) < 0.5 ? 0 : (y > 0 ? 1 : -1));
        }
        return delta;
    }
    if (event->type() != QEvent::Wheel)
        return std::nullopt;
    auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint angle = wheel->angleDelta();
    if (angle.y() != 0 || angle.x() == 0) {
        m_wheelAccumulated = 0;
        return std::nullopt;
    }
    // A horizontal scroll bar moves toward its end for a negative delta, "natural" scrolling or
    // not; that direction shows the next image.
    m_wheelAccumulated -= angle.x();
    if (std::abs(m_wheelAccumulated) < kWheelNotch)
        return QPointF(0, 0);
    const int direction = m_wheelAccumulated > 0 ? 1 : -1;
    m_wheelAccumulated = 0;
    return QPointF(direction, 0);
}

} // namespace qz::editors
