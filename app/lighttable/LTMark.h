#pragma once

// What the canvas turns into a new item: a file (a text document becomes a text item, anything
// else a graphic item), a plain text (a text item with a font fitted to the canvas) or a styled
// text (a text item keeping its own fonts and colours).

#include "platform/text/AttributedString.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <variant>

namespace qz::lighttable {

using LTMark = std::variant<QUrl, QString, qz::AttributedString>;
using LTMarks = QList<LTMark>;

} // namespace qz::lighttable
