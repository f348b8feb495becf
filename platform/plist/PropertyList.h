#pragma once

// Property lists as QVariant trees. Reading accepts XML and binary property lists; writing produces
// deterministic XML (keys in sorted order, reals in their shortest round-trip form).
//
// Value types stay distinct through a round trip:
//   <true/>/<false/>  <-> bool            <integer> <-> qint64
//   <real>            <-> double          <date>    <-> QDateTime (UTC)
//   <data>            <-> QByteArray      <string>  <-> QString
//   <array>           <-> QVariantList    <dict>    <-> QVariantMap
// A keyed-archive UID reads as a QVariantMap {"CF$UID": n}.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace qz::plist {

enum class Format { Xml, Binary };

struct ReadOptions {
    Format *detectedFormat = nullptr;   // where to report the format that was read
};

// Parses XML or binary property-list data. Answers no value, with a message in *error, when the
// data is empty, truncated, malformed or not a property list.
[[nodiscard]] std::optional<QVariant> read(const QByteArray &data, QString *error = nullptr, Format *format = nullptr);
[[nodiscard]] std::optional<QVariant> readFile(const QString &path, QString *error = nullptr, Format *format = nullptr);

// XML property list of the value. Values without a property-list form (an invalid QVariant, say)
// are left out of their container.
QByteArray toXml(const QVariant &value);

// Binary property list of the value.
QByteArray toBinary(const QVariant &value);

// Writes the XML form atomically: the file is replaced only when the whole content was written.
[[nodiscard]] bool writeXmlFile(const QString &path, const QVariant &value, QString *error = nullptr);

} // namespace qz::plist
