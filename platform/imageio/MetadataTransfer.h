#pragma once

// Carries the metadata of one encoded image over to another encoded image of the same photograph
// without decoding or re-encoding its pixels: EXIF, IPTC IIM, XMP and the ICC profile. Used where a
// tool rewrites a file's pixels and drops what the file said about them.
//
//     QByteArray rewritten = ...;              // the new encoding, without metadata
//     QString error;
//     if (!qz::copyImageMetadata(original, rewritten, &error)) ...
//
// Never throws; thread-safe.

#include <QByteArray>
#include <QString>

namespace qz {

// Replaces the EXIF, IPTC and XMP of target with those of source and, when source embeds an ICC
// profile, gives target that profile. Target must be a format the metadata library writes (JPEG,
// PNG, TIFF, WebP, JPEG 2000). False with a message when either cannot be handled; target is then
// unchanged.
[[nodiscard]] bool copyImageMetadata(const QByteArray &source, QByteArray &target, QString *error = nullptr);

} // namespace qz
