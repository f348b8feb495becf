#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace qz::plist::detail {

// Reads a binary property list ("bplist00"). Every offset, count and reference is checked against
// the data, object graphs with cycles are refused, and damaged data answers no value with a message.
[[nodiscard]] std::optional<QVariant> readBinary(const QByteArray &data, QString *error);

} // namespace qz::plist::detail
