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

std::optional<QByteArray> readWhole(const QString &path, qint64 cap, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, why);
        return std::nullopt;
    };
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return fail(QStringLiteral("no file named"));
    // Without O_NONBLOCK opening a pipe with no writer waits for ever.
    const FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(QStringLiteral("not a regular file"));
    struct statfs system {};
    if (::fstatfs(fd.get(), &system) == 0 && (system.f_type == kProcMagic || system.f_type == kSysfsMagic))
        return fail(QStringLiteral("a file of the kernel's own file system"));
    if (info.st_size > cap)
        return fail(QStringLiteral("larger than %1 bytes").arg(cap));

    QByteArray data;
    data.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (filled > cap)
                return fail(QStringLiteral("larger than %1 bytes").arg(cap));
            data.resize(qsizetype(std::min<qint64>(cap + 1, qint64(data.size()) * 2 + 4096)));
        }
        const ssize_t got = ::read(fd.get(), data.data() + filled, size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > cap)
        return fail(QStringLiteral("larger than %1 bytes").arg(cap));
    data.truncate(filled);
    return data;
}

} // namespace

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 cap, QString *error)
{
    // A file within its cap may still need more memory than there is: that is a failure to read
    // it, never an exception for the caller's event loop.
    try {
        return readWhole(path, cap, error);
    } catch (const std::bad_alloc &) {
        if (error)
            *error = QStringLiteral("cannot read %1: not enough memory").arg(path);
        return std::nullopt;
    }
}

} // namespace qz::files
