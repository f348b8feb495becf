#pragma once

// The menu command that turns network sharing on and off: it turns the "sharingOn" setting to the
// other state and has the listener follow it, and its title tells what choosing it will do
// ("Start Network Sharing" while sharing is off, "Stop Network Sharing" while it is on). A start
// that fails names the listener's reason in an alert, keeps the title offering to start and puts
// the setting back to 0.
//
//   // after the launch started the listeners: titled after their state
//   NetworkSharingCommand command(window->networkSharingAction(), listener);

#include <QObject>
#include <QPointer>

class QAction;

namespace qz::shell {

class LocalWatermarkListener;

class NetworkSharingCommand : public QObject
{
    Q_OBJECT

public:
    // Titles the action after the listener's state.
    NetworkSharingCommand(QAction *action, LocalWatermarkListener *listener, QObject *parent = nullptr);
    ~NetworkSharingCommand() override;

private:
    // Titles the command after the listener's state.
    void updateTitle();
    void toggle();

    QPointer<QAction> m_action;
    QPointer<LocalWatermarkListener> m_listener;
};

} // namespace qz::shell
