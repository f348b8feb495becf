#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qz::files {

// Largest files read whole by the readers that take paths from documents and the command line.
inline constexpr qint64 kPictureFileCap = qint64(2) << 30; // a picture a run reads, or an output it reads back
inline constexpr qint64 kGraphicCap = qint64(64) << 20;   // a picture named by a document
inline constexpr qint64 kDocumentCap = qint64(256) << 20; // a property-list document
// All graphics one exported watermark embeds together: their Base64 text (4 bytes for 3) keeps
// the exported document well below kDocumentCap, so that it can be imported again.
inline constexpr qint64 kEmbeddedGraphicsCap = qint64(128) << 20;

// Reads a whole file that must be a regular file of at most `cap` bytes. A pipe, a device, a
// socket, a folder or a link to one of them is an error ("not a regular file"), found without
// blocking and checked on the descriptor that is read, so a file swapped for one after an earlier
// check is refused too; so is a file of the kernel's own file systems (/proc, /sys), whose stated
// size says nothing of what reading them gives. A file cut short, rewritten or grown while it is
// read is refused ("changed while it was read"): its size, identity and times are looked at again
// on the descriptor once it is read, so the bytes answered are never a mix of two versions or a
// part of one. (A single write of another program already under way when the reader looks first
// changes nothing it can see.) Answers no value with a message in `error` ("cannot read <path>:
// <reason>") on every failure.
[[nodiscard]] std::optional<QByteArray> readBoundedFile(const QString &path, qint64 cap, QString *error = nullptr);

// The same read with the reason alone in `reason` ("not a regular file", "larger than 10 bytes",
// the system's words), for a caller that names the file in words of its own.
[[nodiscard]] std::optional<QByteArray> readRegularFile(const QString &path, qint64 cap, QString *reason = nullptr);

// The same read, from its start, of a file already open on `fd` (for a caller that opens it its
// own way, as openat in a folder or without following a link), which stays open. Opened without
// O_NONBLOCK, a pipe at the name has already been waited on.
[[nodiscard]] std::optional<QByteArray> readOpenFile(int fd, qint64 cap, QString *reason = nullptr);

} // namespace qz::files
