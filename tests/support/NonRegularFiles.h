#pragma once

// What the path of a listed picture may have become by the time it is read: a pipe no one writes
// to, a link to a device that never ends (/dev/zero), a folder, a socket. Each replaces whatever
// is at the path.
//
// A reader that opens the pipe blocking would wait for ever. So that a test of such a reader ends
// (and fails) instead of hanging, a watch opens the pipes for writing and closes them again when
// the test has not finished `patience` after the first pipe was made, which ends such a wait with
// an empty read; pipeWasWaitedOn() then tells that it had to.
//
//     NonRegularFiles swapped;
//     ASSERT_TRUE(swapped.pipeAt(input("b.jpg")));
//     ... the run ...
//     EXPECT_FALSE(swapped.pipeWasWaitedOn());

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qz::test {

class NonRegularFiles
{
public:
    explicit NonRegularFiles(std::chrono::seconds patience = std::chrono::seconds(30))
        : m_patience(patience)
    {
    }
    ~NonRegularFiles()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_all();
        if (m_watch.joinable())
            m_watch.join();
        for (const int socket : std::as_const(m_sockets))
            ::close(socket);
    }
    NonRegularFiles(const NonRegularFiles &) = delete;
    NonRegularFiles &operator=(const NonRegularFiles &) = delete;

    bool pipeAt(const QString &path)
    {
        if (!clear(path) || ::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            return false;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pipes.append(QFile::encodeName(path));
        if (!m_watch.joinable())
            m_watch = std::thread([this] { watch(); });
        return true;
    }
    bool deviceLinkAt(const QString &path) { return clear(path) && QFile::link(QStringLiteral("/dev/zero"), path); }
    bool folderAt(const QString &path) { return clear(path) && QDir().mkdir(path); }
    bool socketAt(const QString &path)
    {
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address{};
        if (!clear(path) || size_t(native.size()) >= sizeof(address.sun_path))
            return false;
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
            ::close(socket);
            return false;
        }
        m_sockets.append(socket);
        return true;
    }

    // True when a reader opened one of the pipes and waited on it until the watch ended the wait.
    bool pipeWasWaitedOn() const { return m_waitedOn.load(); }

private:
    static bool clear(const QString &path)
    {
        QFile::remove(path);
        return !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();
    }

    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, m_patience, [this] { return m_finished; })) {
            // Opening for writing without blocking succeeds only while a reader has the pipe open.
            for (const QByteArray &pipe : std::as_const(m_pipes)) {
                const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_waitedOn = true;
                    ::close(fd);
                }
            }
        }
    }

    const std::chrono::seconds m_patience;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    QList<QByteArray> m_pipes;
    QList<int> m_sockets;
    std::atomic<bool> m_waitedOn{false};
    std::thread m_watch;
};

} // namespace qz::test
