#pragma once

// The SHA-1 digest of a block of bytes as 40 lower-case hexadecimal digits. The batch run keys the
// output bitmaps it has made by it; the watermark editors key their previews by the digest of the
// edited document.

#include <QString>
#include <QtGlobal>

namespace qz {

class OVKSH1hash
{
public:
    OVKSH1hash() = delete;

    // The digest of `length` bytes at `bytes`, each digest byte as two lower-case hexadecimal
    // digits. The label is for the caller's reading only. A null pointer with a length reads as no
    // bytes.
    static QString SH1NSDataCreate(const void *bytes, quint32 length, const QString &label = QString());
};

} // namespace qz
