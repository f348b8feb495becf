#pragma once

// Inflates a gzip body with zlib, refusing one whose inflated size would pass the cap.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qz::online {

inline constexpr qsizetype kInflatedBodyCap = 256 * 1024 * 1024;

// The inflated bytes, or none with *error set (damaged stream, or larger than the cap).
std::optional<QByteArray> gunzip(const QByteArray &compressed, qsizetype cap = kInflatedBodyCap,
                                 QString *error = nullptr);

} // namespace qz::online
