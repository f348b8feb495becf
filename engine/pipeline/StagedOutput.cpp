#include "engine/pipeline/StagedOutput.h"

#include "engine/pipeline/PipelineLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// What the tests ask the file system to answer (setTestFileSystem).
std::atomic<bool> g_namedFilesOnly{false};
std::atomic<int> g_linkError{0};
std::atomic<qint64> g_room{-1};

// Takes up to `wanted` bytes of the test file system's room; all of them when it has no limit.
qint64 takeRoom(qint64 wanted, qint64 *taken)
{
    qint64 room = g_room.load();
    while (room >= 0) {
        const qint64 granted = std::min(room, wanted);
        if (g_room.compare_exchange_weak(room, room - granted)) {
            *taken += granted;
            return granted;
        }
    }
    return wanted;
}

void giveRoom(qint64 bytes)
{
    if (bytes > 0 && g_room.load() >= 0)
        g_room.fetch_add(bytes);
}

QByteArray newStagedName()
{
    return QStringLiteral(".qz-staged-%1.part")
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
        .toLatin1();
}

QString changedText()
{
    return QStringLiteral("the file written was changed by another program before it was put in place");
}

StagedOutput::Failure failureOf(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return StagedOutput::Failure::NoRoom;
    case EXDEV:
    case EPERM:
    case EMLINK:
    case EOPNOTSUPP:
    case ENOSYS:
        return StagedOutput::Failure::LinkRefused;
    default:
        return StagedOutput::Failure::Other;
    }
}

// A folder held open for the time of one placing.
struct Folder {
    explicit Folder(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    int fd;
};

} // namespace

StagedOutput::~StagedOutput()
{
    discard();
}

bool StagedOutput::stage(const QString &folder, const QByteArray &bytes, QString *error)
{
    return open(folder, false, error) && writeBytes(bytes, error);
}

bool StagedOutput::stageNamed(const QString &folder, const QByteArray &bytes, QString *error)
{
    return open(folder, true, error) && writeBytes(bytes, error);
}

bool StagedOutput::fail(Failure failure, int code, const QString &what, QString *error)
{
    m_failure = failure;
    if (error)
        *error = code == 0 ? what : what.isEmpty() ? systemError(code) : what + QStringLiteral(": ") + systemError(code);
    return false;
}

bool StagedOutput::open(const QString &folder, bool named, QString *error)
{
    discard();
    m_failure = Failure::None;
    const QByteArray path = QFile::encodeName(folder);
    if (!named && !g_namedFilesOnly.load()) {
        // The mode is the one a new output gets (the process's umask applies).
        m_fd = ::open(path.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // A file system without unnamed files answers one of these; it gets a named one.
        if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(failureOf(errno), errno, QString(), error);
    }
    if (m_fd < 0) {
        m_dirFd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_dirFd < 0)
            return fail(failureOf(errno), errno, QString(), error);
        // A new name each try.
        for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
            m_name = newStagedName();
            m_fd = ::openat(m_dirFd, m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0) {
            const int code = errno;
            m_name.clear();
            discard();
            return fail(failureOf(code), code, QString(), error);
        }
        // Held while this process lives: a later run removes the file only once nobody holds it.
        static_cast<void>(::flock(m_fd, LOCK_EX | LOCK_NB));   // a new file: nobody else holds it yet
    }
    struct stat own {};
    if (::fstat(m_fd, &own) != 0) {
        const int code = errno;
        discard();
        return fail(Failure::Other, code, QString(), error);
    }
    m_device = own.st_dev;
    m_inode = own.st_ino;
    return true;
}

bool StagedOutput::writeBytes(const QByteArray &bytes, QString *error)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    int code = 0;
    while (left > 0 && code == 0) {
        const qint64 room = takeRoom(left, &m_reserved);
        if (room == 0) {
            code = ENOSPC;
            break;
        }
        // Every byte, going on after interrupted and partial writes.
        qint64 chunk = room;
        while (chunk > 0) {
            const ssize_t done = ::write(m_fd, data, size_t(chunk));
            if (done < 0) {
                if (errno == EINTR)
                    continue;
                code = errno;
                break;
            }
            data += done;
            chunk -= done;
            left -= done;
        }
    }
    if (code == 0 && ::fdatasync(m_fd) != 0)
        code = errno;
    if (code == 0)
        return true;
    discard();
    return fail(failureOf(code), code, QString(), error);
}

bool StagedOutput::isOurs(int dirFd, const QByteArray &name) const
{
    struct stat st {};
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
        && st.st_dev == m_device && st.st_ino == m_inode;
}

bool StagedOutput::linkInto(int dirFd, const QByteArray &name, int *code) const
{
    if (const int refused = g_linkError.load()) {
        *code = refused;
        return false;
    }
    // The open file itself gets the name: what another program did to a name meanwhile does not
    // matter.
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd);
    if (::linkat(AT_FDCWD, self, dirFd, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    *code = errno;
    if (*code == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        // Without /proc: the same by the descriptor, where the kernel allows it.
        if (::linkat(m_fd, "", dirFd, name.constData(), AT_EMPTY_PATH) == 0)
            return true;
        *code = errno == ENOENT ? EOPNOTSUPP : errno;
    }
    return false;
}

void StagedOutput::keepPermissionsOf(int dirFd, const QByteArray &name)
{
    // A replaced file keeps its permissions, as a file written over it would; a link there is
    // replaced, not followed.
    struct stat existing {};
    if (::fstatat(dirFd, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode)
        && ::fchmod(m_fd, existing.st_mode & 07777) != 0)
        QZ_LOG(lcPipeline) << QStringLiteral("the permissions of the replaced file cannot be kept: %1")
                                  .arg(systemError(errno));
}

bool StagedOutput::replace(int dirFd, const QByteArray &name, QString *error)
{
    keepPermissionsOf(dirFd, name);
    // Linked beside it under a new hidden name, then renamed over it in one step.
    QByteArray temporary;
    int code = EEXIST;
    for (int attempt = 0; attempt < 16 && code == EEXIST; ++attempt) {
        temporary = newStagedName();
        if (linkInto(dirFd, temporary, &code))
            code = 0;
    }
    if (code != 0)
        return fail(failureOf(code), code, QString(), error);
    if (::renameat(dirFd, temporary.constData(), dirFd, name.constData()) != 0) {
        code = errno;
        if (isOurs(dirFd, temporary))
            ::unlinkat(dirFd, temporary.constData(), 0);
        return fail(failureOf(code), code, QString(), error);
    }
    if (!isOurs(dirFd, name)) {
        // Another program put something else under the hidden name before the rename.
        ::unlinkat(dirFd, name.constData(), 0);
        return fail(Failure::Changed, 0, changedText(), error);
    }
    return true;
}

bool StagedOutput::place(const QString &path, QString *error)
{
    m_failure = Failure::None;
    if (m_fd < 0)
        return fail(Failure::Other, 0, QStringLiteral("nothing was written ahead"), error);
    // A named file must still be the one written: another program may have replaced it.
    if (!m_name.isEmpty() && !isOurs(m_dirFd, m_name))
        return fail(Failure::Changed, 0, changedText(), error);
    const QFileInfo target(path);
    const Folder folder(target.absolutePath());
    if (folder.fd < 0)
        return fail(failureOf(errno), errno, QString(), error);
    const QByteArray name = QFile::encodeName(target.fileName());

    int code = 0;
    bool placed = linkInto(folder.fd, name, &code);
    if (!placed && code == EEXIST) {
        if (!replace(folder.fd, name, error))
            return false;
        placed = true;
    }
    if (!placed && !m_name.isEmpty() && failureOf(code) == Failure::LinkRefused) {
        // No links here: the named file itself is renamed into place and checked after the rename.
        keepPermissionsOf(folder.fd, name);
        if (::renameat(m_dirFd, m_name.constData(), folder.fd, name.constData()) != 0)
            return fail(failureOf(errno), errno, QString(), error);
        m_name.clear();
        if (!isOurs(folder.fd, name)) {
            ::unlinkat(folder.fd, name.constData(), 0);
            discard();
            return fail(Failure::Changed, 0, changedText(), error);
        }
        placed = true;
    }
    if (!placed) {
        struct stat own {};
        // A named file whose last name another program took away cannot be linked any more.
        if (!m_name.isEmpty() && ::fstat(m_fd, &own) == 0 && own.st_nlink == 0)
            return fail(Failure::Changed, 0, changedText(), error);
        return fail(failureOf(code), code, QString(), error);
    }
    // Placed: the bytes stay on the disk, and a named file loses its hidden name.
    m_reserved = 0;
    discard();
    return true;
}

void StagedOutput::discard()
{
    if (!m_name.isEmpty() && m_dirFd >= 0 && isOurs(m_dirFd, m_name)
        && ::unlinkat(m_dirFd, m_name.constData(), 0) != 0 && errno != ENOENT)
        QZ_LOG(lcPipeline) << QStringLiteral("a file written ahead could not be removed: %1: %2")
                                  .arg(QFile::decodeName(m_name), systemError(errno));
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_fd = -1;
    m_dirFd = -1;
    m_name.clear();
    giveRoom(std::exchange(m_reserved, 0));
}

bool StagedOutput::write(const QString &path, const QByteArray &bytes, Failure *failure, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    StagedOutput file;
    bool written = file.stage(folder, bytes, error) && file.place(path, error);
    if (!written && file.failure() == Failure::LinkRefused)
        written = file.stageNamed(folder, bytes, error) && file.place(path, error);
    if (failure)
        *failure = file.failure();
    return written;
}

int StagedOutput::removeLeftovers(const QString &folder)
{
    static const QRegularExpression staged(QStringLiteral("^\\.qz-staged-[0-9a-f]{16}\\.part$"));
    const Folder dir(folder);
    if (dir.fd < 0)
        return 0;
    int removed = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".qz-staged-*.part")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : names) {
        if (!staged.match(entry).hasMatch())
            continue;
        const QByteArray name = QFile::encodeName(entry);
        // Not through a link, and not a file that blocks on opening.
        const int fd = ::openat(dir.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Only the user's own files, that no running program holds, still under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dir.fd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
            && ::unlinkat(dir.fd, name.constData(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    if (removed > 0) {
        QZ_LOG_IF(qz::DebugOutput, lcPipeline)
            << QStringLiteral("removed %1 files left by an interrupted run in %2").arg(removed).arg(folder);
    }
    return removed;
}

void StagedOutput::setTestFileSystem(const TestFileSystem &fileSystem)
{
    g_namedFilesOnly.store(fileSystem.namedFilesOnly);
    g_linkError.store(fileSystem.linkError);
    g_room.store(fileSystem.room);
}

} // namespace qz
