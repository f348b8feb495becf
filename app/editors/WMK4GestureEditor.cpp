/*
 * Turns trackpad gestures and Ctrl with the wheel into changes of the selected item's rotation and
 * scale. Events come in through the event filter, are sorted by type, and end in one of three
 * methods that read the item, write the new value and have the editor update. Without a panel or a
 * selected item these methods do nothing.
 */
#include "app/editors/WMK4GestureEditor.h"

#include "app/editors/EditorOptionPanel.h"
#include "app/editors/EditorImage.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace qz::editors {

namespace {
constexpr int kWheelNotch = 120;
}

void WMK4GestureEditor::rotateWithEvent(double rotation)
{
    ObservableItem *item = wmkTextViewOptions() ? wmkTextViewOptions()->selectedWMKObject() : nullptr;
    if (!item)
        return;
    const float previous = item->value(kLTViewWmkPropertyRotation).toFloat();
    // An item at 10 turned by 15 ends at -5. The result is not wrapped, so repeated turns can pass
    // 360 or -360.
    const float turned = previous - float(rotation);
    item->setValue(kLTViewWmkPropertyRotation, double(turned));
    WMK4UpdateSelectedObject();
}

void WMK4GestureEditor::smartMagnifyWithEvent()
{
    ObservableItem *item = wmkTextViewOptions() ? wmkTextViewOptions()->selectedWMKObject() : nullptr;
    if (!item)
        return;
    const qint64 scaleType = item->value(kLTViewWmkPropertyScaleType).toLongLong();
    item->setValue(kLTViewWmkPropertyScaleType, scaleType <= 1 ? scaleType + 1 : qint64(0));
    WMK4UpdateSelectedObject();
}

void WMK4GestureEditor::magnifyWithEvent(double magnification)
{
    ObservableItem *item = wmkTextViewOptions() ? wmkTextViewOptions()->selectedWMKObject() : nullptr;
    if (!item || item->value(kLTViewWmkPropertyScaleType).toLongLong() == 0)
        return;
    // One wheel notch of 0.1 gives m = 0.2 and adds 0.6, so 50 becomes 50.6. Each direction checks
    // only its own bound: a stored 120 shrinks to 119.4 but grows to 100.
    const double m = 2 * magnification;
    float scale = item->value(kLTViewWmkPropertyScale).toFloat();
    if (m > 0)
        scale = std::min(float(scale + 3 * m), 100.0f);
    else if (m < 0)
        scale = std::max(float(scale + 3 * m), 0.0f);
    item->setValue(kLTViewWmkPropertyScale, double(scale));
    WMK4UpdateSelectedObject();
}

bool WMK4GestureEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A handled gesture is consumed here; other events go on to the base's filter.
    if ((watched == window() || watched == imageView()) && handleGesture(event))
        return true;
    return WMK4Editor::eventFilter(watched, event);
}

bool WMK4GestureEditor::handleGesture(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::RotateNativeGesture:
            // Qt measures clockwise; the rotation turns the other way.
            rotateWithEvent(-gesture->value());
            return true;
        case Qt::SmartZoomNativeGesture:
            smartMagnifyWithEvent();
            return true;
        case Qt::ZoomNativeGesture:
            magnifyWithEvent(gesture->value());
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const int notches = wheel->angleDelta().y();
        // Without Ctrl, or with a purely sideways turn, the wheel event is left to ordinary
        // scrolling.
        if (!(wheel->modifiers() & Qt::ControlModifier) || notches == 0)
            return false;
        // The value counts raw angle units, 120 to a notch, so a fine wheel's step of 30 gives 0.1
        // * 30 / 120 = 0.025. Multiplying by the real factor first keeps the division from
        // truncating.
        magnifyWithEvent(kWheelNotchMagnification * notches / kWheelNotch);
        return true;
    }
    return false;
}

} // namespace qz::editors
