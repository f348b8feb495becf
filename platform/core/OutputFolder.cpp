#include "platform/core/OutputFolder.h"

#include "platform/core/PathSanitizer.h"

#include "platform/core/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

// Whether other users may change what is in a folder while the run writes there: it belongs to
// another user than this one and root (its owner may rename or remove anything in it, whatever its
// mode), or others may write in it (its group, when that is not this user's; everyone) and no
// sticky bit keeps them to their own files.
bool othersMayChange(const struct stat &folder)
{
    if (folder.st_uid != ::geteuid() && folder.st_uid != 0)
        return true;
    const bool othersWrite =
        (folder.st_mode & S_IWOTH) != 0 || ((folder.st_mode & S_IWGRP) != 0 && folder.st_gid != ::getegid());
    return othersWrite && (folder.st_mode & S_ISVTX) == 0;
}

QString linkText(const QString &path)
{
    return QStringLiteral("'%1' is a link: nothing is written through a link").arg(path);
}

// The links met on the way to a folder before the way counts as a loop (the kernel's own limit).
constexpr int kMostLinks = 40;

} // namespace

OutputFolder::~OutputFolder()
{
    close();
}

OutputFolder::OutputFolder(OutputFolder &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
    , m_unprotected(std::move(other.m_unprotected))
{
}

OutputFolder &OutputFolder::operator=(OutputFolder &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_unprotected = std::move(other.m_unprotected);
    }
    return *this;
}

void OutputFolder::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_unprotected.clear();
}

namespace {

QString joined(const QString &folder, const QString &name)
{
    if (folder == QLatin1String("/"))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

QString OutputFolder::filePath(const QString &name) const
{
    return joined(m_path, name);
}

bool OutputFolder::open(const QString &folder, QString *error)
{
    return open(QString(), folder, Mode::Enter, error);
}

bool OutputFolder::open(const QString &base, const QString &folder, Mode mode, QString *error)
{
    close();
    const QString target = QDir::cleanPath(folder);
    QString start = base.isEmpty() ? target : QDir::cleanPath(base);
    if (target.isEmpty() || !QDir::isAbsolutePath(target)) {
        if (error)
            *error = QStringLiteral("'%1' is no absolute folder path").arg(folder);
        return false;
    }
    if (target != start && !paths::isInsideAny(target, {start}))
        start = target;
    if (!enterBase(start, mode, error))
        return false;
    const QStringList below = start == QLatin1String("/") ? target.mid(1).split(QLatin1Char('/'), Qt::SkipEmptyParts)
                                                          : target.mid(start.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = start;
    for (const QString &name : below) {
        path = joined(path, name);
        if (!enter(name, path, mode, error)) {
            close();
            return false;
        }
    }
    m_path = target;
    return true;
}

bool OutputFolder::enterBase(const QString &base, Mode mode, QString *error)
{
    // The base as the user named it, from the root down: a link on the way is followed unless it
    // belongs to another user and lies in a folder others may change (a link they may have put
    // there in place of the user's folder).
    m_fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("the folder '%1' cannot be opened: %2").arg(base, systemError(errno));
        return false;
    }
    if (!walk(base.split(QLatin1Char('/'), Qt::SkipEmptyParts), QStringLiteral("/"), mode, LinkRule::TheUsersChoice,
              error)) {
        close();
        return false;
    }
    noteProtection(base);
    return true;
}

bool OutputFolder::enter(const QString &name, const QString &path, Mode mode, QString *error)
{
    // A link is followed only where no other user could have put it: the user's own (or root's),
    // in a folder no other user may change.
    if (!walk(QStringList{name}, QFileInfo(path).path(), mode, LinkRule::NoOtherUsers, error))
        return false;
    noteProtection(path);
    return true;
}

bool OutputFolder::walk(QStringList names, QString path, Mode mode, LinkRule rule, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    int links = 0;
    while (!names.isEmpty()) {
        const QString name = names.takeFirst();
        if (name == QLatin1String("."))
            continue;
        const QString here = name == QLatin1String("..") ? QFileInfo(path).path() : joined(path, name);
        const QByteArray native = encoded(name);
        int made = 0;
        if (mode == Mode::Create && name != QLatin1String("..") && ::mkdirat(m_fd, native.constData(), 0777) != 0
            && errno != EEXIST)
            made = errno;
        // The name itself, a link not followed: what it is decides what happens next.
        const int next = ::openat(m_fd, native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return fail(QStringLiteral("the folder '%1' cannot be %2: %3")
                            .arg(here, made != 0 ? QStringLiteral("made") : QStringLiteral("opened"),
                                 systemError(made != 0 ? made : errno)));
        struct stat st {};
        if (::fstat(next, &st) != 0) {
            const int code = errno;
            ::close(next);
            return fail(QStringLiteral("the folder '%1' cannot be opened: %2").arg(here, systemError(code)));
        }
        if (S_ISDIR(st.st_mode)) {
            ::close(m_fd);
            m_fd = next;
            path = here;
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            ::close(next);
            if (mode == Mode::Enter && rule == LinkRule::TheUsersChoice)
                return fail(QStringLiteral("the folder '%1' cannot be opened: %2").arg(here, systemError(ENOTDIR)));
            return fail(QStringLiteral("the folder '%1' cannot be made: a file of that name is in the way").arg(here));
        }
        // A link: its owner and the folder it lies in say whether another user could have put it
        // there. What it names is read from the very link looked at.
        // Where everyone may write and the sticky bit is set, a link of another user than the
        // folder's owner is such a link too, as the kernel's protected links have it.
        struct stat folder {};
        const bool own = st.st_uid == ::geteuid() || st.st_uid == 0;
        const bool known = ::fstat(m_fd, &folder) == 0;
        const bool changeable = !known || othersMayChange(folder);
        const bool planted = !known
            || ((folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0 && st.st_uid != folder.st_uid);
        const bool followed =
            rule == LinkRule::TheUsersChoice ? own || (!changeable && !planted) : own && !changeable;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = followed ? ::readlinkat(next, "", target.data(), size_t(target.size())) : -1;
        const int code = errno;
        ::close(next);
        if (!followed)
            return fail(QStringLiteral("the folder ") + linkText(here));
        if (length <= 0 || length >= target.size())
            return fail(QStringLiteral("the folder '%1' cannot be opened: %2")
                            .arg(here, systemError(length < 0 ? code : ENAMETOOLONG)));
        if (++links > kMostLinks)
            return fail(QStringLiteral("the folder '%1' cannot be opened: %2").arg(here, systemError(ELOOP)));
        target.truncate(length);
        const QString named = QFile::decodeName(target);
        names = named.split(QLatin1Char('/'), Qt::SkipEmptyParts) + names;
        if (named.startsWith(QLatin1Char('/'))) {
            const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (root < 0)
                return fail(QStringLiteral("the folder '%1' cannot be opened: %2").arg(here, systemError(errno)));
            ::close(m_fd);
            m_fd = root;
            path = QStringLiteral("/");
        }
    }
    return true;
}

void OutputFolder::noteProtection(const QString &path)
{
    struct stat st {};
    if (m_unprotected.isEmpty() && ::fstat(m_fd, &st) == 0 && othersMayChange(st))
        m_unprotected = path;
}

QString OutputFolder::accessRefusal(bool writing) const
{
    if (m_fd < 0)
        return QStringLiteral("the folder '%1' is not open").arg(m_path);
    // "." is looked up in the folder itself, which takes the right to enter it.
    if (::faccessat(m_fd, ".", X_OK, AT_EACCESS) != 0)
        return QStringLiteral("the folder '%1' cannot be entered: %2").arg(m_path, systemError(errno));
    if (writing && ::faccessat(m_fd, ".", W_OK, AT_EACCESS) != 0)
        return QStringLiteral("nothing can be written in the folder '%1': %2").arg(m_path, systemError(errno));
    return QString();
}

OutputFolder::Entry OutputFolder::entry(const QString &name) const
{
    struct stat st {};
    if (m_fd < 0 || ::fstatat(m_fd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Entry::None;
    if (S_ISREG(st.st_mode))
        return Entry::File;
    return S_ISLNK(st.st_mode) ? Entry::Link : Entry::Other;
}

QString OutputFolder::refusal(const QString &name) const
{
    struct stat st {};
    if (m_fd < 0 || ::fstatat(m_fd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode))
        return QString();
    if (S_ISLNK(st.st_mode))
        return linkText(filePath(name));
    const QString kind = S_ISDIR(st.st_mode)                          ? QStringLiteral("a folder")
        : S_ISFIFO(st.st_mode)                                        ? QStringLiteral("a named pipe")
        : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)                  ? QStringLiteral("a device")
        : S_ISSOCK(st.st_mode)                                        ? QStringLiteral("a socket")
                                                                      : QStringLiteral("something else");
    return QStringLiteral("'%1' is %2, not a file").arg(filePath(name), kind);
}

std::optional<mode_t> OutputFolder::permissions(const QString &name) const
{
    struct stat st {};
    if (m_fd < 0 || ::fstatat(m_fd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_mode & 07777;
}

QString OutputFolder::replaceRefusal(const QString &name) const
{
    struct stat st {};
    if (m_fd < 0 || ::fstatat(m_fd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QString();
    if (st.st_uid != ::geteuid())
        return QStringLiteral("'%1' belongs to another user: it is neither backed up nor replaced").arg(filePath(name));
    // Removing a name takes writing in its folder (the sticky bit aside, which spares the user's
    // own files).
    if (::faccessat(m_fd, ".", W_OK | X_OK, 0) != 0)
        return QStringLiteral("'%1' cannot be removed from its folder (%2): it is neither backed up nor replaced")
            .arg(filePath(name), systemError(errno));
    return QString();
}

std::optional<QByteArray> OutputFolder::readFile(const QString &name, QString *error) const
{
    const auto fail = [&](const QString &reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (const Entry there = entry(name); there != Entry::File)
        return fail(there == Entry::None ? QStringLiteral("'%1' is not there").arg(filePath(name)) : refusal(name));
    const int fd = ::openat(m_fd, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ELOOP ? linkText(filePath(name))
                                   : QStringLiteral("'%1' cannot be read: %2").arg(filePath(name), systemError(errno)));
    QString reason;
    std::optional<QByteArray> bytes = files::readOpenFile(fd, files::kPictureFileCap, &reason);
    ::close(fd);
    if (!bytes)
        return fail(QStringLiteral("'%1' cannot be read: %2").arg(filePath(name), reason));
    return bytes;
}

bool OutputFolder::removeFile(const QString &name, QString *error) const
{
    const Entry there = entry(name);
    QString reason;
    if (there != Entry::File)
        reason = there == Entry::None ? QStringLiteral("'%1' is not there").arg(filePath(name)) : refusal(name);
    else if (::unlinkat(m_fd, encoded(name).constData(), 0) != 0)
        reason = QStringLiteral("'%1' cannot be removed: %2").arg(filePath(name), systemError(errno));
    if (error)
        *error = reason;
    return reason.isEmpty();
}

bool OutputFolder::setModificationTime(const QString &name, const QDateTime &time, QString *error) const
{
    qint64 seconds = time.toMSecsSinceEpoch() / 1000;
    qint64 milliseconds = time.toMSecsSinceEpoch() % 1000;
    if (milliseconds < 0) {
        milliseconds += 1000;
        --seconds;
    }
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(seconds);
    times[1].tv_nsec = long(milliseconds) * 1000000L;
    const Entry there = entry(name);
    QString reason;
    if (there != Entry::File)
        reason = there == Entry::None ? QStringLiteral("'%1' is not there").arg(filePath(name)) : refusal(name);
    else if (::utimensat(m_fd, encoded(name).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        reason = QStringLiteral("the time of '%1' cannot be set: %2").arg(filePath(name), systemError(errno));
    if (error)
        *error = reason;
    return reason.isEmpty();
}

} // namespace qz
