#pragma once

// A text file read as styled text: the one reader behind the light table's text drops and the
// quick text menu's library of text files. The kind is chosen by the lower-cased extension:
//
//   ".txt"           plain text: a byte-order mark names the encoding; without one the text is
//                    UTF-8 when it is valid UTF-8, else it is read in the locale's encoding
//   ".rtf"           our RTF reader (platform/text/Rtf.h)
//   ".htm", ".html"  HTML through QTextDocument; the charset the page declares is honoured, and no
//                    style sheet, picture or other resource it names is ever loaded
//   ".doc"           a Word document as plain text, converted by "antiword -m UTF-8.txt -w 0"
//                    (an argument list, never a shell line, under time, CPU, memory and output
//                    limits); a ".doc" that holds RTF is read as RTF
//
// Only a regular file is read (never a pipe, device or folder, such as an ".rtfd" package), and at
// most kStyledTextFileCap bytes of it. Whatever cannot be read (another extension, a damaged
// file, antiword missing or failing) gives no value, a reason in *error and one log line.
//
//   if (const std::optional<qz::AttributedString> text = qz::textfile::readStyledTextFile(path))
//       item.insert(kLTViewWmkPropertyText, QVariant::fromValue(*text));
//
// Main thread (a Word file is converted while a local event loop runs).

#include "platform/text/AttributedString.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qz::textfile {

inline constexpr qint64 kStyledTextFileCap = qint64(16) << 20;

enum class StyledTextKind { Unknown, PlainText, Rtf, Html, Word };

// The kind read for a path, by its lower-cased extension.
StyledTextKind kindForPath(const QString &path);

[[nodiscard]] std::optional<AttributedString> readStyledTextFile(const QString &path, QString *error = nullptr);

// Plain-text bytes as text: the byte-order mark's encoding, else UTF-8 when the bytes are valid
// UTF-8, else the locale's encoding. The mark itself is not part of the text.
QString decodePlainText(const QByteArray &data);

} // namespace qz::textfile
