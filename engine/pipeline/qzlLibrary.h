#pragma once

// The engine library's entry for other hosts: embedded-graphics extraction, the listing of
// watermark files in a folder, and one watermarked preview of an image file no larger than 800 by
// 800 pixels. It keeps no state; the preview uses a renderer of its own on the calling thread, with
// a snapshot of the shared settings taken there (so call it from the main thread).
//
//   QImage preview = qzlLibrary::copyCGImage800x800Watermarked(document, "/photos/a.jpg");

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qz {

class qzlLibrary
{
public:
    qzlLibrary() = delete;

    static bool importImbeddedGraphics(const QVariantMap &document);
    static QStringList getListOfWatermarkFromDirector(const QString &folder);

    // The watermarked image fitted into 800 by 800, or a null image (with a log line) when the file
    // cannot be read. `fileFormat` defaults to JPEG; `metadata` to the properties of the file's first
    // image; `forFile` is the file's record (may be empty); `total` is not used.
    static QImage copyCGImage800x800Watermarked(const QVariantMap &watermark, const QString &imagePath,
                                                const QString &fileFormat = QString(),
                                                const QVariantMap &metadata = QVariantMap(),
                                                const QVariantMap &forFile = QVariantMap(), qint64 total = 1);
};

} // namespace qz
