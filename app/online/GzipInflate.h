#pragma once

// Inflates a gzip body with zlib, refusing one whose inflated size would pass the cap (by default
// the bound of every reply).

#include "app/shell/BoundedReply.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qz::online {

// The inflated bytes, or none with *error set (damaged stream, or larger than the cap).
std::optional<QByteArray> gunzip(const QByteArray &compressed, qsizetype cap = shell::kReplyCap,
                                 QString *error = nullptr);

} // namespace qz::online
