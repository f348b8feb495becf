#pragma once

// The editors whose item can be turned and sized by trackpad gestures: the text, graphic and vector
// editors. Each gesture changes the panel's selected item and ends with WMK4UpdateSelectedObject
// (write-back and redraw):
//   rotation            "rotation" = its value read in single precision minus the gesture's
//                       (counter-clockwise) degrees, stored as a real;
//   smart magnification "scaleType" steps 0 -> 1 -> 2 -> 0 (2 or more goes to 0), an integer;
//   magnification       nothing while "scaleType" is 0; else "scale" (single precision) plus 3 x 2
//                       x the magnification, kept within 0 and 100, stored as a real.
//
// The gestures come from QNativeGestureEvent (rotate, smart zoom, zoom) where the platform
// delivers them, over the window or the preview. Without a touchpad, Ctrl with the mouse wheel
// stands for the pinch: one notch (120) forward is a magnification of 0.1, backward -0.1.

#include "app/editors/WMK4Editor.h"

namespace qz::editors {

class WMK4GestureEditor : public WMK4Editor
{
    Q_OBJECT

public:
    using WMK4Editor::WMK4Editor;

    // Degrees counter-clockwise.
    void rotateWithEvent(double rotation);
    void smartMagnifyWithEvent();
    void magnifyWithEvent(double magnification);

    // The magnification of one wheel notch with Ctrl.
    static constexpr double kWheelNotchMagnification = 0.1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleGesture(QEvent *event);
};

} // namespace qz::editors
