#pragma once

// While a batch run polls its progress panel, user input may reach that panel and the run's other
// controls only (the main window's stop button): this filter, installed on the application for
// the length of one poll, drops mouse, key, wheel, touch, shortcut, drag and close events meant
// for any other window or object. A control of another window gets the clicks aimed at it: its
// window passes mouse events over the control (and releases and moves, which go where the press
// went), and of that window's widgets only the control takes input. Paint, timer and other events
// pass.

#include <QList>
#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;
class QWindow;

namespace qz {

class PanelInputFilter : public QObject
{
public:
    explicit PanelInputFilter(QWidget *panel, const QList<QPointer<QWidget>> &controls = {});

    // Whether an event of this type is user input that the filter holds back from other windows.
    static bool isUserInput(int type);

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    bool belongsToPanel(QObject *receiver) const;
    bool isControl(const QWidget *widget) const;
    // A mouse event of a window that holds a control, which takes it to the control.
    bool reachesControl(const QWindow *window, const QEvent *event) const;

    QWidget *m_panel;
    QList<QPointer<QWidget>> m_controls;
};

} // namespace qz
