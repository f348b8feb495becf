#pragma once

// The menu command that turns network sharing on and off: it turns the "sharingOn" setting to the
// other state and has the listener follow it, and its title tells what choosing it will do
// ("Start Network Sharing" while sharing is off, "Stop Network Sharing" while it is on).
//
//   NetworkSharingCommand command(window->networkSharingAction(), listener);
//   command.updateTitle();   // after the launch started the listeners

#include <QObject>
#include <QPointer>

class QAction;

namespace qz::shell {

class LocalWatermarkListener;

class NetworkSharingCommand : public QObject
{
    Q_OBJECT

public:
    NetworkSharingCommand(QAction *action, LocalWatermarkListener *listener, QObject *parent = nullptr);
    ~NetworkSharingCommand() override;

    // Titles the command after the listener's state.
    void updateTitle();

private:
    void toggle();

    QPointer<QAction> m_action;
    QPointer<LocalWatermarkListener> m_listener;
};

} // namespace qz::shell
