#include "app/pipeline/PanelInputFilter.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace qz {

PanelInputFilter::PanelInputFilter(QWidget *panel)
    : m_panel(panel)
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

bool PanelInputFilter::eventFilter(QObject *receiver, QEvent *event)
{
    if (!isUserInput(event->type()))
        return false;
    // The panel may be closed; only input for other windows is held back.
    return !belongsToPanel(receiver);
}

} // namespace qz
