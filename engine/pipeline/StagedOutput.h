#pragma once

// An output written ahead of its turn. A batch run's worker writes the encoded bytes of an image
// into a hidden file of the output folder and flushes it to the disk; when the image's turn comes
// the main thread only moves that file into place, so the order in which outputs appear stays
// the run's order while the writing and flushing happen on the workers. A staged file that is not
// placed (the run stopped, the user kept the existing file, the move failed) is removed when the
// object goes.
//
//     StagedOutput staged;
//     if (!staged.stage(outputFolder, bytes, &error))     // on a worker
//         ...                                             // the bytes are written at the turn instead
//     if (!staged.place(path, &error))                    // on the main thread, at the turn
//         ...

#include <QByteArray>
#include <QString>

namespace qz {

class StagedOutput
{
public:
    StagedOutput() = default;
    ~StagedOutput();
    StagedOutput(const StagedOutput &) = delete;
    StagedOutput &operator=(const StagedOutput &) = delete;

    // Writes the bytes into a new hidden file of the folder and flushes it to the disk. False,
    // with nothing left behind and the reason in `error`, when that fails.
    [[nodiscard]] bool stage(const QString &folder, const QByteArray &bytes, QString *error = nullptr);
    bool isStaged() const { return !m_path.isEmpty(); }
    // Moves the staged file to `path` in one step, replacing a file there and keeping that file's
    // permissions (a new file gets the usual ones). False, with the reason, when there is no staged
    // file or it cannot be moved there (another file system); the staged file then stays for the
    // destructor.
    [[nodiscard]] bool place(const QString &path, QString *error = nullptr);
    // Removes the staged file now.
    void discard();

private:
    QString m_path;
};

} // namespace qz
