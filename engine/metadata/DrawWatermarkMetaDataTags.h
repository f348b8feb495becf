#pragma once

// The text-tag vocabulary and the one substitution step every metadata family uses (the engine's
// metadata module, DrawWatermarkMetaData, keeps one header per topic; this is the text tags').
//
// A text tag names one key in angle brackets. The plain form "<FNumber>" becomes the value; the
// labelled form "<Label+FNumber>" becomes the key's display name, a colon, a space and the value.
// Matching ignores letter case over the whole tag and trims nothing inside it. The metadata families
// (IPTC, TIFF, GPS, EXIF, EXIF auxiliary) also know each form with a comma behind it: an empty value
// takes that comma away together with the tag. Text in angle brackets that names no key stays.
//
//   qz::AttributedString text(QStringLiteral("f/<FNumber>"), redBold);
//   DrawWatermarkMetaData::doKeySubstitution(qz::kCGImagePropertyExifFNumber, QStringLiteral("2.8"), &text);
//   // text is "f/2.8", and "2.8" is red bold like the tag it replaced
//
// The families are ordered lists, built on first use and kept unchanged for the life of the
// process (function-local statics, so any thread may ask first). The substitution keeps no state.

#include "platform/text/AttributedString.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qz {

namespace DrawWatermarkMetaData {

// The families, in substitution order. The contact-card and clock list and the file list hold
// whole tags; the others hold bare keys (key texts of the image properties records, or texts of our
// own such as "Original Year" and "Latitude Deg MM ss").
const QStringList &keysAddressBookGlobal();
const QStringList &keysFile();
const QStringList &keysIPTC();
const QStringList &keysTiff();
const QStringList &keysGPS();
const QStringList &keyEXIF();
const QStringList &keyEXIFaux();

// Second names of keys: after a key's tags, the tags of its alias get the same value. The IPTC table
// is looked up with the key text exactly as written; the TIFF, EXIF and EXIF auxiliary tables with
// the key text in lower case.
const QHash<QString, QString> &aliasesIPTC();
const QHash<QString, QString> &aliasesTiff();
const QHash<QString, QString> &aliasesEXIF();
const QHash<QString, QString> &aliasesEXIFaux();

// The printf format ("%01d" .. "%06d") that pads a counter to the width of the largest number that
// will be printed: "%01d" below 10, "%02d" below 100, ..., "%06d" from 100000 on.
QString counterFormat(quint64 largest);
// A number zero-padded to the width counterFormat gives for the largest number; numbers longer
// than that width keep all their digits.
QString formatCounter(qint64 number, quint64 largest);

// The most replacements of one tag form in one call. A value that holds its own tag (an IPTC title
// "<ObjectName>") would otherwise be found again after every replacement.
inline constexpr int maxReplacementsPerForm = 101;

// Replaces every tag of the key (plain and labelled, with and without a comma behind) by the value,
// in place, the last occurrence first. A key in double quotes makes its tags without the quotes; the
// label is always made from the key as given. The value must be a text (trimmed of white space and
// line ends; nothing left counts as empty): a missing value, a missing string or a value of another
// kind is logged and changes nothing. Answers true when at least one tag was replaced.
bool doKeySubstitution(const QString &key, const QVariant &value, qz::AttributedString *attributeStr);

// The step the contact-card, clock and file families share: replaces the last occurrence of the tag
// (any letter case) by the value until the tag no longer occurs, at most maxReplacementsPerForm
// times. Answers how many occurrences were replaced.
int replaceTagOccurrences(const QString &tag, const QString &value, qz::AttributedString *attributeStr);

// Puts the text in place of a range; the new text takes the attributes of the range's first
// character, so a styled tag gives a styled value.
void replaceRange(qz::AttributedString *attributeStr, qsizetype start, qsizetype length, const QString &text);

} // namespace DrawWatermarkMetaData

} // namespace qz
