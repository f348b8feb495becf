#pragma once

// A TCP server that hands accepted connections on as bare socket descriptors, with the two ends
// read from the kernel. The listener's connections work on the descriptor themselves, so that the
// end of a client's stream is seen for what it is: the end of what the client sends, not of the
// connection (QTcpSocket closes a connection whose peer shut its sending side).

#include "app/shell/TcpPeerOwner.h"

#include <QList>
#include <QTcpServer>

#include <optional>

namespace qz::shell {

class DescriptorTcpServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;
    ~DescriptorTcpServer() override;

    bool hasPendingDescriptors() const { return !m_descriptors.isEmpty(); }
    // The oldest accepted descriptor; the caller owns it from now on. -1 when there is none.
    qintptr nextPendingDescriptor();

    // The peer's and our own end of a connected descriptor; no value when the kernel cannot tell.
    static std::optional<TcpEndpoint> peerEnd(qintptr descriptor);
    static std::optional<TcpEndpoint> localEnd(qintptr descriptor);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    QList<qintptr> m_descriptors;
};

} // namespace qz::shell
