#include "engine/pipeline/DuplicateBackups.h"

#include "platform/core/OutputFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::pipeline {

namespace {
// Numbered names tried before giving up.
constexpr int kMostNumberedNames = 10000;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

enum class Moved { Done, Taken, Failed };

// Called before each block of a copy across file systems (setBackupCopyHook).
std::mutex g_hookMutex;
BackupCopyHook g_copyHook;

void callCopyHook()
{
    BackupCopyHook hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_copyHook;
    }
    if (hook)
        hook();
}

// Writes the bytes [offset, end) of `in` at the same place of `out`; an error number, 0 when done.
int copyRange(int in, int out, off_t offset, off_t end, const std::atomic<bool> *stop)
{
    char block[1 << 16];
    while (offset < end) {
        callCopyHook();
        if (stop && stop->load())
            return ECANCELED;
        const ssize_t got = ::pread(in, block, size_t(std::min<off_t>(end - offset, off_t(sizeof block))), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;   // the file got shorter meanwhile: what is there is copied
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(out, block + done, size_t(got - done), offset + done);
            if (put < 0 && errno != EINTR)
                return errno;
            if (put > 0)
                done += put;
        }
        offset += got;
    }
    return 0;
}

// The data of `in` copied into `out` with its holes kept as holes: only the stretches the file
// system holds data for are read and written, and the size is set at the end. A file system that
// cannot tell holes answers the whole file as data.
int copySparse(int in, int out, off_t size, const std::atomic<bool> *stop)
{
    off_t offset = 0;
    while (offset < size) {
        const off_t data = ::lseek(in, offset, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break;   // only a hole is left
            if (errno == EINVAL)
                return copyRange(in, out, offset, size, stop);   // no hole finding here
            return errno;
        }
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            hole = size;
        if (const int code = copyRange(in, out, data, std::min(hole, size), stop); code != 0)
            return code;
        offset = hole;
    }
    return ::ftruncate(out, size) == 0 ? 0 : errno;
}

// A copy of the file `name` of `from` made as `destination` of `to`, flushed to the disk; false
// with the reason, and nothing left behind, when that fails or `stop` is set meanwhile.
bool copyInto(const OutputFolder &from, const QByteArray &name, const OutputFolder &to, const QByteArray &destination,
              const std::atomic<bool> *stop, bool *taken, QString *error)
{
    const int in = ::openat(from.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = systemError(in < 0 ? errno : EINVAL);
        if (in >= 0)
            ::close(in);
        return false;
    }
    const int out = ::openat(to.fd(), destination.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             st.st_mode & 0777);
    if (out < 0) {
        *taken = errno == EEXIST;
        if (!*taken)
            *error = systemError(errno);
        ::close(in);
        return false;
    }
    int code = copySparse(in, out, st.st_size, stop);
    if (code == 0 && ::fsync(out) != 0)
        code = errno;
    ::close(in);
    ::close(out);
    if (code != 0) {
        ::unlinkat(to.fd(), destination.constData(), 0);
        *error = code == ECANCELED ? QStringLiteral("the backup was cancelled") : systemError(code);
        return false;
    }
    return true;
}

// Moves the file by the folders' descriptors without replacing anything: renamed where both lie on
// one file system, else copied and the original removed.
Moved moveInto(const OutputFolder &from, const QString &name, const OutputFolder &to, const QString &destination,
               const std::atomic<bool> *stop, QString *error)
{
    const QByteArray source = QFile::encodeName(name);
    const QByteArray target = QFile::encodeName(destination);
    if (::renameat2(from.fd(), source.constData(), to.fd(), target.constData(), RENAME_NOREPLACE) == 0)
        return Moved::Done;
    int code = errno;
    if (code == EINVAL) {
        // A file system that cannot promise not to replace: the name is looked at first.
        if (to.entry(destination) != OutputFolder::Entry::None)
            return Moved::Taken;
        if (::renameat(from.fd(), source.constData(), to.fd(), target.constData()) == 0)
            return Moved::Done;
        code = errno;
    }
    if (code == EEXIST)
        return Moved::Taken;
    if (code != EXDEV) {
        *error = systemError(code);
        return Moved::Failed;
    }
    bool taken = false;
    if (!copyInto(from, source, to, target, stop, &taken, error))
        return taken ? Moved::Taken : Moved::Failed;
    if (::unlinkat(from.fd(), source.constData(), 0) != 0) {
        *error = systemError(errno);
        ::unlinkat(to.fd(), target.constData(), 0);
        return Moved::Failed;
    }
    return Moved::Done;
}

QString numberedName(const QFileInfo &file, int number)
{
    const QString suffix = file.suffix();
    const QString base = suffix.isEmpty() ? file.fileName() : file.completeBaseName();
    QString name = base + QLatin1Char(' ') + QString::number(number);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return name;
}
} // namespace

void setBackupCopyHook(BackupCopyHook hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_copyHook = std::move(hook);
}

QString backupStamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

QString uniqueRunBackupFolder(const QString &root, const QDateTime &start)
{
    if (root.isEmpty())
        return {};
    const QString base = QDir(root).filePath(backupStamp(start));
    QString candidate = base;
    for (int number = 1; QFileInfo::exists(candidate); ++number)
        candidate = base + QStringLiteral(" %1").arg(number, 2, 10, QLatin1Char(' '));
    return candidate;
}

QString backupFileInto(const OutputFolder &from, const QString &name, const QString &folder,
                       const std::atomic<bool> *stop, QString *error)
{
    if (from.entry(name) != OutputFolder::Entry::File) {
        *error = QStringLiteral("no file at %1").arg(from.filePath(name));
        return {};
    }
    OutputFolder target;
    if (!QDir().mkpath(folder) || !target.open(folder)) {
        *error = QStringLiteral("unable to create dest. Directory: %1").arg(folder);
        return {};
    }
    const QFileInfo source(name);
    QString destination = name;
    for (int number = 2; number <= kMostNumberedNames; ++number) {
        switch (moveInto(from, name, target, destination, stop, error)) {
        case Moved::Done:
            return target.filePath(destination);
        case Moved::Failed:
            *error = QStringLiteral("%1, Destination: %2").arg(*error, folder);
            return {};
        case Moved::Taken:
            break;
        }
        destination = numberedName(source, number);
    }
    *error = QStringLiteral("already exists, Destination: %1").arg(folder);
    return {};
}

} // namespace qz::pipeline
