#pragma once

// Puts hidden text into a JPEG file that was just written, in place: the codec writes a new
// encoding into a unique temporary file beside the output, the output's EXIF, IPTC, XMP and ICC
// profile are copied onto it, the text is read back from it as a check, and only then is it moved
// over the output in one step. On any failure the output stays exactly as it was and the
// temporary file is removed.

#include <QByteArray>
#include <QString>

namespace qz::pipeline {

// The strength the batch run embeds with.
inline constexpr int kHiddenTextStrength = 50;

enum class HiddenTextEmbedResult {
    Embedded,
    CodecRefused,   // the codec refused the text or the image (or is not installed)
    Failed,         // writing, copying the metadata, the check or the move failed
};

// Embeds text (UTF-8 bytes) under the pass phrase into the image file at path; *error tells why
// it did not.
HiddenTextEmbedResult embedHiddenTextInFile(const QString &path, const QByteArray &text, const QByteArray &passPhrase,
                                            QString *error);

} // namespace qz::pipeline
