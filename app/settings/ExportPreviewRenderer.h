#pragma once

// The seam through which a watermark export gets its preview picture: the batch renderer's preview
// of a watermark drawn onto a picture file. The renderer installs its preview call here (making its
// own input filter for the picture); while none is installed, as in this build, which has no batch
// renderer yet, exported watermark files carry no preview.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace qz {

struct ExportPreviewRequest {
    QString picturePath;              // the picture to draw on
    QVariantMap watermark;            // the document to draw
    std::optional<QVariantMap> iptc;  // IPTC/XMP data to embed, or none
    qint64 total = 1;                 // images in the run
    QString outputFormat;             // type identifier of the encoding, "public.jpeg"
    bool resize = true;               // fit the result into width by height
    double width = 0;
    double height = 0;
};

// Answers the encoded picture, or no value when the picture cannot be loaded or drawn on.
using ExportPreviewRenderer = std::function<std::optional<QByteArray>(const ExportPreviewRequest &)>;

// Installs the renderer's preview call; an empty function removes it.
void setExportPreviewRenderer(ExportPreviewRenderer renderer);
// The installed call; empty while there is no renderer.
const ExportPreviewRenderer &exportPreviewRenderer();

} // namespace qz
