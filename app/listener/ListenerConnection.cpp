#include "app/listener/ListenerConnection.h"
#include "app/listener/ListenerLog.h"


#include <QTcpSocket>

#include <sys/socket.h>

namespace qz::shell {

namespace {

// Compares in time that does not depend on where the texts first differ.
bool sameKey(const QByteArray &given, const QByteArray &key)
{
    if (given.size() != key.size())
        return false;
    uchar difference = 0;
    for (qsizetype i = 0; i < key.size(); ++i)
        difference |= uchar(given.at(i)) ^ uchar(key.at(i));
    return difference == 0;
}

} // namespace

ListenerConnection::ListenerConnection(QTcpSocket *socket, const Limits &limits, WatermarkSource source, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_limits(limits)
    , m_source(std::move(source))
{
    m_socket->setParent(this);
    m_description = QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    m_timer.setSingleShot(true);
    connect(m_socket, &QAbstractSocket::disconnected, this, &ListenerConnection::finish);
}

ListenerConnection::~ListenerConnection() = default;

void ListenerConnection::serve()
{
    // What the client sends is never used; it is read and dropped, because closing a socket with
    // unread bytes resets the connection, and a reset can cost the client what it has not read yet.
    disconnect(m_socket, &QIODevice::readyRead, this, nullptr);
    connect(m_socket, &QIODevice::readyRead, this, [this] { m_socket->readAll(); });
    m_socket->readAll();

    const Watermark watermark = m_source ? m_source() : Watermark();
    const qsizetype size = watermark.bytes ? watermark.bytes->size() : 0;
    QZ_LOG_IF(DebugGeneral, lcListener) << QStringLiteral("connectionReceived %1 sharing watermark: %2 sending %3")
                                            .arg(m_description, watermark.name)
                                            .arg(size);
    if (size == 0) {
        m_socket->disconnectFromHost();
        return;
    }
    // Once the last byte is out, the sending side is shut: the client sees the end of the
    // document, closes, and its close ends the connection here. A client that has not taken the
    // document when the time is up is dropped.
    connect(m_socket, &QIODevice::bytesWritten, this, [this] {
        if (m_socket->bytesToWrite() == 0 && !m_sent) {
            m_sent = true;
            ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        }
    });
    connect(&m_timer, &QTimer::timeout, this, &ListenerConnection::drop);
    m_timer.start(m_limits.writeTimeoutMs);
    m_socket->write(*watermark.bytes);
}

void ListenerConnection::serveAfterKey(const QString &key)
{
    m_key = key.toLatin1();
    connect(m_socket, &QIODevice::readyRead, this, &ListenerConnection::readKeyLine);
    connect(&m_timer, &QTimer::timeout, this, [this] { refuse(QStringLiteral("no share key in time")); });
    m_timer.start(m_limits.keyTimeoutMs);
    readKeyLine();
}

void ListenerConnection::readKeyLine()
{
    // At most the line, its line end and one byte more, so that an overlong line is seen.
    const qsizetype room = m_limits.keyLineMaxBytes + 3 - m_received.size();
    if (room > 0)
        m_received += m_socket->read(room);
    const qsizetype end = m_received.indexOf('\n');
    if (end < 0) {
        if (m_received.size() > m_limits.keyLineMaxBytes + 1)
            refuse(QStringLiteral("first line too long"));
        return;
    }
    QByteArray line = m_received.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > m_limits.keyLineMaxBytes || !sameKey(line, m_key)) {
        refuse(QStringLiteral("wrong share key"));
        return;
    }
    m_timer.stop();
    disconnect(&m_timer, &QTimer::timeout, this, nullptr);
    serve();
}

void ListenerConnection::refuse(const QString &reason)
{
    m_timer.stop();
    disconnect(m_socket, &QIODevice::readyRead, this, nullptr);
    QZ_LOG(lcListener) << QStringLiteral("sharing connection from %1 refused: %2").arg(m_description, reason);
    m_socket->abort();
    finish();
}

void ListenerConnection::drop()
{
    if (m_sent) {
        // Everything was handed over; the client only kept its end open.
        m_socket->close();
        finish();
        return;
    }
    QZ_LOG(lcListener) << QStringLiteral("connection %1 dropped: the watermark was not taken within %2 seconds")
                           .arg(m_description)
                           .arg(m_limits.writeTimeoutMs / 1000.0);
    m_socket->abort();
    finish();
}

void ListenerConnection::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    emit finished();
    deleteLater();
}

} // namespace qz::shell
