#pragma once

// The user that owns the other end of a local TCP connection, read from the kernel's table of IPv4
// TCP sockets ("/proc/net/tcp"). The peer presents nothing: its socket's entry, the one whose local
// address and port are the peer's and whose remote address and port are ours, names its owner.

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <optional>

namespace qz::shell {

struct TcpEndpoint {
    QHostAddress address;   // IPv4
    quint16 port = 0;
};

// The owner's user id in a table of the "/proc/net/tcp" form; no value when no entry joins the two
// ends or the table cannot be read as such.
std::optional<uint> tcpPeerOwner(const QByteArray &table, const TcpEndpoint &peer, const TcpEndpoint &local);

// The same from the running kernel's table.
std::optional<uint> tcpPeerOwner(const TcpEndpoint &peer, const TcpEndpoint &local,
                                 const QString &tablePath = QStringLiteral("/proc/net/tcp"));

} // namespace qz::shell
