#pragma once

// One accepted connection of the local watermark listener, on its bare socket descriptor
// (DescriptorTcpServer.h). The watermark's bytes are made on a worker thread (the export reads the
// graphics a document names, up to their bounds) and then written without blocking; once the last
// byte is out the sending side is shut, and the connection closes when the client has ended its
// side too. What the client sends is read and dropped; the end of its stream is only the end of
// what it sends, so a client that shuts its sending side before reading (as "nc -N" does) gets the
// whole watermark. A client that has not taken the bytes within the write time limit is dropped
// with a reset. On the sharing listener the connection first waits for the share key line and
// closes without a byte when the line is not the key. The object deletes itself once closed.

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class QThreadPool;

namespace qz::shell {

class ListenerConnection : public QObject
{
    Q_OBJECT

public:
    // The watermark for this connection: its bytes (none when it cannot be exported) and its name.
    struct Watermark {
        std::optional<QByteArray> bytes;
        QString name;
    };
    // Called on a thread of the pool: it may only read what it was given.
    using WatermarkSource = std::function<Watermark()>;

    struct Limits {
        int writeTimeoutMs = 30000;
        int keyTimeoutMs = 5000;
        int keyLineMaxBytes = 128;
        // Connections served at once by one listener; more wait in the system's queue.
        int maxConnections = 4;
    };

    // Takes the connected, non-blocking descriptor (closed with the connection). The source runs
    // on the pool.
    ListenerConnection(qintptr descriptor, const QString &description, const Limits &limits, WatermarkSource source,
                       QThreadPool *pool, QObject *parent);
    ~ListenerConnection() override;

    // Sends the watermark once it is made.
    void serve();
    // Sends it after the first line equals the key (the key is compared, never logged).
    void serveAfterKey(const QString &key);

    QString description() const { return m_description; }

signals:
    void finished();

private:
    void readable();
    void writable();
    void send(const Watermark &watermark);
    void checkKeyLine();
    void refuse(const QString &reason);
    void drop();
    void close(bool reset);

    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_reader;
    std::unique_ptr<QSocketNotifier> m_writer;
    Limits m_limits;
    WatermarkSource m_source;
    QPointer<QThreadPool> m_pool;
    QFutureWatcher<Watermark> m_made;
    QByteArray m_key;
    QByteArray m_received;
    QByteArray m_out;
    qsizetype m_written = 0;
    QTimer m_timer;
    QString m_description;
    bool m_readingKey = false;
    bool m_sent = false;
    bool m_clientEnded = false;
    bool m_closed = false;
};

} // namespace qz::shell
