#include "app/listener/TcpPeerOwner.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <cstring>

namespace qz::shell {

namespace {

// The kernel prints an address as the 32-bit word of its network-order bytes in the machine's own
// order, then ":" and the port in hexadecimal.
QByteArray endpointText(const TcpEndpoint &endpoint)
{
    bool isIPv4 = false;
    const quint32 address = endpoint.address.toIPv4Address(&isIPv4);
    if (!isIPv4)
        return QByteArray();
    uchar bytes[4];
    qToBigEndian(address, bytes);
    quint32 word = 0;
    memcpy(&word, bytes, sizeof word);
    return QByteArray::number(word, 16).toUpper().rightJustified(8, '0') + ':'
        + QByteArray::number(endpoint.port, 16).toUpper().rightJustified(4, '0');
}

} // namespace

std::optional<uint> tcpPeerOwner(const QByteArray &table, const TcpEndpoint &peer, const TcpEndpoint &local)
{
    const QByteArray peerText = endpointText(peer);
    const QByteArray localText = endpointText(local);
    if (peerText.isEmpty() || localText.isEmpty())
        return std::nullopt;
    const QList<QByteArray> lines = table.split('\n');
    // The first line names the columns: sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 8)
            continue;
        if (fields.at(1).toUpper() != peerText || fields.at(2).toUpper() != localText)
            continue;
        bool ok = false;
        const uint uid = fields.at(7).toUInt(&ok);
        if (ok)
            return uid;
    }
    return std::nullopt;
}

std::optional<uint> tcpPeerOwner(const TcpEndpoint &peer, const TcpEndpoint &local, const QString &tablePath)
{
    QFile file(tablePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The kernel's table has no size ahead of reading; it holds one short line per socket.
    return tcpPeerOwner(file.readAll(), peer, local);
}

} // namespace qz::shell
