#pragma once

// Styled text and colours in the old non-keyed archive format, as older documents hold them under an
// item's "string" key and its plain colour keys.
//
// Read: an attributed string (runs of attribute dictionaries over a string) with its font (name and
// size), text colour, underline, stroke width and colour, and the alignment of its paragraph style;
// colours of the calibrated and device RGB, white and CMYK kinds and named colours. Unknown
// attributes are passed over.
//
// Written: the same classes in the layout macOS writes them (string, dictionary, font, colour,
// number), so that other copies of the application read them. Attributes that have no class of that
// kind here (bold and italic traits, paragraph alignment, shadow, a font without a name) travel
// under keys of our own ("QZ..."), which other readers pass over.

#include "platform/text/AttributedString.h"
#include "platform/text/RgbaColor.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qz::typedstream {

QByteArray archiveAttributedString(const AttributedString &text);
// No value, with a message in *error, for data that is truncated, malformed or holds no attributed
// string (a plain archived string reads as text without attributes).
[[nodiscard]] std::optional<AttributedString> unarchiveAttributedString(const QByteArray &data, QString *error = nullptr);

QByteArray archiveColor(const RgbaColor &color);
[[nodiscard]] std::optional<RgbaColor> unarchiveColor(const QByteArray &data, QString *error = nullptr);

} // namespace qz::typedstream
