/*
 * Moves edits from a picture panel's controls into the selected item, and from there to the editor
 * and its preview. The methods fetch the item through selectedWMKObject() when they need it and
 * skip the item work when there is none. A picture passes from selectGraphicFile through
 * chooseGraphicFile to loadCurrentGraphic, which reads the whole file before it touches the item.
 * The colour, scale and document rules themselves sit in ArtPanelSteps.
 */
#include "app/editors/ArtOptionPanel.h"

#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/Paths.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>

namespace qz::editors {

ArtOptionPanel::ArtOptionPanel(DefaultScale defaultScale, QWidget *parent)
    : ovkBasesWatermarkViewCtrl(parent)
    , m_defaultScale(defaultScale)
{
}

void ArtOptionPanel::saveSettings(QObject *sender)
{
    ovkBasesWatermarkViewCtrl::saveSettings(sender);
    ObservableItem *item = selectedWMKObject();
    // The scale is filled in after the base's save, so it is judged on what the item holds by
    // then, and the editor is told last.
    if (item && m_defaultScale == DefaultScale::FiveOrTwentyFive)
        ArtPanelSteps::applyDefaultScale(*item);
    if (WMK4Editor *editor = wmk4Delegate())
        editor->WMK4UpdateSelectedObject();
}

bool ArtOptionPanel::takeKind(qint64 type)
{
    if (type == currentType())
        return false;
    setCurrentType(type);
    // The panel keeps the new kind even with nothing selected, and the answer is still true.
    if (ObservableItem *item = selectedWMKObject()) {
        item->setValue(kWmkItemWatermarkType, type);
        ArtPanelSteps::addMissingColours(*item);
    }
    return true;
}

QVariantMap ArtOptionPanel::cleanedDocument(const QStringList &removedKeys)
{
    const QVariantMap document = cleanUpHeader();
    ObservableItem *item = selectedWMKObject();
    if (document.isEmpty() || !item)
        return document;
    // The kind is set and the keys are cleared in the live item first, because documentWithItem
    // copies the item's values as they stand.
    item->setValue(kWmkItemWatermarkType, currentType());
    ArtPanelSteps::removeKeys(*item, removedKeys);
    return ArtPanelSteps::documentWithItem(document, *item);
}

void ArtOptionPanel::redrawPreview()
{
    if (WMK4Editor *editor = wmk4Delegate())
        editor->updateImageWatermarked();
}

void ArtOptionPanel::showPositionUnit(QWidget *box)
{
    const ObservableItem *item = selectedWMKObject();
    if (auto *unit = findByTag<QLabel>(box, TagUnitsLabelX); unit && item)
        unit->setText(item->value(kLTViewWmkPropertyLocationUnits).toLongLong() != 0 ? tr("pixels") : tr("%"));
}

// ---- A picture file -----------------------------------------------------------------------------------------------

void ArtOptionPanel::chooseGraphicFile(const QString &name, std::function<void(const QString &)> completion)
{
    // The sheet opens beside the item's picture, else in the Pictures folder.
    const ObservableItem *item = selectedWMKObject();
    // The item stores its path with "~", which QFileInfo does not expand. "~/Art/logo.png" opens
    // the Art folder in the home folder, or the Pictures folder if Art is gone.
    const QString current = item ? paths::expandTilde(item->value(kWmkItemGraphicsPath).toString()) : QString();
    const QString beside = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString folder = !beside.isEmpty() && QFileInfo(beside).isDir() ? beside : paths::picturesDir();
    ArtPanelSteps::chooseImageFile(window(), folder, name, std::move(completion));
}

void ArtOptionPanel::selectGraphicFile()
{
    const QString name = currentWMK4() ? currentWMK4()->panelDocument().value(kWmkDocName).toString() : QString();
    // The sheet does not block, so the panel can be destroyed before a file is chosen; the guarded
    // pointer is null by then.
    QPointer<ArtOptionPanel> self(this);
    chooseGraphicFile(name, [self](const QString &path) {
        if (self)
            static_cast<void>(self->loadCurrentGraphic(path)); // a failure is logged
    });
}

bool ArtOptionPanel::loadCurrentGraphic(const QString &path)
{
    QString error;
    const std::optional<ArtPanelSteps::GraphicFile> file = ArtPanelSteps::loadGraphicFile(path, &error);
    if (!file) {
        graphicFileShown(QString(), QImage());
        QZ_LOG(lcEditors) << QStringLiteral("Failed to load image %1").arg(path);
        return false;
    }
    setWindowEdited(true);
    graphicFileShown(path, file->image);
    // Path and size go in before the kind change and the redraw, so both run with the new
    // picture's values in place.
    if (ObservableItem *item = selectedWMKObject())
        ArtPanelSteps::storeGraphicFile(*item, path, *file);
    changeToType(WatermarkTypeGraphic);
    redrawPreview();
    return true;
}

} // namespace qz::editors
