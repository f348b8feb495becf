/*
 * Decides which user input gets through while a batch run processes events. Installed on the
 * application, the filter sees an event before its receiver does; true drops it, false lets it
 * continue. Events that are not input pass at once, then the exceptions are tried, and what
 * remains must be meant for the panel or a run control. Qt delivers a click first to the native
 * window and then to the widget in it, so the checks know both kinds of receiver, and a click has
 * to pass both times.
 */
#include "app/pipeline/PanelInputFilter.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace qz {

namespace {

bool isMouseButtonOrMove(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// The menus that hold the action as an item.
QList<QMenu *> menusHolding(const QAction *action)
{
    QList<QMenu *> menus;
    // An action can also sit in toolbars or other widgets; the cast keeps only the menus.
    for (QObject *holder : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(holder))
            menus.append(menu);
    }
    return menus;
}

// The menu bar whose title opens the menu; null when the menu hangs off no bar.
QMenuBar *barOpening(const QMenu *menu)
{
    // A bar holds the menu's own action, not the menu. A submenu's action sits in its parent menu,
    // so for a submenu the result is null.
    for (QObject *holder : menu->menuAction()->associatedObjects()) {
        if (auto *bar = qobject_cast<QMenuBar *>(holder))
            return bar;
    }
    return nullptr;
}

// Whether the event is for the window: for one of its widgets, or for the window itself.
bool isForWindow(QObject *receiver, const QWidget *window)
{
    if (!window)
        return false;
    // The comparison is with the receiver's top-level window, so the given window must be a
    // top-level one itself.
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window() == window;
    // A window not yet created natively has a null handle, which no receiver equals.
    if (auto *handle = qobject_cast<QWindow *>(receiver))
        return handle == window->windowHandle();
    return false;
}

} // namespace

// The modal window active at this moment is remembered as the old one. The filter therefore has to
// be made before the work starts, or a question opened by the work would not count as new.
PanelInputFilter::PanelInputFilter(QWidget *panel, const QList<QPointer<QWidget>> &controls,
                                   const QList<QPointer<QAction>> &actions, const QList<QPointer<QWidget>> &quitWindows)
    : m_panel(panel)
    , m_controls(controls)
    , m_actions(actions)
    , m_quitWindows(quitWindows)
    , m_modalBefore(QApplication::activeModalWidget())
{
}

bool PanelInputFilter::isUserInput(int type)
{
    // Whatever is not listed passes unseen by the other checks, paint and timer events among them.
    // Close and Shortcut are listed because they can start something inside the run just as a
    // click can.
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
    return isForWindow(receiver, m_panel);
}

bool PanelInputFilter::isControl(const QWidget *widget) const
{
    for (const QPointer<QWidget> &control : m_controls) {
        // Children of a control count as the control. The equality test is needed as well, since
        // isAncestorOf() is false for the widget itself.
        if (control && control->isVisible() && control->isEnabled()
            && (widget == control || control->isAncestorOf(widget)))
            return true;
    }
    return false;
}

bool PanelInputFilter::reachesControl(const QWindow *window, const QEvent *event) const
{
    const QEvent::Type type = event->type();
    // Other input sent to a native window, such as keys and the wheel, is never for a control. The
    // test also makes the cast below valid.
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
        // The position is relative to the window and is mapped into the control. For a control of
        // 80 by 30 at (200, 10), a press at (210, 20) becomes (10, 10) and passes; one at (100,
        // 20) becomes (-100, 10) and does not.
        if (control->rect().contains(control->mapFrom(control->window(), position)))
            return true;
    }
    return false;
}

bool PanelInputFilter::isActionShortcut(QObject *receiver, const QEvent *event) const
{
    const QEvent::Type type = event->type();
    // Qt sends the Shortcut event to the action itself, so comparing the receiver is enough.
    if (type == QEvent::Shortcut) {
        for (const QPointer<QAction> &action : m_actions) {
            if (action && action == receiver)
                return true;
        }
        return false;
    }
    // The key events around a shortcut go to the focused window or widget, not to the action, and
    // have to be recognised by their keys.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // The keypad flag is removed so that a key on the numeric pad matches a shortcut written
    // without it.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const QPointer<QAction> &action : m_actions) {
        if (!action || !action->isEnabled())
            continue;
        for (const QKeySequence &shortcut : action->shortcuts()) {
            // With the shortcut Ctrl+Q, pressing Ctrl+Q passes and Ctrl+Shift+Q does not. The
            // first key of a shortcut made of several strokes is only a partial match and is held
            // back.
            if (pressed.matches(shortcut) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

// Lets the mouse travel the whole way to a run action: the menu's title in the bar, then the item
// in the open menu. Escape passes as well, so that an opened menu can be closed again. An action
// that is disabled or invisible opens no such way.
bool PanelInputFilter::reachesActionItem(QObject *receiver, QEvent *event) const
{
    const QEvent::Type type = event->type();
    const bool mouse = isMouseButtonOrMove(type);
    const bool escape = (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)
        && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (!mouse && !escape)
        return false;
    auto *window = qobject_cast<QWindow *>(receiver);
    auto *widget = qobject_cast<QWidget *>(receiver);
    for (const QPointer<QAction> &action : m_actions) {
        if (!action || !action->isEnabled() || !action->isVisible())
            continue;
        for (QMenu *menu : menusHolding(action)) {
            if (menu->isVisible()) {
                // The open menu: Escape and a click outside close it, its item takes the click.
                if (escape)
                    return widget == menu || window;
                // While the menu is open, mouse events for other receivers do not count for it,
                // and the next menu is tried.
                if (widget != menu && (!window || window != menu->windowHandle()))
                    continue;
                // The menu is a window of its own, so the position means the same for the widget
                // and for its native window.
                const QPoint at = static_cast<const QMouseEvent *>(event)->position().toPoint();
                // With the action's item at y 60 to 79 of the menu, a click at y 70 passes, while
                // one at y 30 falls on another item and is held back.
                if (!menu->rect().contains(at) || menu->actionGeometry(action).contains(at))
                    return true;
                continue;
            }
            // A closed menu: its title in the bar opens it.
            QMenuBar *bar = mouse ? barOpening(menu) : nullptr;
            // The bar is looked up for the mouse only, so Escape ends here when the menu is
            // closed, as does a menu without a bar.
            if (!bar || !bar->isVisible())
                continue;
            // The position is relative to the receiver: it needs mapping when the event is for the
            // bar's window and is right already when it is for the bar.
            QPoint at = static_cast<const QMouseEvent *>(event)->position().toPoint();
            if (window && window == bar->window()->windowHandle())
                at = bar->mapFrom(bar->window(), at);
            else if (widget != bar)
                continue;
            // Only the title of a menu that holds a run action passes; the other titles stay shut.
            if (bar->actionGeometry(menu->menuAction()).contains(at))
                return true;
        }
    }
    return false;
}

bool PanelInputFilter::closesQuitWindow(QObject *receiver, const QEvent *event) const
{
    if (event->type() != QEvent::Close)
        return false;
    for (const QPointer<QWidget> &window : m_quitWindows) {
        // The close reaches the native window first and the widget after it, so either one has to
        // be recognised.
        if (window && (receiver == window || (window->windowHandle() && receiver == window->windowHandle())))
            return true;
    }
    return false;
}

bool PanelInputFilter::reachesQuestionAskedMeanwhile(QObject *receiver) const
{
    const QWidget *question = QApplication::activeModalWidget();
    // A dialog that was already open when the filter was made does not count. If no modal window
    // is left, the question is null and isForWindow() returns false.
    return question != m_modalBefore && isForWindow(receiver, question);
}

bool PanelInputFilter::eventFilter(QObject *receiver, QEvent *event)
{
    if (!isUserInput(event->type()))
        return false;
    if (isActionShortcut(receiver, event) || reachesActionItem(receiver, event) || closesQuitWindow(receiver, event)
        || reachesQuestionAskedMeanwhile(receiver))
        return false;
    // The panel may be closed; only input for other windows is held back.
    if (belongsToPanel(receiver))
        return false;
    // For a widget the control test suffices; a native window also needs the event's position to
    // tell what lies under the pointer.
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return !isControl(widget);
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return !reachesControl(window, event);
    // Receivers that are neither widget nor window, such as the action of a shortcut the run does
    // not allow, get no input.
    return true;
}

} // namespace qz
