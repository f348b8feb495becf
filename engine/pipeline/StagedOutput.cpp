#include "engine/pipeline/StagedOutput.h"

#include "engine/pipeline/PipelineLog.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes everything, going on after interrupted and partial writes.
bool writeAll(int fd, const QByteArray &bytes, int *code)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            *code = errno;
            return false;
        }
        data += done;
        left -= done;
    }
    return true;
}

} // namespace

StagedOutput::~StagedOutput()
{
    discard();
}

bool StagedOutput::stage(const QString &folder, const QByteArray &bytes, QString *error)
{
    discard();
    const QDir dir(folder);
    int fd = -1;
    QString path;
    // A new name each try; the mode is the one a new output gets (the process's umask applies).
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        path = dir.filePath(QStringLiteral(".qz-staged-%1.part").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                                     QLatin1Char('0')));
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("cannot create a file in %1: %2").arg(folder, systemError(errno));
        return false;
    }
    int code = 0;
    bool ok = writeAll(fd, bytes, &code);
    if (ok && ::fdatasync(fd) != 0) {
        code = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        code = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(QFile::encodeName(path).constData());
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, systemError(code));
        return false;
    }
    m_path = path;
    return true;
}

bool StagedOutput::place(const QString &path, QString *error)
{
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("nothing was written ahead");
        return false;
    }
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(path);
    // A replaced file keeps its permissions, as a file written in place would.
    struct stat existing {};
    if (::stat(to.constData(), &existing) == 0 && ::chmod(from.constData(), existing.st_mode & 07777) != 0) {
        if (error)
            *error = QStringLiteral("cannot set the permissions of %1: %2").arg(m_path, systemError(errno));
        return false;
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot move %1 to %2: %3").arg(m_path, path, systemError(errno));
        return false;
    }
    m_path.clear();
    return true;
}

void StagedOutput::discard()
{
    if (m_path.isEmpty())
        return;
    if (::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT)
        QZ_LOG(lcPipeline) << QStringLiteral("a file written ahead could not be removed: %1: %2")
                                  .arg(m_path, systemError(errno));
    m_path.clear();
}

} // namespace qz
