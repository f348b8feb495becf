#pragma once

// One cap both ways: nothing goes up that could not come down again. Every client judges an
// upload by the size its download will have (the file's bytes for Dropbox and Box; for the
// notarisation service the document as the text of a JSON string) against the one reply cap, and
// refuses it before anything is sent with one text:
//
//   if (const std::optional<QString> refusal = uploadCapRefusal(fileName, escapedJsonSize(text)))
//       return refuse(*refusal);

#include <QString>
#include <QStringView>

#include <optional>

namespace qz::online {

// The largest download any client takes, and so the largest upload: the reply cap (at most the
// cap of a document read whole).
qint64 uploadCap();

// The bytes the text takes as a JSON string in the widest form a server writes by default: in
// quotes, with JSON's escapes ("\"", "\\", "\n", "\t", "\u0001", ...), "\/" for every slash and
// "\uXXXX" for every UTF-16 unit past ASCII.
qint64 escapedJsonSize(QStringView text);

// The refusal of an upload whose download would take downloadSize bytes; none when it fits.
std::optional<QString> uploadCapRefusal(const QString &fileName, qint64 downloadSize);

} // namespace qz::online
