#pragma once

// The one table that maps the entries of image properties dictionaries ("{Exif}" "ExposureTime",
// "{IPTC}" "Keywords", top-level "Orientation", ...) to the EXIF, IPTC IIM and XMP keys of the
// metadata library, and says in which shape each value travels. Reading and writing both walk it.
// Private to the image I/O layer.

#include <QString>
#include <QStringList>

#include <vector>

namespace qz::imageio {

enum class ValueShape {
    Text,        // ASCII or UTF-8 text
    Int,         // one integer (also a one-byte "undefined" value such as FileSource)
    Real,        // one rational, as a double
    IntList,     // integers (SHORT or BYTE lists, undefined byte lists)
    RealList,    // rationals, as doubles
    TextList,    // repeated IIM datasets, XMP bags and sequences
    Version,     // four ASCII digits "0231" <-> [2, 3, 1]
    Comment,     // EXIF comment with its character-set prefix <-> text
    GpsCoord,    // degrees, minutes, seconds <-> positive degrees
    GpsTime,     // hours, minutes, seconds <-> "HH:MM:SS" (fraction when not whole)
    MakerNote,   // undefined bytes <-> text, only when the bytes are text
    IptcDate,    // IIM date <-> "YYYY-MM-DD"
    IptcTime,    // IIM time <-> "HH:MM:SS+HH:MM"
    ContactInfo, // XMP creator contact structure <-> dictionary of its fields
};

enum KeyFlag : unsigned {
    ReadOnly = 0x1,    // describes the file's structure; never written from a dictionary
    WriteOnly = 0x2,   // accepted when writing, never produced when reading (an alias)
    XmpMirror = 0x4,   // the XMP key is updated only when the carried XMP already holds it
};

struct KeyMapping {
    QString record;     // "{Exif}", "{IPTC}", ... or empty for a top-level entry
    QString key;        // the dictionary key
    ValueShape shape;
    const char *exif;   // "Exif.Photo.ExposureTime" or nullptr
    const char *iptc;   // "Iptc.Application2.Keywords" or nullptr
    const char *xmp;    // "Xmp.dc.subject" or nullptr
    unsigned flags;
};

// The table in writing order: where two entries write the same tag, the later one wins.
const std::vector<KeyMapping> &keyTable();

// The records the table fills.
const QStringList &mappedRecords();

} // namespace qz::imageio
