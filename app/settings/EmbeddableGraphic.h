#pragma once

// Which files a watermark file may carry as graphics: images and vector art only. A document names
// its graphics by path, and a document received from someone else may name any file; a file that
// is no graphic never leaves the machine inside an export.

#include <QByteArray>

namespace qz {

// True for content that the image layer decodes, and for vector art that the binary or the SVG
// reader turns into a picture with at least one outline. The file's name plays no part.
bool isEmbeddableGraphic(const QByteArray &content);

} // namespace qz
