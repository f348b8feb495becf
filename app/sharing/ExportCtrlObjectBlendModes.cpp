// The blend-mode preview: the toggle, the panel and its cells, and the blend-mode menu.
//
// Each cell renders a copy of the edited watermark in which the selected items take the cell's
// mode; the editor's items, the watermark list and the settings are never touched, so opening the
// preview saves nothing and changes no item. The background is decoded once, on a worker and at
// the size of a cell, and every cell is rendered from it there, resized to the cell, as a preview
// of that file would render it; the cells are put in the panel when all are drawn.

#include "app/metadata/PictureRefusal.h"
#include "app/metadata/PreviewDrawing.h"
#include "app/sharing/BlendModeGridPanel.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/LightTableEditorHost.h"
#include "app/sharing/LightTableSelection.h"
#include "app/sharing/SharingLog.h"
#include "app/editors/ViewTag.h"
#include "engine/drawing/DrawLocationNames.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>

namespace qz::shell {

namespace {

constexpr int kFirstBlendMode = 1000;
constexpr int kLastBlendMode = 1017;
// The least width and the height of a new blend-mode preview's content.
constexpr int kGridMinimumWidth = 800;
constexpr int kGridHeight = 600;

struct BlendModeEntry {
    qint64 mode = 0;
    QString title;
    QString toolTip;   // empty when the entry has none of its own
};

// The entries of the menu that make cells, in menu order: those tagged 1 or more.
QList<BlendModeEntry> blendModeEntries(const QMenu *menu)
{
    QList<BlendModeEntry> entries;
    if (!menu)
        return entries;
    for (const QAction *action : menu->actions()) {
        const qint64 tag = editors::tagOf(action);
        if (tag < 1 || action->isSeparator())
            continue;
        const QString title = QString(action->text()).remove(QLatin1Char('&'));
        // An action answers its title as tool tip when it was given none.
        const QString tip = action->toolTip() == title ? QString() : action->toolTip();
        entries.append({tag, title, tip});
    }
    return entries;
}

// The watermark with the mode set on the items at the indexes.
QVariantMap withBlendMode(QVariantMap watermark, const QList<qint64> &indexes, qint64 mode)
{
    QVariantList items = watermark.value(kWmkDocItems).toList();
    for (const qint64 index : indexes) {
        if (index < 0 || index >= items.size())
            continue;
        QVariantMap item = items.at(index).toMap();
        item.insert(kLTViewWmkPropertyCGBlendMode, quint64(mode));
        items[index] = item;
    }
    watermark.insert(kWmkDocItems, items);
    return watermark;
}

} // namespace

QMenu *ExportCtrlObject::newBlendModeMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("Blend Mode"), parent);
    for (int mode = kFirstBlendMode; mode <= kLastBlendMode; ++mode) {
        QAction *action = menu->addAction(DrawLocationNames::getTransferModeName(quint64(mode)));
        editors::setTag(action, mode);
    }
    return menu;
}

QRect ExportCtrlObject::blendModeContentRect() const
{
    const int width = m_window ? m_window->geometry().width() : 0;
    return QRect(0, 0, std::max(width, kGridMinimumWidth), kGridHeight);
}

void ExportCtrlObject::previewBlendModes()
{
    const auto &names = previewPanelNames();
    if (m_previewAttachedWindow && m_previewAttachedWindow->isVisible() &&
        m_previewAttachedWindow->windowTitle() == names[BlendModePreviewTitle]) {
        closePreviewAttachedWindow();
        if (m_savePanel)
            m_savePanel->reject();
        return;
    }
    closePreviewAttachedWindow();

    if (!DrawWatermark::sharedDrawWatermark())
        return;

    auto *panel = new BlendModeGridPanel(names[BlendModePreviewTitle]);
    m_previewAttachedWindow = panel;
    panel->setContentRect(blendModeContentRect());
    panel->setFrameUsingName(names[BlendModePreviewFrameName]);

    panel->setCellCount(int(blendModeEntries(m_blendMode).size()));
    panel->show();
    panel->layout()->activate();
    panel->raise();
    panel->activateWindow();
    // After the saved frame applied: the cells follow the size the user left.
    const QSize cell = panel->cellSize();

    // The background, decoded once on a worker at the size of a cell, and the cells drawn there
    // with the watermark being edited and its selection of this moment (without a light-table
    // window the run's watermark, nothing selected).
    const QString path = currentImagePath();
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const QString outputFormat = settings->fileFormatUTType();
    const quint64 total = quint64(currentBGList().size());
    const std::optional<QVariantMap> iptc = GetIPTCDict();
    const QVariantMap watermark = editedWatermark();
    const auto *selection = dynamic_cast<const LightTableSelection *>(m_window.data());
    const QList<qint64> selected = selection ? selection->selectedItemIndexes() : QList<qint64>();
    QList<QVariantMap> cellMarks;
    for (const BlendModeEntry &entry : blendModeEntries(m_blendMode))
        cellMarks.append(withBlendMode(watermark, selected, entry.mode));
    m_loadingNormalPreview = false;
    QPointer<BlendModeGridPanel> target(panel);
    // The cells, or why the picture cannot be read.
    struct Drawn {
        QList<QImage> cells;
        QString refusal;
    };
    m_pictureLoad->start<Drawn>(
        [path, cell, outputFormat, total, iptc, cellMarks](PreviewWorker &worker) {
            Drawn drawn;
            QList<QImage> &cells = drawn.cells;
            bool resize = true;
            double width = cell.width();
            double height = cell.height();
            const DrawWatermark::PreviewSource loaded = worker.load(path, resize, width, height);
            DrawWatermark &renderer = worker.renderer();
            renderer.mMetadata = loaded.metadata;
            const QVariantMap record =
                loaded.image.isNull() ? QVariantMap() : renderer.loadFileInfoForPath(path, &worker.filter());
            const QVariantMap metadata = renderer.mMetadata;
            renderer.mMetadata.clear();
            if (loaded.image.isNull() || record.isEmpty()) {
                if (!worker.dropped())
                    QZ_LOG(lcSharing) << QStringLiteral("previewBlendModes: the image %1 cannot be read").arg(path);
                drawn.refusal = worker.refusal();
                return drawn;
            }
            const QString name = QFileInfo(path).completeBaseName();
            for (const QVariantMap &mark : cellMarks) {
                if (worker.dropped())
                    return Drawn();
                QImage image;
                std::optional<QVariantMap> additions = iptc;
                renderer.copyPreviewImageForSrcImage(loaded.image, metadata, record, name, mark,
                                                     additions ? &*additions : nullptr, 1, total, outputFormat, &image,
                                                     resize, 0, width, height);
                renderer.mMetadata.clear();
                cells.append(image);
            }
            return drawn;
        },
        [this, target](Drawn drawn) {
            if (!target || target != m_previewAttachedWindow)
                return;
            // A picture that cannot be read: the grid says why in place of its cells.
            showPictureRefusal(target->grid(), drawn.refusal);
            fillBlendModeCells(target, drawn.cells);
        });
}

void ExportCtrlObject::fillBlendModeCells(BlendModeGridPanel *panel, const QList<QImage> &cells)
{
    const QList<BlendModeEntry> entries = blendModeEntries(m_blendMode);
    int position = 0;
    for (const BlendModeEntry &entry : entries) {
        const QImage image = position < cells.size() ? cells.at(position) : QImage();
        // A render that gave nothing leaves its cell empty; the next mode takes the next place.
        if (!image.isNull())
            panel->addCell(position, entry.title, image,
                           QStringLiteral("%1 - %2").arg(entry.title, entry.toolTip.isEmpty() ? entry.title : entry.toolTip));
        ++position;
    }
    panel->raise();
}

} // namespace qz::shell
