#include "platform/core/StagedOutput.h"

#include "platform/core/CoreLog.h"
#include "platform/core/OutputFolder.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <dirent.h>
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

} // namespace

StagedOutput::~StagedOutput()
{
    discard();
}

bool StagedOutput::stage(const OutputFolder &folder, const QByteArray &bytes, QString *error)
{
    return open(folder, false, error) && writeBytes(bytes, error);
}

bool StagedOutput::stageNamed(const OutputFolder &folder, const QByteArray &bytes, QString *error)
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

bool StagedOutput::open(const OutputFolder &folder, bool named, QString *error)
{
    discard();
    m_failure = Failure::None;
    if (!folder.isOpen())
        return fail(Failure::Other, 0, QStringLiteral("no folder to write in"), error);
    if (!named && !g_namedFilesOnly.load()) {
        // The mode is the one a new output gets (the process's umask applies).
        m_fd = ::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, m_creationMode);
        // A file system without unnamed files answers one of these; it gets a named one.
        if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(failureOf(errno), errno, QString(), error);
    }
    if (m_fd < 0) {
        m_dirFd = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
        if (m_dirFd < 0)
            return fail(failureOf(errno), errno, QString(), error);
        // A new name each try.
        for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
            m_name = newStagedName();
            m_fd = ::openat(m_dirFd, m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            m_creationMode);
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
    if (m_fixedPermissions)
        return;
    // A replaced file keeps its permissions, as a file written over it would; a link there is
    // replaced, not followed.
    struct stat existing {};
    if (::fstatat(dirFd, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode)
        && ::fchmod(m_fd, existing.st_mode & 07777) != 0)
        QZ_LOG(lcCore) << QStringLiteral("the permissions of the replaced file cannot be kept: %1")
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

bool StagedOutput::place(const OutputFolder &folder, const QString &fileName, QString *error)
{
    m_failure = Failure::None;
    if (m_fd < 0)
        return fail(Failure::Other, 0, QStringLiteral("nothing was written ahead"), error);
    // A named file must still be the one written: another program may have replaced it.
    if (!m_name.isEmpty() && !isOurs(m_dirFd, m_name))
        return fail(Failure::Changed, 0, changedText(), error);
    if (!folder.isOpen())
        return fail(Failure::Other, 0, QStringLiteral("no folder to write in"), error);
    // A link where the file goes is neither followed nor replaced: whoever put it there wants the
    // file written somewhere else.
    if (const QString refused = folder.refusal(fileName); !refused.isEmpty())
        return fail(Failure::NotAFile, 0, refused, error);
    const int dirFd = folder.fd();
    const QByteArray name = QFile::encodeName(fileName);
    // Set before the file gets its name, so it is never seen with other permissions.
    if (m_permissions && ::fchmod(m_fd, *m_permissions) != 0)
        QZ_LOG(lcCore) << QStringLiteral("the permissions of the replaced file cannot be kept: %1")
                                  .arg(systemError(errno));

    int code = 0;
    bool placed = linkInto(dirFd, name, &code);
    if (!placed && code == EEXIST) {
        if (!replace(dirFd, name, error))
            return false;
        placed = true;
    }
    if (!placed && !m_name.isEmpty() && failureOf(code) == Failure::LinkRefused) {
        // No links here: the named file itself is renamed into place and checked after the rename.
        keepPermissionsOf(dirFd, name);
        if (::renameat(m_dirFd, m_name.constData(), dirFd, name.constData()) != 0)
            return fail(failureOf(errno), errno, QString(), error);
        m_name.clear();
        if (!isOurs(dirFd, name)) {
            ::unlinkat(dirFd, name.constData(), 0);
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
        QZ_LOG(lcCore) << QStringLiteral("a file written ahead could not be removed: %1: %2")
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

bool StagedOutput::write(const OutputFolder &folder, const QString &name, const QByteArray &bytes, Failure *failure,
                         QString *error)
{
    return write(folder, name, bytes, std::nullopt, failure, error);
}

bool StagedOutput::write(const OutputFolder &folder, const QString &name, const QByteArray &bytes,
                         std::optional<mode_t> permissions, Failure *failure, QString *error)
{
    StagedOutput file;
    file.m_permissions = permissions;
    return file.writeWhole(folder, name, bytes, failure, error);
}

bool StagedOutput::writeWithPermissions(const OutputFolder &folder, const QString &name, const QByteArray &bytes,
                                        mode_t permissions, Failure *failure, QString *error)
{
    StagedOutput file;
    file.setPermissions(permissions);
    return file.writeWhole(folder, name, bytes, failure, error);
}

bool StagedOutput::writeWhole(const OutputFolder &folder, const QString &name, const QByteArray &bytes,
                              Failure *failure, QString *error)
{
    bool written = stage(folder, bytes, error) && place(folder, name, error);
    if (!written && m_failure == Failure::LinkRefused)
        written = stageNamed(folder, bytes, error) && place(folder, name, error);
    if (failure)
        *failure = m_failure;
    return written;
}

void StagedOutput::setPermissions(mode_t permissions)
{
    m_permissions = permissions;
    m_creationMode = permissions;
    m_fixedPermissions = true;
}

int StagedOutput::removeLeftovers(const QString &folder)
{
    OutputFolder opened;
    return opened.open(folder) ? removeLeftovers(opened) : 0;
}

int StagedOutput::removeLeftovers(const OutputFolder &folder)
{
    static const QRegularExpression staged(QStringLiteral("^\\.qz-staged-[0-9a-f]{16}\\.part$"));
    // The names are read through the folder's descriptor, as the files are removed.
    const int listFd = folder.isOpen() ? ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR *list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!list) {
        if (listFd >= 0)
            ::close(listFd);
        return 0;
    }
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(list)) {
        if (staged.match(QFile::decodeName(entry->d_name)).hasMatch())
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(list);
    int removed = 0;
    for (const QByteArray &name : std::as_const(names)) {
        // Not through a link, and not a file that blocks on opening.
        const int fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Only the user's own files, that no running program holds, still under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folder.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
            && ::unlinkat(folder.fd(), name.constData(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    if (removed > 0) {
        QZ_LOG_IF(qz::DebugOutput, lcCore)
            << QStringLiteral("removed %1 files left by an interrupted run in %2").arg(removed).arg(folder.path());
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
