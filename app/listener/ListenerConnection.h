#pragma once

// One accepted connection of the local watermark listener. It writes the watermark without
// blocking: the bytes are queued on the socket, the connection closes once the client has taken
// them, and a client that has not taken them within the write time limit is dropped. On the
// sharing listener it first waits for the share key line and closes without a byte when the line
// is not the key. The object deletes itself once its socket has closed.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QTcpSocket;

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
    using WatermarkSource = std::function<Watermark()>;

    struct Limits {
        int writeTimeoutMs = 30000;
        int keyTimeoutMs = 5000;
        int keyLineMaxBytes = 128;
    };

    // Takes the socket (it becomes a child of the connection).
    ListenerConnection(QTcpSocket *socket, const Limits &limits, WatermarkSource source, QObject *parent);
    ~ListenerConnection() override;

    // Sends the watermark at once.
    void serve();
    // Sends it after the first line equals the key (the key is compared, never logged).
    void serveAfterKey(const QString &key);

    QString description() const { return m_description; }

signals:
    void finished();

private:
    void readKeyLine();
    void refuse(const QString &reason);
    void drop();
    void finish();

    QTcpSocket *m_socket = nullptr;
    Limits m_limits;
    WatermarkSource m_source;
    QByteArray m_key;
    QByteArray m_received;
    QTimer m_timer;
    QString m_description;
    bool m_finished = false;
    bool m_sent = false;
};

} // namespace qz::shell
