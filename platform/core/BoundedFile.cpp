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

std::optional<QByteArray> readWhole(const QString &path, qint64 cap, QString *reason)
{
    auto fail = [&](const QString &why) -> std::optional<QByteArray> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return fail(QStringLiteral("no file named"));
    const QString notRegular = QStringLiteral("not a regular file");
    // A device is not even opened when the path names one: opening some has effects of its own.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return fail(systemError(errno));
    if (!S_ISREG(info.st_mode))
        return fail(notRegular);
    // Without O_NONBLOCK opening a pipe with no writer waits for ever. The path may have been
    // swapped since: what counts is the descriptor read below.
    const FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        const int code = errno;
        // A socket cannot be opened at all.
        if (::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return fail(notRegular);
        return fail(systemError(code));
    }
    if (::fstat(fd.get(), &info) != 0)
        return fail(systemError(errno));
    if (!S_ISREG(info.st_mode))
        return fail(notRegular);
    struct statfs system {};
    if (::fstatfs(fd.get(), &system) == 0 && (system.f_type == kProcMagic || system.f_type == kSysfsMagic))
        return fail(QStringLiteral("a file of the kernel's own file system"));
    if (info.st_size > cap)
        return fail(QStringLiteral("larger than %1 bytes").arg(cap));

    // The size checked above, and not a byte more.
    QByteArray data(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < data.size()) {
        const ssize_t got = ::read(fd.get(), data.data() + filled, size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemError(errno));
        }
        if (got == 0)
            break;   // the file was cut short meanwhile
        filled += got;
    }
    data.truncate(filled);
    return data;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 cap, QString *reason)
{
    // A file within its cap may still need more memory than there is: that is a failure to read
    // it, never an exception for the caller's event loop.
    try {
        return readWhole(path, cap, reason);
    } catch (const std::bad_alloc &) {
        if (reason)
            *reason = QStringLiteral("not enough memory");
        return std::nullopt;
    }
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
