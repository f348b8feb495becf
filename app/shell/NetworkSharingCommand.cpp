#include "app/shell/NetworkSharingCommand.h"

#include "app/listener/LocalWatermarkListener.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QAction>

namespace qz::shell {

NetworkSharingCommand::NetworkSharingCommand(QAction *action, LocalWatermarkListener *listener, QObject *parent)
    : QObject(parent)
    , m_action(action)
    , m_listener(listener)
{
    if (m_action)
        connect(m_action, &QAction::triggered, this, &NetworkSharingCommand::toggle);
}

NetworkSharingCommand::~NetworkSharingCommand() = default;

void NetworkSharingCommand::updateTitle()
{
    if (!m_action)
        return;
    const bool sharing = m_listener && m_listener->isSharing();
    m_action->setText(sharing ? LocalWatermarkListener::tr("Stop Network Sharing")
                              : LocalWatermarkListener::tr("Start Network Sharing"));
}

void NetworkSharingCommand::toggle()
{
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    if (!m_listener || !settings)
        return;
    // The other state than the listener is in: a start that failed before is tried again.
    settings->setSharingOn(m_listener->isSharing() ? 0 : 1);
    // The command is the sender: the listener titles it and shows the share address.
    m_listener->startNet(m_action);
    // A start that failed leaves the title offering to start.
    updateTitle();
}

} // namespace qz::shell
