// The editor window's actions: save, quick export, navigation through the main window's input,
// swipes, the preview's background, the item's background switch, the shared colour and font
// panels, and the character map.

#include "app/editors/EditorImage.h"
#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorOptionPanel.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/WMK4Editor.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/ui/UserInteraction.h"

#include <QFont>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace qz::editors {

namespace {

const QString kBackgroundOnOff = QStringLiteral("backgroundOnOff");

QString currentImagePathOfMain()
{
    const EditorMainWindowHooks &main = editorMainWindowHooks();
    return main.currentImagePath ? main.currentImagePath() : QString();
}

} // namespace

void WMK4Editor::saveWatermark()
{
    QZ_LOG_IF(DebugEditors, lcEditors) << QStringLiteral("saveWatermark  - Editor");
    saveWatermarkNoClose();
    // A save that could not be written leaves the edited mark: the window stays with the changes.
    if (!m_panel || m_panel->lastSaveStored())
        m_window->close();
}

void WMK4Editor::saveWatermarkNoClose()
{
    // What is still being typed belongs to the watermark saved (a save from a shortcut or a
    // script leaves the focus in the text view).
    commitEditing();
    if (m_panel) {
        m_panel->updateWMKName();
        m_panel->saveWatermarkNoClose();
    }
}

void WMK4Editor::ExportWatermarkedPicture()
{
    const EditorMainWindowHooks &main = editorMainWindowHooks();
    const qint64 index = main.imageIndex ? main.imageIndex() : 0;
    if (main.startProcessingFrom)
        main.startProcessingFrom(index + 1, index + 1);
    if (main.nextImputImage)
        main.nextImputImage();
    // The main window went back to the first image: the end of the list was passed.
    if ((main.imageIndex ? main.imageIndex() : 0) < index)
        ui::beep();
    m_previewImagePath = currentImagePathOfMain();
    m_cachedImagePath.clear();
    loadImage(m_previewImagePath);
}

void WMK4Editor::nextImputImage()
{
    const EditorMainWindowHooks &main = editorMainWindowHooks();
    if (main.nextImputImage)
        main.nextImputImage();
    m_previewImagePath = currentImagePathOfMain();
    loadImage(m_previewImagePath);
}

void WMK4Editor::previousImputImage()
{
    const EditorMainWindowHooks &main = editorMainWindowHooks();
    if (main.previousImputImage)
        main.previousImputImage();
    m_previewImagePath = currentImagePathOfMain();
    loadImage(m_previewImagePath);
}

void WMK4Editor::swipeWithEvent(double deltaX, double deltaY)
{
    QZ_LOG(lcEditors) << QString::asprintf("WMK4Editor swipeWithEvent %0.2f x %0.2f", deltaX, deltaY);
    if (deltaX > 0)
        nextImputImage();
    else if (deltaX < 0)
        previousImputImage();
}

bool WMK4Editor::handleWheel(QEvent *event)
{
    const std::optional<QPointF> swipe = m_swipe.swipeOf(event);
    if (!swipe)
        return false;
    if (!swipe->isNull())
        swipeWithEvent(swipe->x(), swipe->y());
    return true;
}

void WMK4Editor::setEditorNextBGColor()
{
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const quint64 index = settings->editorColorIndex();
    settings->setEditorColorIndex(index < 5 ? index + 1 : 0);
    m_imageView->repaint();
}

void WMK4Editor::backgroundOnOff(bool on)
{
    ObservableItem *item = m_panel ? m_panel->selectedWMKObject() : nullptr;
    if (!item)
        return;
    QVariantMap values = item->values();
    if (const std::optional<RgbaColor> color = RGBAColorString::read(kLTViewWmkPropertyBackgroundColor, values)) {
        QuazelGBSettings_RGBAColor::addRGBAColor(
            kLTViewWmkPropertyBackgroundColor,
            RgbaColor::rgb(color->red(), color->green(), color->blue(), on ? 1.0 : 0.0), values);
    }
    values.insert(kBackgroundOnOff, on);
    item->setValuesForKeys(values);
    WMK4UpdateSelectedObject();
}

void WMK4Editor::changeColor()
{
    updateImageWatermarked();
}

void WMK4Editor::changeFont(const QFont &font)
{
    QZ_LOG(lcEditors) << QStringLiteral("app changeFont: font changed %1").arg(font.toString());
    if (m_panel)
        m_panel->changeFont(font);
}

void WMK4Editor::showKeyboard()
{
    // No on-screen keyboard viewer is registered as an input source here: nothing is selected.
}

void WMK4Editor::showCharacters()
{
    for (const QString &program : {QStringLiteral("gnome-characters"), QStringLiteral("gucharmap")}) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty()) {
            QProcess::startDetached(found, {});
            return;
        }
    }
}

} // namespace qz::editors
