#pragma once

// The single-image preview put where the application's windows wait for it: the preview a
// watermark export embeds ("kWmkEmbeddedPreview"), drawn by a renderer of its own with a snapshot
// of the settings as the export set them, and a plain function for any caller that holds a
// renderer and a filter (the library drawer's selection thumbnail).

#include "engine/pipeline/DrawWatermark.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

class QuazelFiltering;

// Installs the export's preview call (setExportPreviewRenderer).
void installExportPreviewRenderer();

// The watermark drawn on the image at the path, upright, fitted into width by height when
// `resize` is set; a null image when the file cannot be read or drawn on.
QImage renderPreviewImage(DrawWatermark &renderer, QuazelFiltering &filter, const QString &path,
                          const QVariantMap &watermark, const std::optional<QVariantMap> &iptc,
                          const QString &outputFormat, bool resize, double width, double height);
// The same, drawn on the picture of the path already decoded (DrawWatermark::loadPreviewSource
// with the same resize box, on any thread); a null image when it is null.
QImage renderLoadedPreviewImage(DrawWatermark &renderer, QuazelFiltering &filter,
                                DrawWatermark::PreviewSource loaded, const QString &path,
                                const QVariantMap &watermark, const std::optional<QVariantMap> &iptc,
                                const QString &outputFormat, bool resize, double width, double height);

} // namespace qz
