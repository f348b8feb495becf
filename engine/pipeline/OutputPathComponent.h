#pragma once

// Every file and folder name of an output that is made from data (camera make, model and lens,
// watermark names, date texts, rename patterns with metadata and IPTC values) passes through here
// before it becomes part of a path, so that no value can leave the output folder, hide a file or
// make a name the file system refuses.
//
// A component is made safe by: "/" becomes a blank, control characters (NUL included) are dropped,
// blanks and line breaks at both ends are trimmed, a folder name loses its leading dots (no folder
// made from data is hidden), "", "." and ".." are refused (the fallback is used instead), and the
// result is cut to 255 bytes of UTF-8 on a character boundary (a file name keeps its extension).

#include <QString>
#include <QStringList>

namespace qz {

class OutputPathComponent
{
public:
    OutputPathComponent() = delete;

    // The longest name most Linux file systems store, in bytes.
    static constexpr int kMaxNameBytes = 255;

    // The display cleaning of values used as names: trimmed of blanks and line breaks at both
    // ends, then every ":" and "/" replaced by a blank. Not safe by itself.
    static QString cleaned(const QString &text);

    // One safe folder name from the text; the fallback (made safe the same way, "_" when it
    // is unusable too) where the text gives none.
    static QString component(const QString &text, const QString &fallback);
    // The same for a file name: when it must be cut, the extension after its last "." is kept.
    static QString fileName(const QString &text, const QString &fallback);

    // A relative folder path from a text whose "/" separate folders (a date text "12/05/2016"
    // makes nested folders): each part made safe, empty parts and "." left out, ".." refused. An
    // empty list where nothing is left.
    static QStringList folderComponents(const QString &text);

    // True when the path, cleaned, is the folder or lies below it (whole components compared).
    static bool liesInside(const QString &path, const QString &folder);
};

} // namespace qz
