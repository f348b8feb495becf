// The preview of an editor: the document rendered onto the main window's current image.

#include "app/editors/EditorImage.h"
#include "app/metadata/PreviewDrawing.h"
#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/WMK4Editor.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

namespace qz::editors {

namespace {

// What the worker of an editor's preview hands back.
struct EditorPreview {
    // The picture decoded for the editor (when it was not decoded before), its metadata and file
    // record; kept for the next edits.
    bool decoded = false;
    QImage source;
    QVariantMap metadata;
    QVariantMap fileInfo;
    // Whether the document was drawn, and the drawing fitted into the screen.
    bool drawn = false;
    QImage shown;
    // Why there is no picture, when it cannot be read (PictureRefusal.h).
    QString refusal;
};

// The room an editor's window has for its preview.
QSize shownSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableSize() * screen->devicePixelRatio() : QSize();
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

void WMK4Editor::previewDrawn(const PreviewRender &)
{
}

bool WMK4Editor::isLoadingImage() const
{
    return m_imageLoad->isDrawing();
}

void WMK4Editor::loadImage(const QString &path)
{
    m_previewImagePath = path;
    // Opening a watermark in an editor shows it, so watermarking comes back on.
    turnWatermarkingOn();
    if (path.isEmpty()) {
        m_imageLoad->cancel();
        m_imageView->setLoading(false);
        QZ_LOG(lcEditors) << QStringLiteral("image file missing: %1").arg(path);
        return;
    }
    // A file that is gone, or is no longer a regular file, is still asked for: the view says why
    // it shows no picture, in place of the picture before.
    if (!QFileInfo(path).isFile())
        QZ_LOG(lcEditors) << QStringLiteral("image file missing: %1").arg(path);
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

    // The picture, decoded once for the editor and kept for its edits; the document drawn on it.
    // Both on a worker with a renderer of its own (the drawing at the output's size, then fitted
    // into the screen); only shown here. A later change drops a drawing under way.
    const bool cached = m_cachedImagePath == path && m_cachedDecodeKey == decodeKey;
    EditorPreview given;
    if (cached) {
        QZ_LOG_IF(DebugEditors, lcEditors) << QStringLiteral("using cached");
        if (m_cachedWMKHash == digest) {
            QZ_LOG_IF(DebugEditors, lcEditors) << QStringLiteral("watermark not changed");
            return;
        }
        m_cachedWMKHash = digest;
        if (m_cachedSrcImage.isNull() || m_cachedFileInfo.isEmpty()) {
            // A decode of another picture still on its way would replace this one.
            m_imageLoad->cancel();
            m_imageView->setLoading(false);
            m_cachedSrcImage = QImage();
            m_cachedMetadata.clear();
            return;
        }
        given.source = m_cachedSrcImage;
        given.metadata = m_cachedMetadata;
        given.fileInfo = m_cachedFileInfo;
    } else {
        QZ_LOG_IF(DebugEditors, lcEditors) << QStringLiteral("needs caching");
        // What was drawn before is of another picture now.
        m_cachedWMKHash.clear();
    }
    const QSize shown = shownSize();
    m_imageLoad->start<EditorPreview>(
        [request, given, shown](PreviewWorker &worker) {
            EditorPreview out = given;
            DrawWatermark &renderer = worker.renderer();
            bool resize = request.resize;
            double width = request.resizeWidth;
            double height = request.resizeHeight;
            if (out.source.isNull()) {
                DrawWatermark::PreviewSource loaded = worker.load(request.path, resize, width, height);
                if (worker.dropped())
                    return out;
                out.decoded = true;
                out.source = std::move(loaded.image);
                out.metadata = std::move(loaded.metadata);
                out.refusal = worker.refusal();
                if (!out.source.isNull()) {
                    renderer.mMetadata = out.metadata;
                    out.fileInfo = renderer.loadFileInfoForPath(request.path, &worker.filter());
                    renderer.mMetadata.clear();
                }
                if (out.source.isNull() || out.fileInfo.isEmpty())
                    return out;
            } else {
                // The output bitmap and the picture's copy in the drawing's format.
                const qint64 pixels = qint64(out.source.width()) * out.source.height();
                if (!worker.admit(8 * pixels))
                    return out;
            }
            QImage watermarked;
            renderer.copyPreviewImageForSrcImage(
                out.source, out.metadata, out.fileInfo, request.fileName, request.document, nullptr,
                quint64(std::max<qint64>(request.imageNumber, 0)), quint64(std::max<qint64>(request.imageCount, 0)),
                QStringLiteral("public.jpeg"), &watermarked, resize, 0, width, height);
            out.drawn = !worker.dropped();
            out.shown = fittedForShowing(watermarked, shown);
            return out;
        },
        [this, request, decodeKey, digest](EditorPreview preview) {
            m_imageView->setLoading(false);
            if (preview.decoded) {
                m_cachedImagePath = request.path;
                m_cachedDecodeKey = decodeKey;
                m_cachedWMKHash = digest;
                // A picture whose file record cannot be made is not kept.
                const bool usable = !preview.source.isNull() && !preview.fileInfo.isEmpty();
                m_cachedSrcImage = usable ? preview.source : QImage();
                m_cachedMetadata = usable ? preview.metadata : QVariantMap();
                m_cachedFileInfo = usable ? preview.fileInfo : QVariantMap();
            }
            if (!preview.refusal.isEmpty()) {
                // A picture that cannot be read: the view says why in its place.
                m_imageView->setImage(QImage(), preview.refusal);
                return;
            }
            if (!preview.drawn)
                return;
            previewDrawn(request);
            if (preview.shown.isNull()) {
                QZ_LOG(lcEditors) << QStringLiteral("loadImage (WMK4Editor): Error no image returned");
                return;
            }
            m_imageView->setImage(preview.shown);
        });
    // A window opened with nothing to show yet says that its picture is on its way (it may wait
    // for memory that a run's images hold).
    m_imageView->setLoading(m_imageView->image().isNull());
}

} // namespace qz::editors
