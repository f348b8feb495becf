#include "app/shell/ListenerConnection.h"

#include "app/shell/ShellLog.h"

#include <QPromise>
#include <QSocketNotifier>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <sys/socket.h>
#include <unistd.h>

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

ListenerConnection::ListenerConnection(qintptr descriptor, const QString &description, const Limits &limits,
                                       WatermarkSource source, QThreadPool *pool, QObject *parent)
    : QObject(parent)
    , m_descriptor(int(descriptor))
    , m_reader(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read))
    , m_writer(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write))
    , m_limits(limits)
    , m_source(std::move(source))
    , m_pool(pool)
    , m_description(description)
{
    m_timer.setSingleShot(true);
    m_writer->setEnabled(false);
    connect(m_reader.get(), &QSocketNotifier::activated, this, &ListenerConnection::readable);
    connect(m_writer.get(), &QSocketNotifier::activated, this, &ListenerConnection::writable);
}

ListenerConnection::~ListenerConnection()
{
    // Closed with its owner (the listener ends): no word to anyone.
    if (!m_closed)
        ::close(m_descriptor);
}

void ListenerConnection::readable()
{
    // What the client sends is read: the share key, or bytes that are dropped, because closing a
    // socket with unread bytes resets the connection, and a reset can cost the client what it has
    // not read yet. The end of the client's stream ends only its side.
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(m_descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            if (m_readingKey) {
                // At most the line, its line end and one byte more, so that an overlong line is seen.
                const qsizetype room = std::max<qsizetype>(0, m_limits.keyLineMaxBytes + 3 - m_received.size());
                m_received.append(buffer, std::min<qsizetype>(room, got));
                checkKeyLine();
                if (m_closed || m_readingKey)
                    return;
            }
            continue;
        }
        if (got == 0) {
            m_clientEnded = true;
            m_reader->setEnabled(false);
            if (m_readingKey)
                refuse(QStringLiteral("closed before the share key"));
            else if (m_sent)
                close(false);
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("connection %1 ended: %2")
                                                    .arg(m_description, QString::fromLocal8Bit(std::strerror(errno)));
            close(true);
        }
        return;
    }
}

void ListenerConnection::serve()
{
    m_readingKey = false;
    // The export reads the graphics the document names: off the main thread, one export at a time
    // on the listener's pool. Nothing it throws reaches the event loop.
    auto promise = std::make_shared<QPromise<Watermark>>();
    m_made.setFuture(promise->future());
    connect(&m_made, &QFutureWatcherBase::finished, this, [this] {
        send(m_made.future().resultCount() > 0 ? m_made.result() : Watermark());
    });
    promise->start();
    auto make = [promise, source = m_source] {
        Watermark watermark;
        try {
            if (source)
                watermark = source();
        } catch (const std::bad_alloc &) {
            QZ_LOG(lcShell) << QStringLiteral("the watermark for a listener client needs more memory than there is");
            watermark = Watermark();
        }
        promise->addResult(watermark);
        promise->finish();
    };
    if (m_pool)
        m_pool->start(make);
    else
        make();
}

void ListenerConnection::send(const Watermark &watermark)
{
    if (m_closed)
        return;
    const qsizetype size = watermark.bytes ? watermark.bytes->size() : 0;
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("connectionReceived %1 sharing watermark: %2 sending %3")
                                            .arg(m_description, watermark.name)
                                            .arg(size);
    if (size == 0) {
        close(false);
        return;
    }
    // Once the last byte is out, the sending side is shut: the client sees the end of the
    // document, closes, and its close ends the connection here. A client that has not taken the
    // document when the time is up is dropped.
    m_out = *watermark.bytes;
    connect(&m_timer, &QTimer::timeout, this, &ListenerConnection::drop);
    m_timer.start(m_limits.writeTimeoutMs);
    writable();
}

void ListenerConnection::writable()
{
    while (m_written < m_out.size()) {
        const ssize_t put = ::send(m_descriptor, m_out.constData() + m_written, size_t(m_out.size() - m_written),
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
        if (put > 0) {
            m_written += put;
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writer->setEnabled(true);
            return;
        }
        QZ_LOG(lcShell) << QStringLiteral("connection %1 ended while the watermark was sent: %2")
                               .arg(m_description, QString::fromLocal8Bit(std::strerror(errno)));
        close(true);
        return;
    }
    m_writer->setEnabled(false);
    m_out.clear();
    m_sent = true;
    ::shutdown(m_descriptor, SHUT_WR);
    if (m_clientEnded)
        close(false);
}

void ListenerConnection::serveAfterKey(const QString &key)
{
    m_key = key.toLatin1();
    m_readingKey = true;
    connect(&m_timer, &QTimer::timeout, this, [this] { refuse(QStringLiteral("no share key in time")); });
    m_timer.start(m_limits.keyTimeoutMs);
    readable();
}

void ListenerConnection::checkKeyLine()
{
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
    m_received.clear();
    serve();
}

void ListenerConnection::refuse(const QString &reason)
{
    QZ_LOG(lcShell) << QStringLiteral("sharing connection from %1 refused: %2").arg(m_description, reason);
    close(true);
}

void ListenerConnection::drop()
{
    if (m_sent) {
        // Everything was handed over; the client only kept its end open.
        close(false);
        return;
    }
    QZ_LOG(lcShell) << QStringLiteral("connection %1 dropped: the watermark was not taken within %2 seconds")
                           .arg(m_description)
                           .arg(m_limits.writeTimeoutMs / 1000.0);
    close(true);
}

void ListenerConnection::close(bool reset)
{
    if (m_closed)
        return;
    m_closed = true;
    m_timer.stop();
    m_reader.reset();
    m_writer.reset();
    if (reset) {
        // What is still queued is thrown away and the client learns so at once.
        const linger abort{1, 0};
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(m_descriptor);
    emit finished();
    deleteLater();
}

} // namespace qz::shell
