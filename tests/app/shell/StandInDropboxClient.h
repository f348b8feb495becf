#pragma once

// A stand-in for the Dropbox client: a copy of /bin/sleep at ~/bin/dropbox, which the client lookup
// finds by its path while it runs. The process is ended and the copy removed with the object, so no
// later case of the program finds a client it did not start.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace qz::test {

class StandInDropboxClient
{
public:
    StandInDropboxClient()
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        // One left by a case that crashed is not this case's.
        QFile::remove(path());
        m_installed = QFile::copy(QStringLiteral("/bin/sleep"), path())
                      && QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner);
    }
    ~StandInDropboxClient()
    {
        stop();
        QFile::remove(path());
    }
    StandInDropboxClient(const StandInDropboxClient &) = delete;
    StandInDropboxClient &operator=(const StandInDropboxClient &) = delete;

    static QString path() { return QDir::homePath() + QStringLiteral("/bin/dropbox"); }
    // Whether the program is in place.
    bool installed() const { return m_installed; }

    // Runs it for a minute at most.
    bool start()
    {
        m_running.start(path(), {QStringLiteral("60")});
        return m_running.waitForStarted();
    }
    void stop()
    {
        if (m_running.state() == QProcess::NotRunning)
            return;
        m_running.kill();
        m_running.waitForFinished();
    }
    qint64 processId() const { return m_running.processId(); }

private:
    bool m_installed = false;
    QProcess m_running;
};

} // namespace qz::test
