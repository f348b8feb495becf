#pragma once

// Private to the summary: the one item key it reads that neither the shared constants nor the
// drawers' key lists name, and the text form of values printed through "%@".

#include <QString>
#include <QVariant>

namespace qz {

namespace summarykeys {

inline const QString textPadding = QStringLiteral("textPadding");

} // namespace summarykeys

namespace summary {

// What "%@" prints for an absent value.
inline const QString kMissingObject = QStringLiteral("(null)");

// The text of a value printed through "%@": texts as they are, numbers in their shortest form,
// booleans as 1 or 0, dates as "2024-03-05 14:07:09 +0000" (UTC), data by its length, lists and
// dictionaries by their element count; an absent value as "(null)".
QString describeObject(const QVariant &value);

} // namespace summary

} // namespace qz
