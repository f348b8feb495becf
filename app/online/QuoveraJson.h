#pragma once

// Readings of JSON values of the notarisation service's replies.

#include <QJsonValue>
#include <QString>

#include <optional>

namespace qz::online {

// A reply's "status": a JSON number (its whole part), or a text made only of decimal digits
// (an optional sign allowed); anything else gives none.
std::optional<qint64> replyStatus(const QJsonValue &value);

// The integer value of an entry's number or text, read as the classic number and text readers do:
// a number's whole part; a text's leading integer after blanks (0 when it has none); true 1.
// Anything else (missing, null, arrays, objects) gives 0.
qint64 integerValue(const QJsonValue &value);

// True for a number or a text (the kinds a count or a rating may arrive as).
bool isNumberOrText(const QJsonValue &value);

// The text of a value that is a text; a null string for anything else.
QString textValue(const QJsonValue &value);

// The whole of a reply body as JSON text for a log line: compact form.
QString jsonText(const QJsonValue &value);

} // namespace qz::online
