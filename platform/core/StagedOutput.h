#pragma once

// A file written before it is put in place: a run's output, or any file the program writes
// (platform/core/FileWriting.h). The bytes go into a file of the destination's file
// system that no other program sees: an unnamed file (O_TMPFILE) that vanishes with the process
// when it is not placed, or, where the file system has no unnamed files, a hidden one named
// ".qz-staged-<16 hex digits>.part", locked while this process holds it, which a later run into
// that folder removes (removeLeftovers). Placing works on the open file, never on a name another
// program could change: the unnamed file is linked into place, and a named one is checked to be
// the very file written before and after it is renamed into place.
//
//     StagedOutput staged;
//     if (!staged.stage(folder, bytes, &error))   // a worker writing ahead, or the turn itself
//         ...                                     // staged.failure() says why (NoRoom: disk full)
//     if (!staged.place(folder, name, &error))    // on the main thread, at the output's turn
//         ...                                     // LinkRefused: write it in place instead
//
// The folder is an OutputFolder, entered without following links below the output folder; a
// link (or another thing that is not a plain file) where the file goes is never written through
// nor replaced: the file is refused there (NotAFile). A file that is not placed is removed when
// the object goes (or discard()).

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace qz {

class OutputFolder;

class StagedOutput
{
public:
    // Why the last stage() or place() failed.
    enum class Failure {
        None,
        NoRoom,        // the disk (or the user's quota) is full
        LinkRefused,   // the file system does not let the file be linked there (another file
                       // system, no hard links): a file written in that folder can still be placed
        Changed,       // the file's name was taken over by another program: nothing was placed
        NotAFile,      // a link or another thing that is not a plain file is where the file goes
        Other,
    };

    StagedOutput() = default;
    ~StagedOutput();
    StagedOutput(const StagedOutput &) = delete;
    StagedOutput &operator=(const StagedOutput &) = delete;

    // Writes the bytes into a new file of the folder and flushes them to the disk: unnamed where
    // the file system allows, else hidden and named. False, with nothing left behind and the
    // system's reason in `error`, when that fails.
    [[nodiscard]] bool stage(const OutputFolder &folder, const QByteArray &bytes, QString *error = nullptr);
    // The same, always into a hidden named file: for a file system that refuses links.
    [[nodiscard]] bool stageNamed(const OutputFolder &folder, const QByteArray &bytes, QString *error = nullptr);
    bool isStaged() const { return m_fd >= 0; }
    // Puts the file at `name` of the folder (in the same file system), replacing a plain file
    // there and keeping that file's permissions (a new file gets the usual ones). False, with the
    // reason, when there is no staged file or it cannot be placed; the staged file then stays
    // until discard().
    [[nodiscard]] bool place(const OutputFolder &folder, const QString &name, QString *error = nullptr);
    // The permissions the file gets when it is placed, those of a file it replaces that was moved
    // away before (a backup); a file still there when it is placed hands on its own.
    void keepPermissions(mode_t permissions) { m_permissions = permissions; }
    // The permissions the file has from the start (a private file: 0600) and keeps when it is
    // placed, whatever a file it replaces had. Set before stage().
    void setPermissions(mode_t permissions);
    // Removes the staged file now.
    void discard();
    Failure failure() const { return m_failure; }

    // Writes the bytes at `name` of the folder the way an output is written at its turn: staged in
    // the folder and placed, named where the file system refuses to link an unnamed file.
    [[nodiscard]] static bool write(const OutputFolder &folder, const QString &name, const QByteArray &bytes,
                                    Failure *failure = nullptr, QString *error = nullptr);
    // The same with the permissions of a replaced file moved away before (keepPermissions()).
    [[nodiscard]] static bool write(const OutputFolder &folder, const QString &name, const QByteArray &bytes,
                                    std::optional<mode_t> permissions, Failure *failure, QString *error);
    // The same with the file's permissions set whatever a file it replaces had (setPermissions()).
    [[nodiscard]] static bool writeWithPermissions(const OutputFolder &folder, const QString &name,
                                                   const QByteArray &bytes, mode_t permissions, Failure *failure,
                                                   QString *error);

    // Removes the hidden files of an interrupted run from the folder: only regular files of this
    // user under the staged pattern that no running program holds. Answers how many went.
    static int removeLeftovers(const OutputFolder &folder);
    static int removeLeftovers(const QString &folder);

    // For tests, the answers of file systems the test machine may not have: files written under
    // hidden names (no unnamed files), links into place refused with an error number, and the
    // room left on the disk in bytes, shared by every file this process writes (negative: no
    // limit). Set on the main thread between runs.
    struct TestFileSystem {
        bool namedFilesOnly = false;
        int linkError = 0;
        qint64 room = -1;
    };
    static void setTestFileSystem(const TestFileSystem &fileSystem);

private:
    bool writeWhole(const OutputFolder &folder, const QString &name, const QByteArray &bytes, Failure *failure,
                    QString *error);
    bool open(const OutputFolder &folder, bool named, QString *error);
    bool writeBytes(const QByteArray &bytes, QString *error);
    bool fail(Failure failure, int code, const QString &what, QString *error);
    bool isOurs(int dirFd, const QByteArray &name) const;
    bool linkInto(int dirFd, const QByteArray &name, int *code) const;
    bool replace(int dirFd, const QByteArray &name, QString *error);
    void keepPermissionsOf(int dirFd, const QByteArray &name);

    int m_fd = -1;
    int m_dirFd = -1;        // the folder of a named file
    QByteArray m_name;       // a named file's name; empty for an unnamed one
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_reserved = 0;   // bytes taken from the test file system's room
    Failure m_failure = Failure::None;
    std::optional<mode_t> m_permissions;
    mode_t m_creationMode = 0666;   // the process's umask applies
    bool m_fixedPermissions = false;
};

} // namespace qz
