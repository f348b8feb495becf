#pragma once

// RTF for styled text: the writer produces what documents store under "string_RTF"; the reader takes
// RTF from this writer, from macOS text editors and from word processors (LibreOffice, Word).
//
// Carried both ways: font (table name and size), bold, italic, underline, text colour (the 8-bit
// colour table plus the exact expanded colour table with alpha), paragraph alignment, stroke
// (\strokewidth in twentieths of a point, \strokec) and shadow (\shad, \shadx, \shady, \shadr in
// twips, \shadc). Everything else (page setup, style sheets, pictures, fields' instructions, lists'
// tables) is skipped.

#include "platform/text/AttributedString.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qz::rtf {

// The RTF source of the text, without document attributes (no page size, margins or view settings).
// Plain ASCII: other characters are written as \'hh (Latin-1 range) or \uN escapes.
QByteArray write(const AttributedString &text);

// Reads RTF. Answers no value, with a message in *error, when the data is not RTF (it must start with
// "{\rtf") or nests groups deeper than the reader follows.
[[nodiscard]] std::optional<AttributedString> read(const QByteArray &data, QString *error = nullptr);

} // namespace qz::rtf
