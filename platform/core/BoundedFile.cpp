#include "platform/core/BoundedFile.h"

#include <QFile>

#include <cerrno>
#include <new>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace qz::files {

namespace {

constexpr long kProcMagic = 0x9fa0;
constexpr long kSysfsMagic = 0x62656572;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

std::optional<QByteArray> failure(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return std::nullopt;
}

const QString &notRegular()
{
    static const QString text = QStringLiteral("not a regular file");
    return text;
}

// True when the two looks at one file see it unchanged: the same file, size and times.
bool unchanged(const struct stat &before, const struct stat &after)
{
    return before.st_dev == after.st_dev && before.st_ino == after.st_ino && before.st_size == after.st_size
        && before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec
        && before.st_ctim.tv_sec == after.st_ctim.tv_sec && before.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
}

std::optional<QByteArray> readDescriptor(int fd, qint64 cap, QString *reason)
{
    // What the descriptor is, not what a path showed a moment before: the path may have been
    // swapped since.
    struct stat before {};
    if (::fstat(fd, &before) != 0)
        return failure(reason, systemError(errno));
    if (!S_ISREG(before.st_mode))
        return failure(reason, notRegular());
    struct statfs system {};
    if (::fstatfs(fd, &system) == 0 && (system.f_type == kProcMagic || system.f_type == kSysfsMagic))
        return failure(reason, QStringLiteral("a file of the kernel's own file system"));
    if (before.st_size > cap)
        return failure(reason, QStringLiteral("larger than %1 bytes").arg(cap));

    // The size checked above, and not a byte more, from the file's start.
    QByteArray data(qsizetype(before.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < data.size()) {
        const ssize_t got = ::pread(fd, data.data() + filled, size_t(data.size() - filled), off_t(filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failure(reason, systemError(errno));
        }
        if (got == 0)
            break;
        filled += got;
    }
    // A file cut short, rewritten or grown while it was read is no whole file: its bytes may mix
    // two versions or miss the end of one.
    struct stat after {};
    if (::fstat(fd, &after) != 0)
        return failure(reason, systemError(errno));
    if (filled != data.size() || !unchanged(before, after))
        return failure(reason, QStringLiteral("changed while it was read"));
    return data;
}

std::optional<QByteArray> readWhole(const QString &path, qint64 cap, QString *reason)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return failure(reason, QStringLiteral("no file named"));
    // A device is not even opened when the path names one: opening some has effects of its own.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return failure(reason, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return failure(reason, notRegular());
    // Without O_NONBLOCK opening a pipe with no writer waits for ever. The path may have been
    // swapped since: what counts is the descriptor read below.
    const FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // A socket (or a device without its device) cannot be opened at all.
        const int code = errno;
        return failure(reason, code == ENXIO ? notRegular() : systemError(code));
    }
    return readDescriptor(fd.get(), cap, reason);
}

// Turns a failure to get memory for a file within its cap into a reason, never an exception for
// the caller's event loop.
template<typename Read>
std::optional<QByteArray> withinMemory(QString *reason, Read read)
{
    try {
        return read();
    } catch (const std::bad_alloc &) {
        return failure(reason, QStringLiteral("not enough memory"));
    }
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 cap, QString *reason)
{
    return withinMemory(reason, [&] { return readWhole(path, cap, reason); });
}

std::optional<QByteArray> readOpenFile(int fd, qint64 cap, QString *reason)
{
    return withinMemory(reason, [&] { return readDescriptor(fd, cap, reason); });
}

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 cap, QString *error)
{
    QString reason;
    std::optional<QByteArray> data = readRegularFile(path, cap, &reason);
    if (!data && error)
        *error = QStringLiteral("cannot read %1: %2").arg(path, reason);
    return data;
}

} // namespace qz::files
