#include "app/sharing/WMTransparentWindow.h"

namespace qz::shell {

namespace {
// The window type of the flags kept, every decoration hint replaced by frameless and on-top; a
// frameless window without the shadow hint draws none.
Qt::WindowFlags borderless(Qt::WindowFlags flags)
{
    const Qt::WindowFlags type = flags & Qt::WindowType_Mask;
    return (type ? type : Qt::Window) | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
           Qt::NoDropShadowWindowHint;
}
} // namespace

WMTransparentWindow::WMTransparentWindow(const QRect &contentRect, Qt::WindowFlags flags, QWidget *parent)
    : QWidget(parent, borderless(flags))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    if (contentRect.isValid())
        setGeometry(contentRect);
}

} // namespace qz::shell
