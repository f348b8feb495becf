#pragma once

// A folder a run (or any writer of a file: platform/core/FileWriting.h) writes into, held open
// while its files are put in place. The folder the user chose (the base) is opened from the root
// down, one folder at a time: a link on the way is the user's own choice and is followed, unless
// it belongs to another user (not root) and lies in a folder others may change, or in one
// everyone may write in with the sticky bit set and is not its owner's: there another user may have put it in place of the user's folder. Every folder
// below the base is entered one at a time too, and made where it is missing when asked; a link
// there is followed only when the user or root owns it and no other user may change the folder it
// lies in; any other link, or anything else that is not a folder, where a folder should be is
// refused with the reason. What is then done in the folder goes through its descriptor, so a name
// that another program changes meanwhile leads nowhere else.
//
//     OutputFolder folder;
//     if (!folder.open(base, base + "/Landscape", OutputFolder::Mode::Create, &error))
//         ...                                        // "the folder '...' is a link: ..."
//     if (!folder.refusal("a.jpg").isEmpty())
//         ...                                        // a link where the file goes: not written
//     StagedOutput::write(folder, "a.jpg", bytes);
//
// The folders passed on the way are checked for what other users may do in them
// (unprotectedFolder()).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

namespace qz {

class OutputFolder
{
public:
    enum class Mode {
        Enter,    // every folder must be there
        Create,   // missing folders are made (the base with the folders above it)
    };
    // What a name of the folder is, its link not followed.
    enum class Entry {
        None,    // nothing of that name
        File,    // a plain file
        Link,    // a symbolic link, whatever it names
        Other,   // a folder or another kind of thing
    };

    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(OutputFolder &&other) noexcept;
    OutputFolder &operator=(OutputFolder &&other) noexcept;
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;

    // Opens `folder`, which lies in `base` or is it: the base as named, every folder below it
    // without following a link. A folder outside `base` (or an empty base) is opened alone, as
    // named. False, with the reason in plain words, when a folder cannot be entered or made.
    [[nodiscard]] bool open(const QString &base, const QString &folder, Mode mode, QString *error = nullptr);
    // The folder alone, as named (its links judged as the base's are).
    [[nodiscard]] bool open(const QString &folder, QString *error = nullptr);

    bool isOpen() const { return m_fd >= 0; }
    // The descriptor of the folder (opened for paths only: for the *at() calls).
    int fd() const { return m_fd; }
    // The folder's path as it was asked for.
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    Entry entry(const QString &name) const;
    // Why nothing may be written at `name`: a link or another thing that is not a plain file is
    // there ("'<path>' is a link: nothing is written through a link", "'<path>' is a named pipe,
    // not a file"). Empty for a plain file or nothing.
    QString refusal(const QString &name) const;
    // Why the plain file `name` may be neither backed up nor replaced: it belongs to another user,
    // or the user cannot remove it from the folder (no write permission there, a read-only or
    // immutable folder). Empty when it may be.
    QString replaceRefusal(const QString &name) const;
    // The permission bits of the plain file `name`; none when no plain file is there.
    std::optional<mode_t> permissions(const QString &name) const;
    // The plain file `name` of the folder, read whole (files::readOpenFile); none, with the reason,
    // for a link or another thing that is not a plain file, or a file that changes while it is read.
    [[nodiscard]] std::optional<QByteArray> readFile(const QString &name, QString *error = nullptr) const;
    // Removes the plain file `name` (never what a link there names).
    [[nodiscard]] bool removeFile(const QString &name, QString *error = nullptr) const;
    // Sets the modification time of the plain file `name`, leaving its access time as it is.
    [[nodiscard]] bool setModificationTime(const QString &name, const QDateTime &time, QString *error = nullptr) const;

    // Why the user could not enter the folder, or, `writing`, make or write anything in it: the
    // right that is missing, in plain words. Empty when nothing is missing. (Opening a folder asks
    // for no right in it: it is looked at, not entered.)
    QString accessRefusal(bool writing) const;

    // The first folder on the way, from the base down, that other users may change while the run
    // writes in it: a folder of another user than root (its owner may rename anything in it,
    // whatever its mode), or one others may write in that has no sticky bit. Empty when there is
    // none.
    QString unprotectedFolder() const { return m_unprotected; }

private:
    void close();
    bool enterBase(const QString &base, Mode mode, QString *error);
    bool enter(const QString &name, const QString &path, Mode mode, QString *error);
    // Which links on the way are followed: the base is the user's choice, so only a link another
    // user may have put there is refused; below it a link is followed only when the user or root
    // owns it and no other user may change its folder.
    enum class LinkRule { TheUsersChoice, NoOtherUsers };
    // Enters the names one at a time from the folder held (`path`), following the links the rule
    // lets through and, with Mode::Create, making what is missing (never through a link).
    bool walk(QStringList names, QString path, Mode mode, LinkRule rule, QString *error);
    void noteProtection(const QString &path);

    int m_fd = -1;
    QString m_path;
    QString m_unprotected;
};

} // namespace qz
