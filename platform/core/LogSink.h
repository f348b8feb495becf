#pragma once

#include <QString>

namespace qz {

// Log text as it may be shown on a terminal: control characters (C0, DEL and C1, carriage return
// included) written as "\xHH" or "\u00HH"; only line feeds and tabs stay, as messages of more than
// one line are written on purpose. Messages carry strings from documents, and an escape sequence
// in a font name must not retitle, clear or recolour the terminal that shows the log.
QString escapeControlCharacters(const QString &text);

// Installs the programs' log sink: Qt's message format, control characters escaped, one line per
// message on standard error.
void installLogSink();

} // namespace qz
