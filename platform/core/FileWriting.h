#pragma once

// Writing a file at a path, the way a run writes its outputs. Every file the program writes goes
// through here (the run itself through OutputFolder and StagedOutput, which these use).
//
// The folder is entered as a run enters the output folder the user chose: from the root down, a
// link on the way followed unless another user may have put it there (OutputFolder). At the name
// itself nothing is ever followed: a link (whoever owns it, whatever it names), a named pipe, a
// device, a socket or a folder standing there is refused with the reason and left as it is. A
// link is not replaced either: whoever put it there meant the file to go somewhere else, and the
// user, told so, chooses another name. The bytes go into a file of the same folder that no other
// program sees (or a hidden one made without following links), are flushed to the disk, and the
// file is put in place whole: a write that fails leaves an earlier file as it was and nothing
// beside it. The reason of a failure is the system's own ("No space left on device",
// "Permission denied") or names what stands at the name.
//
//     QString reason;
//     if (!files::writeFile(path, bytes, &reason))
//         ... tr("%1 cannot be written: %2").arg(path, reason) ...

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace qz::files {

// Writes the bytes as the whole file at `path`, replacing a plain file there, whose permissions
// the new one keeps (a new file gets the usual ones). False, with the reason in `reason`.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// The same with the file's permissions set (0600 for a private file) whatever a file it replaces
// had; the bytes are never readable with other permissions meanwhile.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes, mode_t permissions, QString *reason);

// Appends the bytes to the plain file at `path`, which must be there already: a missing file is
// an error ("No such file or directory"), and so is a link or anything else that is not a plain
// file at the name, which is neither opened nor waited on.
[[nodiscard]] bool appendToFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

} // namespace qz::files
