// The library drawer's selection handling: the names of the selection, the question about a
// watermark's embedded IPTC/XMP data, the remembered selection, the summary and the thumbnail.

#include "app/library/DrawerControllerWmk.h"

#include "app/desktop/BeginAlertSheet.h"
#include "app/library/DrawerThumbView.h"
#include "app/metadata/PreviewDrawing.h"
#include "app/library/QzlkArrayController.h"
#include "app/library/LibraryLog.h"
#include "engine/metadata/IPTCItem.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/summary/HTMLSummary.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QLineEdit>
#include <QTextBrowser>

#include <exception>
#include <memory>

namespace qz::shell {

namespace {

constexpr int kSmallestThumbnail = 75;
constexpr qint64 kMetadataTab = 5;

DrawerControllerWmk::ThumbnailRenderer &thumbnailRenderer()
{
    static DrawerControllerWmk::ThumbnailRenderer renderer;
    return renderer;
}

DrawerControllerWmk::LoadIPTCListHandler &loadIPTCListHandler()
{
    static DrawerControllerWmk::LoadIPTCListHandler handler;
    return handler;
}

// The IPTC panel's current items as dictionaries; none without a panel.
} // namespace

QVariantList DrawerControllerWmk::panelIPTCDictionaries()
{
    IPTCItemsListController *panel = ApplicationObjects::iptcCtrl();
    return panel ? IPTCItem::dictionaryArrayForIPTCItems(panel->IPTCItemsList()) : QVariantList();
}

namespace {

// The IPTC embed data of previews: the panel's items when IPTC embedding is on, else none.
std::optional<QVariantMap> iptcEmbedData()
{
    if (!QuazelGBSettings::sharedInstance()->mIPTCembeded())
        return std::nullopt;
    IPTCItemsListController *panel = ApplicationObjects::iptcCtrl();
    return IPTCItem::buildITPCembedData(panel ? panel->IPTCItemsList() : QList<IPTCItem>());
}

} // namespace

void DrawerControllerWmk::setThumbnailRenderer(ThumbnailRenderer renderer)
{
    thumbnailRenderer() = std::move(renderer);
}

void DrawerControllerWmk::setLoadIPTCListHandler(LoadIPTCListHandler handler)
{
    loadIPTCListHandler() = std::move(handler);
}

QString DrawerControllerWmk::iptcString(const QVariantList &items)
{
    QString text = tr("Please confirm you want to replace current IPTC/XMP with watermark's IPTC/XMP metadata:\n");
    for (const QVariant &entry : items) {
        const QVariantMap item = entry.toMap();
        const QString value = item.value(QStringLiteral("IPTCvalue")).toString();
        if (value.isEmpty())
            continue;
        text += QStringLiteral("%1: %2\n").arg(item.value(QStringLiteral("IPTCTitle")).toString(), value);
    }
    return text;
}

void DrawerControllerWmk::tableViewSelectionDidChange()
{
    if (!m_selectedWtm)
        return;
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // The selection and the names it shows.
    const QVariantList selected = m_arrayCtrl->selectedObjects();
    const QString previousText = m_selectedWtm->text();
    const QString newText = m_hasLoaded ? settings->selectionNames() : QString();
    m_selectedWtm->setText(newText);
    m_selectedWtm->setReadOnly(selected.size() != 1);
    emit watermarkNameChanged(watermarkName());

    // Nothing more before the start-up is done or while the drawer is closed.
    if (!m_hasLoaded || !m_previewView || !m_previewView->isVisible())
        return;

    // A newly selected watermark with IPTC/XMP data of its own.
    if (selected.size() == 1 && newText != previousText)
        askAboutEmbeddedIPTC(selected.first().toMap());

    // The current watermark of runs and previews.
    QuazelGBSettings::saveUIDofSelectedWmks(QuazelGBSettings::selectedObjectsList());
    if (m_hooks.wmkChangedUpdatePreview)
        m_hooks.wmkChangedUpdatePreview();

    // The watermark the summary and the thumbnail show; without one they show nothing, not the
    // watermark selected before.
    const QVariantMap current = selected.isEmpty() ? QVariantMap() : QuazelGBSettings::currentSettings();
    if (current.isEmpty()) {
        m_thumbnailLoad->cancel();
        m_previewDetails->clear();
        m_previewView->setImage(QImage());
        return;
    }
    updateSummary(current);
    updateThumbnail(current);
}

void DrawerControllerWmk::askAboutEmbeddedIPTC(const QVariantMap &watermark)
{
    if (!watermark.contains(kWmkDocEmbeddedIPTCXMP))
        return;
    const QVariantList embedded = watermark.value(kWmkDocEmbeddedIPTCXMP).toList();
    const QString embeddedText = iptcString(embedded);
    if (iptcString(panelIPTCDictionaries()) == embeddedText)
        return;
    if (m_hooks.selectTabTag)
        m_hooks.selectTabTag(kMetadataTab);
    // The informative text is the watermark's own data: shown as plain text, never as markup.
    BeginAlertSheetWithHandler(
        tr("Use embedded IPTC/XMP data?"), tr("ok"), tr("cancel"), QString(), m_previewView->window(),
        [embedded](int returnCode) {
            QZ_LOG_IF(DebugGeneral, lcLibrary) << QStringLiteral("Embeeded IPTC/XMP got return code %1").arg(returnCode);
            if (returnCode != kAlertFirstButtonReturn)
                return;
            QZ_LOG_IF(DebugGeneral, lcLibrary) << QStringLiteral("qzlkMetaSet:");
            if (loadIPTCListHandler())
                loadIPTCListHandler()(embedded);
            else
                QZ_LOG(lcLibrary) << QStringLiteral("loadIPTCList: the IPTC/XMP panel cannot take a list yet (%1 items)").arg(embedded.size());
        },
        embeddedText);
}

void DrawerControllerWmk::updateSummary(const QVariantMap &watermark)
{
    if (!QuazelGBSettings::sharedInstance()->watermarkImages()) {
        m_previewDetails->setPlainText(tr("Not watermarking"));
        return;
    }
    const QString html = qz::createHTML(watermark, nullptr, true);
    if (!html.isEmpty())
        m_previewDetails->setHtml(html);
}

QString DrawerControllerWmk::currentImagePath() const
{
    if (m_hooks.currentImagePath)
        return m_hooks.currentImagePath();
    return QDir(qz::paths::resourcesDir()).filePath(QStringLiteral("SamplePreview.JPG"));
}

bool DrawerControllerWmk::isLoadingThumbnail() const
{
    return m_thumbnailLoad->isDrawing();
}

void DrawerControllerWmk::updateThumbnail(const QVariantMap &watermark)
{
    if (!m_previewView)
        return;
    // Whatever decode is under way is for an older request.
    m_thumbnailLoad->cancel();
    if (m_previewView->width() < kSmallestThumbnail || m_previewView->height() < kSmallestThumbnail) {
        m_previewView->setImage(QImage());
        return;
    }
    const QImage existing = m_hooks.getExistingPreviewImage ? m_hooks.getExistingPreviewImage() : QImage();
    if (!existing.isNull()) {
        QZ_LOG_IF(DebugGeneral, lcLibrary) << QStringLiteral("reuse preview in draw");
        m_previewView->setImage(existing);
        return;
    }
    const QString path = currentImagePath();
    if (path.isEmpty()) {
        m_previewView->setImage(QImage());
        return;
    }
    if (!thumbnailRenderer()) {
        QZ_LOG(lcLibrary) << QStringLiteral("Library thumbnail: no single-image renderer installed yet");
        m_previewView->setImage(QImage());
        return;
    }
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    ThumbnailRequest request;
    request.path = path;
    request.watermark = watermark;
    request.iptc = iptcEmbedData();
    request.outputFormat = settings->fileFormatUTType();
    request.resize = settings->resizingPictures();
    request.resizeWidth = settings->resizingWidth();
    request.resizeHeight = settings->resizingHeight();
    // Decoded and drawn on a worker with a renderer of its own (at a reduced size when the output
    // is resized), fitted into the view there; only shown here.
    const QSize shown = m_previewView->size() * m_previewView->devicePixelRatioF();
    m_thumbnailLoad->start<DrawnPreview>(
        [request, renderer = thumbnailRenderer(), shown](PreviewWorker &worker) mutable {
            DrawnPreview drawn;
            request.source = worker.load(request.path, request.resize, request.resizeWidth, request.resizeHeight);
            if (worker.dropped())
                return drawn;
            drawn.refusal = worker.refusal();
            try {
                drawn.image = fittedForShowing(renderer(worker.renderer(), worker.filter(), std::move(request)), shown);
            } catch (const std::exception &exception) {
                QZ_LOG(lcLibrary) << QStringLiteral("selection changed exception: %1")
                                         .arg(QString::fromLocal8Bit(exception.what()));
            }
            return drawn;
        },
        [this](DrawnPreview drawn) {
            if (!m_previewView)
                return;
            // A picture that cannot be read: the view says why in its place.
            m_previewView->setImage(drawn.image, drawn.refusal);
        });
}

void DrawerControllerWmk::splitViewDidResizeSubviews()
{
    if (!m_previewView)
        return;
    if (m_previewView->width() >= kSmallestThumbnail && m_previewView->height() >= kSmallestThumbnail) {
        if (m_previewView->image().isNull() && m_hasLoaded)
            tableViewSelectionDidChange();
    } else {
        m_previewView->setImage(QImage());
    }
}

} // namespace qz::shell
