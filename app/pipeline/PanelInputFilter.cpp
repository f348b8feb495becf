#include "app/pipeline/PanelInputFilter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace qz {

PanelInputFilter::PanelInputFilter(QWidget *panel, const QList<QPointer<QWidget>> &controls)
    : m_panel(panel)
    , m_controls(controls)
{
}

bool PanelInputFilter::isUserInput(int type)
{
    switch (QEvent::Type(type)) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool PanelInputFilter::belongsToPanel(QObject *receiver) const
{
    if (!m_panel)
        return false;
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window() == m_panel;
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return window == m_panel->windowHandle();
    return false;
}

bool PanelInputFilter::isControl(const QWidget *widget) const
{
    for (const QPointer<QWidget> &control : m_controls) {
        if (control && control->isVisible() && control->isEnabled()
            && (widget == control || control->isAncestorOf(widget)))
            return true;
    }
    return false;
}

bool PanelInputFilter::reachesControl(const QWindow *window, const QEvent *event) const
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseMove)
        return false;
    const QPoint position = static_cast<const QMouseEvent *>(event)->position().toPoint();
    for (const QPointer<QWidget> &control : m_controls) {
        if (!control || !control->isVisible() || !control->isEnabled() || control->window()->windowHandle() != window)
            continue;
        // The window sends a release or a move to the widget that took the press, or to the one
        // under the pointer; widgets other than the control drop it themselves.
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)
            return true;
        if (control->rect().contains(control->mapFrom(control->window(), position)))
            return true;
    }
    return false;
}

bool PanelInputFilter::eventFilter(QObject *receiver, QEvent *event)
{
    if (!isUserInput(event->type()))
        return false;
    // The panel may be closed; only input for other windows is held back.
    if (belongsToPanel(receiver))
        return false;
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return !isControl(widget);
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return !reachesControl(window, event);
    return true;
}

} // namespace qz
