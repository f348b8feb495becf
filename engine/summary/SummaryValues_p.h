#pragma once

// Private to the summary: the literal item keys it reads that neither the shared constants nor the
// drawers' key lists (borderkeys, xlinekeys) name, and the text form of values printed through "%@".

#include <QString>
#include <QVariant>

namespace summarykeys {

inline const QString knockOutWhite = QStringLiteral("knockOutWhite");
inline const QString textPadding = QStringLiteral("textPadding");
inline const QString vertical = QStringLiteral("vertical");
inline const QString textArcAngle0 = QStringLiteral("textArcAngle0_iOS");
inline const QString textArcSizeToFit = QStringLiteral("textArcSizeToFit_iOS");
// The image library's IPTC key texts, as metadata items store them.
inline const QString kCGImagePropertyIPTCObjectName = QStringLiteral("ObjectName");
inline const QString kCGImagePropertyIPTCHeadline = QStringLiteral("Headline");

} // namespace summarykeys

namespace qz::summary {

// What "%@" prints for an absent value.
inline const QString kMissingObject = QStringLiteral("(null)");

// The text of a value printed through "%@": texts as they are, numbers in their shortest form,
// booleans as 1 or 0, dates as "2024-03-05 14:07:09 +0000" (UTC), data by its length, lists and
// dictionaries by their element count; an absent value as "(null)".
QString describeObject(const QVariant &value);

} // namespace qz::summary
