/*
 * Walks from a base folder down to a target folder and keeps one descriptor, m_fd, on the folder
 * reached; the file operations then name their files relative to it. open() calls enterBase() once
 * and enter() for each name below, and each step replaces m_fd and lets noteProtection() look at
 * the new folder. A successful open() has to come before the file operations, since entry()
 * reports nothing there while m_fd is negative. Reading, removing and setting the time ask entry()
 * first, so that links and other things that are not plain files are turned down with a reason.
 */
#include "engine/pipeline/OutputFolder.h"

#include "engine/pipeline/OutputPathComponent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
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

// Whether other users may change what is in a folder while the run writes there: they may write
// in it (its owner, when that is neither this user nor root; its group, when that is not this
// user's; everyone) and no sticky bit keeps them to their own files.
bool othersMayChange(const struct stat &folder)
{
    const bool otherOwner = folder.st_uid != ::geteuid() && folder.st_uid != 0;
    const bool othersWrite =
        (folder.st_mode & S_IWOTH) != 0 || ((folder.st_mode & S_IWGRP) != 0 && folder.st_gid != ::getegid());
    // The sticky bit outweighs both findings: a folder of root with mode 0777 counts as changeable
    // by others, the same folder with mode 1777 does not.
    return (otherOwner || othersWrite) && (folder.st_mode & S_ISVTX) == 0;
}

QString linkText(const QString &path)
{
    return QStringLiteral("'%1' is a link: nothing is written through a link").arg(path);
}

} // namespace

OutputFolder::~OutputFolder()
{
    close();
}

// The descriptor has one owner: the other object is left with -1, so its destructor closes
// nothing.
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

// Returns the object to its unopened state; the -1 makes a second call harmless.
void OutputFolder::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_unprotected.clear();
}

namespace {

// The root already ends in a slash: "/" and "a" give "/a", while "/out" and "a" give "/out/a".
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
    // A reused object lets go of its earlier folder first, so a failed open() leaves it closed
    // rather than on the old folder.
    close();
    // Cleaning resolves "." and ".." in the text, so the names entered one by one below hold
    // neither.
    const QString target = QDir::cleanPath(folder);
    QString start = base.isEmpty() ? target : QDir::cleanPath(base);
    if (target.isEmpty() || !QDir::isAbsolutePath(target)) {
        if (error)
            *error = QStringLiteral("'%1' is no absolute folder path").arg(folder);
        return false;
    }
    // With no walk from the base possible, the target becomes its own base and is opened as named,
    // links included.
    if (!OutputPathComponent::liesInside(target, start))
        start = target;
    if (!enterBase(start, mode, error))
        return false;
    // Base "/out" and target "/out/a/b" leave "/a/b", which splits into "a" and "b"; the empty
    // part before the first slash is skipped. When the base is the target the list is empty and
    // the base's descriptor is kept.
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
    // Set only after the last step, so path() stays empty when the walk fails.
    m_path = target;
    return true;
}

bool OutputFolder::enterBase(const QString &base, Mode mode, QString *error)
{
    // The base as the user named it, with the folders above it.
    if (mode == Mode::Create && !QFileInfo(base).isDir())
        static_cast<void>(QDir().mkpath(base));   // the open below says why when it failed
    // O_PATH gives a handle for the *at() calls without asking for read permission on the folder.
    // O_NOFOLLOW is left out because the base may be a link.
    m_fd = ::open(encoded(base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("the folder '%1' cannot be opened: %2").arg(base, systemError(errno));
        return false;
    }
    noteProtection(base);
    return true;
}

// Steps from the folder in m_fd to its child `name`; `path` serves the messages and
// noteProtection(). On failure m_fd still holds the parent, which open() then closes.
bool OutputFolder::enter(const QString &name, const QString &path, Mode mode, QString *error)
{
    const QByteArray native = encoded(name);
    int made = 0;
    // A failed mkdirat() does not end the step: the open below decides, and the code is kept only
    // to give the message its cause. EEXIST is the normal case of a folder already made.
    if (mode == Mode::Create && ::mkdirat(m_fd, native.constData(), 0777) != 0 && errno != EEXIST)
        made = errno;
    // O_NOFOLLOW covers only the last component of a path, which is why each folder is entered by
    // a single name relative to its parent.
    const int next = ::openat(m_fd, native.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved at once, because the fstatat() below may overwrite errno.
    const int opened = errno;
    struct stat st {};
    // After a failed open the name itself is examined, unfollowed, so that the message can tell a
    // link from a file in the way.
    const bool there = next >= 0 ? ::fstat(next, &st) == 0
                                 : ::fstatat(m_fd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (next < 0 || !there || !S_ISDIR(st.st_mode)) {
        if (next >= 0)
            ::close(next);
        QString reason;
        if (there && S_ISLNK(st.st_mode))
            reason = QStringLiteral("the folder ") + linkText(path);
        else if (there && !S_ISDIR(st.st_mode))
            reason = QStringLiteral("the folder '%1' cannot be made: a file of that name is in the way").arg(path);
        else
            reason = QStringLiteral("the folder '%1' cannot be %2: %3")
                         .arg(path, made != 0 ? QStringLiteral("made") : QStringLiteral("opened"),
                              systemError(made != 0 ? made : opened));
        if (error)
            *error = reason;
        return false;
    }
    ::close(m_fd);
    m_fd = next;
    noteProtection(path);
    return true;
}

// Examines the folder in m_fd, so it must run after the descriptor has moved on to `path`. The
// first finding stays: later folders are not tested once m_unprotected is set.
void OutputFolder::noteProtection(const QString &path)
{
    struct stat st {};
    if (m_unprotected.isEmpty() && ::fstat(m_fd, &st) == 0 && othersMayChange(st))
        m_unprotected = path;
}

OutputFolder::Entry OutputFolder::entry(const QString &name) const
{
    struct stat st {};
    // Any failure of fstatat(), not just a missing name, comes out as None.
    if (m_fd < 0 || ::fstatat(m_fd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Entry::None;
    if (S_ISREG(st.st_mode))
        return Entry::File;
    return S_ISLNK(st.st_mode) ? Entry::Link : Entry::Other;
}

QString OutputFolder::refusal(const QString &name) const
{
    switch (entry(name)) {
    case Entry::Link:
        return linkText(filePath(name));
    case Entry::Other:
        return QStringLiteral("'%1' is not a file").arg(filePath(name));
    default:
        return QString();
    }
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
    // The name may have changed since entry() looked. O_NOFOLLOW makes a link fail with ELOOP, and
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer.
    const int fd = ::openat(m_fd, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ELOOP ? linkText(filePath(name))
                                   : QStringLiteral("'%1' cannot be read: %2").arg(filePath(name), systemError(errno)));
    struct stat st {};
    // Tests the opened descriptor, not the name, so the answer holds for the very file that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("'%1' is not a file").arg(filePath(name)));
    }
    QByteArray bytes;
    // The size is only a hint for the buffer; the loop reads until read() returns 0, so a file
    // that grows or shrinks meanwhile is still taken to its end.
    bytes.reserve(qsizetype(st.st_size));
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            return fail(QStringLiteral("'%1' cannot be read: %2").arg(filePath(name), systemError(code)));
        }
        if (got == 0)
            break;
        bytes.append(block, qsizetype(got));
    }
    ::close(fd);
    return bytes;
}

bool OutputFolder::removeFile(const QString &name, QString *error) const
{
    const Entry there = entry(name);
    QString reason;
    // An empty reason means success below, and refusal() is empty for a missing name, so that case
    // needs its own text.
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
    // Division rounds towards zero, but tv_nsec may not be negative. For -1500 ms the parts are -1
    // and -500, which become -2 s and 500 ms, again -1.5 s.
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
