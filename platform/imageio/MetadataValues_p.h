#pragma once

// Conversions between the metadata library's values and the value shapes of properties
// dictionaries, shared by the reading and the writing side of the key table.

#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/MetadataKeyTable_p.h"

#include <QVariant>

#include <optional>

namespace qz::imageio {

// The text of IPTC or EXIF bytes: UTF-8 when they are valid UTF-8, else Latin-1.
QString decodeLegacyText(const std::string &bytes);

// The value of one table entry in a set: EXIF first, then IIM, then XMP. No value when the set
// holds none of them (or holds a value that does not fit the shape).
[[nodiscard]] std::optional<QVariant> readEntry(const MetadataSet &set, const KeyMapping &entry);

// A double as a fraction n/d close to it ("1/250" for 0.004, "14/5" for 2.8).
std::pair<qint64, qint64> approximateFraction(double value, qint64 maxDenominator = 1000000);

// Numbers, texts and lists compared the way a dictionary entry is compared with what a file
// holds: numbers by value, a one-element list equal to its element.
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace qz::imageio
