#pragma once

// Which files a watermark file may carry as graphics: images and vector art only. A document names
// its graphics by path, and a document received from someone else may name any file; a file that
// is no graphic never leaves the machine inside an export.

#include <QByteArray>
#include <QString>

namespace qz {

// True for vector art (".bsvg", ".svg", by the name) and for content that decodes as an image.
bool isEmbeddableGraphic(const QString &path, const QByteArray &content);

} // namespace qz
