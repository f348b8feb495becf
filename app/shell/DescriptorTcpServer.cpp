/*
 * Accepts TCP connections and queues their raw descriptors instead of wrapping them in sockets.
 * incomingConnection prepares each descriptor, queues it and emits newConnection; the receiver
 * then collects it with nextPendingDescriptor. Queued descriptors belong to the server, collected
 * ones to the caller.
 */
#include "app/shell/DescriptorTcpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qz::shell {

namespace {

std::optional<TcpEndpoint> endpointOf(const sockaddr_storage &address)
{
    const QHostAddress host(reinterpret_cast<const sockaddr *>(&address));
    if (host.isNull())
        return std::nullopt;
    // Ports are stored in network byte order; ntohs turns the bytes 0x1F 0x90 into 8080 on any
    // machine.
    quint16 port = 0;
    if (address.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
    else if (address.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port);
    return TcpEndpoint{host, port};
}

// One end of a connection as getpeername or getsockname reads it.
std::optional<TcpEndpoint> endOf(qintptr descriptor, int (*read)(int, sockaddr *, socklen_t *))
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (read(int(descriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return std::nullopt;
    return endpointOf(address);
}

} // namespace

DescriptorTcpServer::~DescriptorTcpServer()
{
    // Only descriptors nobody collected are left here, so none in a caller's hands is closed.
    for (const qintptr descriptor : std::as_const(m_descriptors))
        ::close(int(descriptor));
}

// Replaces Qt's handling without calling it, so QTcpServer's own queue of pending sockets stays
// empty.
void DescriptorTcpServer::incomingConnection(qintptr socketDescriptor)
{
    // Connections work without blocking; the descriptor is not handed to programs we start.
    const int flags = ::fcntl(int(socketDescriptor), F_GETFL);
    ::fcntl(int(socketDescriptor), F_SETFL, flags | O_NONBLOCK);
    ::fcntl(int(socketDescriptor), F_SETFD, FD_CLOEXEC);
    // Queued before the signal, since a directly connected slot may collect it at once.
    m_descriptors.append(socketDescriptor);
    emit newConnection();
}

qintptr DescriptorTcpServer::nextPendingDescriptor()
{
    return m_descriptors.isEmpty() ? -1 : m_descriptors.takeFirst();
}

std::optional<TcpEndpoint> DescriptorTcpServer::peerEnd(qintptr descriptor)
{
    return endOf(descriptor, &::getpeername);
}

std::optional<TcpEndpoint> DescriptorTcpServer::localEnd(qintptr descriptor)
{
    return endOf(descriptor, &::getsockname);
}

} // namespace qz::shell
