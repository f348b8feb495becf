#pragma once

// While a batch run polls its progress panel, user input may reach that panel and the run's other
// controls only (the main window's stop button): this filter, installed on the application for
// the length of one poll, drops mouse, key, wheel, touch, shortcut, drag and close events meant
// for any other window or object. A control of another window gets the clicks aimed at it: its
// window passes mouse events over the control (and releases and moves, which go where the press
// went), and of that window's widgets only the control takes input. Paint, timer and other events
// pass.
//
// The run's actions (the application's Quit) act as the user reaches them: their shortcut from any
// window, the panel included, and their item in the menu bar's menu that holds it (the menu's
// title opens it, its item takes the click, Escape or a click outside closes it; the menu's other
// items and the bar's other menus take nothing). So does the close of the run's quit windows (the
// main window, whose close is the application's quit), from its close button or the window
// manager; the close of any other window is held back.
//
// A question a window asks while the filter is installed (a modal box opened from a timer, a reply
// or a queued call meanwhile) is the user's to answer: the modal window that was not open when the
// filter was made takes input, as it would without the run.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QEvent;
class QWidget;
class QWindow;

namespace qz {

class PanelInputFilter : public QObject
{
public:
    explicit PanelInputFilter(QWidget *panel, const QList<QPointer<QWidget>> &controls = {},
                              const QList<QPointer<QAction>> &actions = {},
                              const QList<QPointer<QWidget>> &quitWindows = {});

    // Whether an event of this type is user input that the filter holds back from other windows.
    static bool isUserInput(int type);

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    bool belongsToPanel(QObject *receiver) const;
    bool isControl(const QWidget *widget) const;
    // A mouse event of a window that holds a control, which takes it to the control.
    bool reachesControl(const QWindow *window, const QEvent *event) const;
    // A key event of one of the run actions' shortcuts, or the shortcut event that triggers one.
    bool isActionShortcut(QObject *receiver, const QEvent *event) const;
    // Input of the menu bar or a menu that takes the user to a run action's item.
    bool reachesActionItem(QObject *receiver, QEvent *event) const;
    // The close of a quit window, to the window or to its widget.
    bool closesQuitWindow(QObject *receiver, const QEvent *event) const;
    // Input of the modal window that opened after the filter was made.
    bool reachesQuestionAskedMeanwhile(QObject *receiver) const;

    QWidget *m_panel;
    QList<QPointer<QWidget>> m_controls;
    QList<QPointer<QAction>> m_actions;
    QList<QPointer<QWidget>> m_quitWindows;
    // The modal window open when the filter was made, if any: it takes no input.
    QPointer<QWidget> m_modalBefore;
};

} // namespace qz
