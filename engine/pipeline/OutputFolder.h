#pragma once

// A folder a run writes into, held open while its files are put in place. The folder the user
// chose (the base) is opened as named: a link there is the user's own choice. Every folder below
// it is entered one at a time without following a link, and made where it is missing when asked;
// a link, or anything else that is not a folder, where a folder should be is refused with the
// reason. What is then done in the folder goes through its descriptor, so a name that another
// program changes meanwhile leads nowhere else.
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

#include <optional>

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
    // The folder alone, as named.
    [[nodiscard]] bool open(const QString &folder, QString *error = nullptr);

    bool isOpen() const { return m_fd >= 0; }
    // The descriptor of the folder (opened for paths only: for the *at() calls).
    int fd() const { return m_fd; }
    // The folder's path as it was asked for.
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    Entry entry(const QString &name) const;
    // Why nothing may be written at `name`: a link or another thing that is not a plain file is
    // there. Empty for a plain file or nothing.
    QString refusal(const QString &name) const;
    // The plain file `name` of the folder, read whole; none, with the reason, for a link or another
    // thing that is not a plain file.
    [[nodiscard]] std::optional<QByteArray> readFile(const QString &name, QString *error = nullptr) const;
    // Removes the plain file `name` (never what a link there names).
    [[nodiscard]] bool removeFile(const QString &name, QString *error = nullptr) const;
    // Sets the modification time of the plain file `name`, leaving its access time as it is.
    [[nodiscard]] bool setModificationTime(const QString &name, const QDateTime &time, QString *error = nullptr) const;

    // The first folder on the way, from the base down, that other users may change while the run
    // writes in it: one they may write in that has no sticky bit (a folder of another user than
    // root counts, as its owner may write in it). Empty when there is none.
    QString unprotectedFolder() const { return m_unprotected; }

private:
    void close();
    bool enterBase(const QString &base, Mode mode, QString *error);
    bool enter(const QString &name, const QString &path, Mode mode, QString *error);
    void noteProtection(const QString &path);

    int m_fd = -1;
    QString m_path;
    QString m_unprotected;
};

} // namespace qz
