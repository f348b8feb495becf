/*
 * Splits a path into an opened folder and a bare name, then works on that name within the folder.
 * Whole files go through StagedOutput, while appending writes straight into the existing file, so
 * an append that fails midway keeps the bytes already added.
 */
#include "platform/core/FileWriting.h"

#include "platform/core/OutputFolder.h"
#include "platform/core/StagedOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::files {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The folder of the file, entered as a run enters the folder the user chose, and the file's name
// in it. False, with the reason, when the path names no file or the folder cannot be entered.
bool enter(const QString &path, OutputFolder *folder, QString *name, QString *reason)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const QString fileName = QFileInfo(absolute).fileName();
    // A relative path is taken from the current folder: "notes/a.txt" in /home gives the folder
    // /home/notes and the name a.txt. A path such as "/tmp/" ends in no name and is refused.
    if (absolute.isEmpty() || fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
        if (reason)
            *reason = QStringLiteral("'%1' names no file").arg(path);
        return false;
    }
    *name = fileName;
    return folder->open(QFileInfo(absolute).path(), reason);
}

bool write(const QString &path, const QByteArray &bytes, std::optional<mode_t> permissions, QString *reason)
{
    OutputFolder folder;
    QString name;
    if (!enter(path, &folder, &name, reason))
        return false;
    return permissions ? StagedOutput::writeWithPermissions(folder, name, bytes, *permissions, nullptr, reason)
                       : StagedOutput::write(folder, name, bytes, nullptr, reason);
}

} // namespace

bool writeFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    return write(path, bytes, std::nullopt, reason);
}

bool writeFile(const QString &path, const QByteArray &bytes, mode_t permissions, QString *reason)
{
    // The mode arrives as a filled optional, so even 0 counts as given.
    return write(path, bytes, permissions, reason);
}

bool appendToFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    OutputFolder folder;
    QString name;
    if (!enter(path, &folder, &name, reason))
        return false;
    // Never through a link, never waiting on a pipe: what is opened is checked to be a plain file.
    const int fd = ::openat(folder.fd(), QFile::encodeName(name).constData(),
                            O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because refusal() makes system calls that may change errno. Its text is
        // preferred as it says what stands there: a link alone would give ELOOP, a pipe without a
        // reader ENXIO.
        const int code = errno;
        const QString refused = folder.refusal(name);
        return fail(refused.isEmpty() ? systemError(code) : refused);
    }
    struct stat st {};
    // Asks the open descriptor, not the name, so a change at the name after openat() cannot alter
    // the answer.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = errno;
        ::close(fd);
        const QString refused = folder.refusal(name);
        return fail(refused.isEmpty() ? systemError(code) : refused);
    }
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    int code = 0;
    while (left > 0 && code == 0) {
        // One call may take only part: of 10000 bytes it may write 4096, and the next round goes
        // on with the other 5904. An interrupted call changes nothing and is repeated.
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno != EINTR)
            code = errno;
        else if (done > 0) {
            data += done;
            left -= done;
        }
    }
    // Closing can report a write error that came late. An earlier error is kept, and EINTR does
    // not count as a failed write.
    if (::close(fd) != 0 && code == 0 && errno != EINTR)
        code = errno;
    return code == 0 || fail(systemError(code));
}

} // namespace qz::files
