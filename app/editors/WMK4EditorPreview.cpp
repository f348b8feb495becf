// The preview of an editor: the document rendered onto the main window's current image.

#include "app/editors/EditorImage.h"
#include "app/metadata/BackgroundLoad.h"
#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/WMK4Editor.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QFileInfo>

#include <memory>

namespace qz::editors {

namespace {

// The filter that supplies the date and time formats of the file records: made on first use and
// shared by every editor for the life of the process.
QuazelFiltering *editorFilter()
{
    static const std::unique_ptr<QuazelFiltering> filter = std::make_unique<QuazelFiltering>();
    return filter.get();
}

qint64 hookValue(const std::function<qint64()> &hook)
{
    return hook ? hook() : 0;
}

} // namespace

namespace {

// An editor's preview shows the watermark: watermarking is turned on, for later runs too.
void turnWatermarkingOn()
{
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    if (!settings->watermarkImages())
        settings->setWatermarkImages(true);
}

} // namespace

void WMK4Editor::updateImageWatermarked()
{
    turnWatermarkingOn();
    syncImage();
    loadImage(m_previewImagePath);
}

void WMK4Editor::syncImage()
{
    const EditorMainWindowHooks &main = editorMainWindowHooks();
    m_previewImagePath = main.currentImagePath ? main.currentImagePath() : QString();
}

void WMK4Editor::refreshSyncImage()
{
    syncImage();
    loadImage(m_previewImagePath);
}

QImage WMK4Editor::renderPreview(DrawWatermark &renderer, const PreviewRender &request)
{
    QImage watermarked;
    renderer.copyPreviewImageForSrcImage(m_cachedSrcImage, m_cachedMetadata, m_cachedFileInfo, request.fileName,
                                         request.document, nullptr, quint64(std::max<qint64>(request.imageNumber, 0)),
                                         quint64(std::max<qint64>(request.imageCount, 0)), QStringLiteral("public.jpeg"),
                                         &watermarked, request.resize, 0, request.resizeWidth, request.resizeHeight);
    return watermarked;
}

bool WMK4Editor::isLoadingImage() const
{
    return m_imageLoad->isLoading();
}

void WMK4Editor::loadImage(const QString &path)
{
    m_previewImagePath = path;
    // Opening a watermark in an editor shows it, so watermarking comes back on.
    turnWatermarkingOn();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_imageLoad->cancel();
        QZ_LOG(lcEditors) << QStringLiteral("image file missing: %1").arg(path);
        return;
    }
    QuazelFiltering *filter = editorFilter();
    DrawWatermark *renderer = DrawWatermark::sharedDrawWatermark();
    if (!renderer) {
        QZ_LOG(lcEditors) << QStringLiteral("Error myWMDrawing nil");
        return;
    }

    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const EditorMainWindowHooks &main = editorMainWindowHooks();
    PreviewRender request;
    request.path = path;
    request.fileName = QFileInfo(path).completeBaseName();
    request.document = currentSettings();
    request.imageNumber = hookValue(main.currentImage);
    request.imageCount = hookValue(main.totalImages);
    request.resize = settings->resizingPictures();
    request.resizeWidth = settings->resizingWidth();
    request.resizeHeight = settings->resizingHeight();
    const QString digest = documentDigest(request.document);
    const QString decodeKey = request.resize
        ? QStringLiteral("%1\n%2x%3").arg(path).arg(request.resizeWidth).arg(request.resizeHeight)
        : path;

    if (m_cachedImagePath == path && m_cachedDecodeKey == decodeKey) {
        QZ_LOG_IF(DebugEditors, lcEditors) << QStringLiteral("using cached");
        // A decode of another picture still on its way would replace this one.
        m_imageLoad->cancel();
    } else {
        QZ_LOG_IF(DebugEditors, lcEditors) << QStringLiteral("needs caching");
        // Even at a reduced size a large picture takes seconds: decoded on a worker, drawn here
        // with the document of the moment it arrives.
        const bool resize = request.resize;
        const double width = request.resizeWidth;
        const double height = request.resizeHeight;
        m_imageLoad->start<DrawWatermark::PreviewSource>(
            [path, resize, width, height] { return DrawWatermark::loadPreviewSource(path, resize, width, height); },
            [this, path, decodeKey, filter](DrawWatermark::PreviewSource loaded) {
                DrawWatermark *shared = DrawWatermark::sharedDrawWatermark();
                if (!shared)
                    return;
                m_cachedImagePath = path;
                m_cachedDecodeKey = decodeKey;
                m_cachedSrcImage = std::move(loaded.image);
                shared->mMetadata = std::move(loaded.metadata);
                m_cachedMetadata = shared->mMetadata;
                m_cachedFileInfo = m_cachedSrcImage.isNull() ? QVariantMap() : shared->loadFileInfoForPath(path, filter);
                shared->mMetadata.clear();
                m_cachedWMKHash.clear();
                loadImage(path);
            });
        return;
    }

    if (m_cachedWMKHash == digest) {
        QZ_LOG_IF(DebugEditors, lcEditors) << QStringLiteral("watermark not changed");
        return;
    }
    m_cachedWMKHash = digest;
    if (m_cachedSrcImage.isNull())
        return;
    if (m_cachedFileInfo.isEmpty()) {
        m_cachedSrcImage = QImage();
        m_cachedMetadata.clear();
        return;
    }
    // The renderer reads a copy of the settings: take it now, with watermarking as just set.
    renderer->takeSettingsSnapshot();
    const QImage watermarked = renderPreview(*renderer, request);
    if (watermarked.isNull()) {
        QZ_LOG(lcEditors) << QStringLiteral("loadImage (WMK4Editor): Error no image returned");
        return;
    }
    m_imageView->setImage(watermarked);
}

} // namespace qz::editors
