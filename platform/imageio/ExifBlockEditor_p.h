#pragma once

// Edits a TIFF-structured EXIF block (what a JPEG's APP1 segment or a HEIF file's Exif item holds)
// in place, as a careful metadata writer does: every byte the edit does not need to touch stays
// where it was, so a camera's maker note, whose internal offsets count from the block's start,
// stays readable. Changed values that fit are written over the old ones; what grows, and image
// file directories that gain entries, are appended at the end. The thumbnail directory (IFD1) and
// its image are removed. Bytes that no longer belong to anything (old values, the thumbnail) are
// zeroed, and cut off where they end the block. Private to platform/imageio; no library types.

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace qz::imageio {

enum class ExifDirectory { Ifd0, Exif, Gps, Interop };

// A value as a directory entry stores it: TIFF type, count, and the bytes in the block's order.
struct TiffValue {
    quint16 type = 0;
    quint32 count = 0;
    QByteArray bytes;

    bool operator==(const TiffValue &o) const { return type == o.type && count == o.count && bytes == o.bytes; }
};

struct ExifBlockEdit {
    // Per directory: tag to its new value, or no value to remove it. The pointer tags (EXIF, GPS
    // and interoperability directories) are the editor's own and are ignored here; a directory
    // left without entries is removed with its pointer, one that is missing is created.
    std::map<ExifDirectory, std::map<quint16, std::optional<TiffValue>>> tags;
    // Tags of IFD0 removed wherever they are (the image structure of the old file).
    std::function<bool(quint16)> dropFromIfd0;
};

// True for "II*\0" and "MM\0*".
bool isTiffHeader(const QByteArray &block);
// True for little-endian ("II") blocks.
bool isLittleEndianTiff(const QByteArray &block);

// The edited block, or an empty array with a message when the block's structure cannot be
// followed (the caller then writes the metadata another way).
QByteArray editExifBlock(const QByteArray &block, const ExifBlockEdit &edit, QString &error);

// Byte size of one value of a TIFF type; 0 for unknown types.
int tiffTypeSize(quint16 type);

} // namespace qz::imageio
