#pragma once

// A borderless, transparent floating window without shadow, for windows that draw their own shape.
// Whatever window flags it is given, it is made frameless; it stays above the normal windows.

#include <QWidget>

namespace qz::shell {

class WMTransparentWindow : public QWidget
{
    Q_OBJECT

public:
    // The rectangle is the window's frame in screen coordinates; the flags' frame and title hints
    // are dropped.
    explicit WMTransparentWindow(const QRect &contentRect = QRect(), Qt::WindowFlags flags = Qt::Window,
                                 QWidget *parent = nullptr);
};

} // namespace qz::shell
