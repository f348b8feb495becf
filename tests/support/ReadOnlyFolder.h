#pragma once

// Makes a folder refuse new files and changes for as long as it lives, also for a test process
// that runs with root privileges (which ignore permission bits): there the folder is made
// immutable with chattr as well. error() says why the folder could not be locked.

#include "tests/support/TestFiles.h"

#include <QFile>
#include <QString>

#include <unistd.h>

namespace qz::test {

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path)
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::geteuid() == 0) {
            if (!hasProgram(QStringLiteral("chattr"))) {
                m_error = QStringLiteral("install the Debian package e2fsprogs (chattr)");
                return;
            }
            const ProcessResult result = runProgram(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path});
            m_immutable = result.exitCode == 0;
            if (!m_immutable) {
                m_error = QStringLiteral("chattr +i failed: ") + QString::fromLocal8Bit(result.err);
                return;
            }
        }
        QFile probe(m_path + QStringLiteral("/.write-probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            m_error = QStringLiteral("the folder still accepts new files");
        }
    }

    ~ReadOnlyFolder() { unlock(); }

    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // Makes the folder writable again before the guard ends.
    void unlock()
    {
        if (m_immutable)
            runProgram(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        m_immutable = false;
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString error() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    bool m_immutable = false;
};

} // namespace qz::test
