#pragma once

// One control shown in the button strip at the top right of a floating preview panel. The
// controller carries the control as lr_view; the panel asks it for its view when it adds it.
//
//   auto *accessory = new LRTitlebarAccessoryViewController(panel);
//   accessory->setLr_view(button);
//   panel->addTitlebarAccessoryViewController(accessory);

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qz::shell {

class LRTitlebarAccessoryViewController : public QObject
{
    Q_OBJECT

public:
    explicit LRTitlebarAccessoryViewController(QObject *parent = nullptr);

    QWidget *lr_view() const { return m_lrView; }
    void setLr_view(QWidget *view) { m_lrView = view; }

    // The controller's view: lr_view when it is set, else a plain empty widget made once.
    QWidget *view();

private:
    // The view of the controller: lr_view when it was set, else a widget of our own.
    void loadView();

    QPointer<QWidget> m_lrView;
    QPointer<QWidget> m_view;
};

} // namespace qz::shell
