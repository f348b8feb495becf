#pragma once

// The single-image preview put where the application's windows wait for it: the preview a
// watermark export embeds ("kWmkEmbeddedPreview"), drawn by a renderer of its own with a snapshot
// of the settings as the export set them, and a plain function for any caller that holds a
// renderer, a filter and the picture decoded on a worker (the library drawer's selection
// thumbnail).

#include "engine/pipeline/DrawWatermark.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

class QuazelFiltering;

// Installs the export's preview call (setExportPreviewRenderer).
void installExportPreviewRenderer();

// The watermark drawn on the picture of the path already decoded (DrawWatermark::loadPreviewSource
// with the same resize box, on any thread), upright, fitted into width by height when `resize` is
// set; a null image when the picture is null or cannot be drawn on.
QImage renderLoadedPreviewImage(DrawWatermark &renderer, QuazelFiltering &filter,
                                DrawWatermark::PreviewSource loaded, const QString &path,
                                const QVariantMap &watermark, const std::optional<QVariantMap> &iptc,
                                const QString &outputFormat, bool resize, double width, double height);

} // namespace qz
