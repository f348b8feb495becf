#include "app/shell/NetworkSharingCommand.h"

#include "app/listener/LocalWatermarkListener.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/ui/Notice.h"

#include <QAction>

namespace qz::shell {

NetworkSharingCommand::NetworkSharingCommand(QAction *action, LocalWatermarkListener *listener, QObject *parent)
    : QObject(parent)
    , m_action(action)
    , m_listener(listener)
{
    if (m_action)
        connect(m_action, &QAction::triggered, this, &NetworkSharingCommand::toggle);
    updateTitle();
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
    const bool starting = !m_listener->isSharing();
    settings->setSharingOn(starting ? 1 : 0);
    // The command is the sender: the listener titles it and shows the share address.
    m_listener->startNet(m_action);
    if (starting && !m_listener->isSharing()) {
        // Sharing stays off, and the setting says so.
        settings->setSharingOn(0);
        ui::showNotice(ui::AlertStyle::Warning, tr("Network sharing could not start"), m_listener->errorString(), tr("OK"));
    }
    // A start that failed leaves the title offering to start.
    updateTitle();
}

} // namespace qz::shell
