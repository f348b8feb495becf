/*
 * Draws single watermarked previews by two routes, one that answers an export request with image
 * bytes and one that fills a QImage from a picture the caller has already decoded, and both hand
 * the renderer a private copy of the IPTC values.
 */
#include "app/pipeline/PreviewRenderers.h"

#include "app/settings/ExportPreviewRenderer.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/QuazelFiltering.h"

namespace qz {

void installExportPreviewRenderer()
{
    setExportPreviewRenderer([](const ExportPreviewRequest &request) -> std::optional<QByteArray> {
        // The export switched watermarking on and set the preview's quality for this call only.
        DrawWatermark renderer(DrawWatermarkSettings::captureShared());
        QuazelFiltering filter;
        QVariantMap iptc = request.iptc.value_or(QVariantMap());
        const QByteArray data = renderer.copyPreviewImageForPath(
            request.picturePath, request.watermark, &filter, request.iptc ? &iptc : nullptr, quint64(request.total),
            request.outputFormat, nullptr, request.resize, request.width, request.height);
        // Empty bytes mean that no preview was drawn; the export gets nullopt instead of an empty
        // image.
        if (data.isEmpty())
            return std::nullopt;
        return data;
    });
}

QImage renderLoadedPreviewImage(DrawWatermark &renderer, QuazelFiltering &filter, DrawWatermark::PreviewSource loaded,
                                const QString &path, const QVariantMap &watermark,
                                const std::optional<QVariantMap> &iptc, const QString &outputFormat, bool resize,
                                double width, double height)
{
    QImage image;
    QVariantMap additions = iptc.value_or(QVariantMap());
    // The result comes back through the image pointer, so image stays null when the renderer draws
    // nothing.
    renderer.copyPreviewImageForLoadedSource(std::move(loaded), path, watermark, &filter, iptc ? &additions : nullptr,
                                             1, outputFormat, &image, resize, width, height);
    return image;
}

} // namespace qz
