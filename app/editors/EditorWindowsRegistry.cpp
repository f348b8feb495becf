#include "app/editors/EditorWindowsRegistry.h"

#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorSlot.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/LightTableEditor.h"
#include "app/editors/LightTableEditors.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

namespace qz::editors {

namespace {

const QString kUntitledWatermark = QStringLiteral("Untitled Watermark");

// Shows the window in front and gives it the keyboard.
void makeKeyAndOrderFront(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// The editor's window comes to the front again once the current event is over (an editor opened
// from a double click in another window would otherwise fall behind that window).
void queueOrderFront(QWidget *window)
{
    QMetaObject::invokeMethod(
        window,
        [window] {
            window->show();
            window->raise();
            window->activateWindow();
        },
        Qt::QueuedConnection);
}

void showOnCurrentImage(WMK4Editor *editor)
{
    const auto &hooks = editorMainWindowHooks();
    const QString path = hooks.currentImagePath ? hooks.currentImagePath() : QString();
    if (!path.isEmpty())
        editor->loadImage(path);
}

void closeMainPreview()
{
    if (const auto &hooks = editorMainWindowHooks(); hooks.closePreview)
        hooks.closePreview();
}

} // namespace

EditorWindowsRegistry::EditorWindowsRegistry(QObject *parent)
    : QObject(parent)
{
}

EditorWindowsRegistry::~EditorWindowsRegistry() = default;

void EditorWindowsRegistry::wmkEditorNew() { makeEditorOnce(m_wmkEditor); }
void EditorWindowsRegistry::wmkEditorNewGraphics() { makeEditorOnce(m_wmkEditorGraphic); }
void EditorWindowsRegistry::wmkEditorNewVector() { makeEditorOnce(m_wmkEditorVector); }
void EditorWindowsRegistry::wmkEditorNewXLine() { makeEditorOnce(m_wmkEditorXLine); }
void EditorWindowsRegistry::wmkEditorMetadata() { makeEditorOnce(m_wmkEditorMetaData); }
void EditorWindowsRegistry::wmkEditorNewQRCode() { makeEditorOnce(m_wmkEditorQRCode); }
void EditorWindowsRegistry::wmkEditoNewBorder() { makeEditorOnce(m_wmkEditoBorder); }

void EditorWindowsRegistry::setModifierReader(ModifierReader reader)
{
    m_modifierReader = std::move(reader);
}

Qt::KeyboardModifiers EditorWindowsRegistry::modifiers() const
{
    return m_modifierReader ? m_modifierReader() : QGuiApplication::queryKeyboardModifiers();
}

WMK4Editor *EditorWindowsRegistry::editorForKind(qint64 kind)
{
    switch (kind) {
    case WatermarkTypeText:
    case WatermarkTypeArcText:
    case WatermarkTypeHiddenText:
    case WatermarkTypeBannerText:
        wmkEditorNew();
        return wmkEditor();
    case WatermarkTypeGraphic:
    case WatermarkTypeSignature:
        wmkEditorNewGraphics();
        return wmkEditorGraphic();
    case WatermarkTypeVectorClipArt:
        wmkEditorNewVector();
        return wmkEditorVector();
    case WatermarkTypeBorder:
        wmkEditoNewBorder();
        return wmkEditoBorder();
    case WatermarkTypeQRCode:
        wmkEditorNewQRCode();
        return wmkEditorQRCode();
    case WatermarkTypePhotoTags:
        wmkEditorMetadata();
        return wmkEditorMetaData();
    case WatermarkTypeCrossingLines:
        wmkEditorNewXLine();
        return wmkEditorXLine();
    default:
        // Crop, filter and unknown kinds have no editor: the text editor takes them when it exists.
        ui::beep();
        return wmkEditor();
    }
}

void EditorWindowsRegistry::openInLightTable(const QString &identifier)
{
    if (LightTableEditor *open = LightTableEditors::findOpenEditor(identifier)) {
        makeKeyAndOrderFront(open->editorWindow());
        return;
    }
    LightTableEditor *editor = LightTableEditors::newEditor();
    if (!editor)
        return;
    editor->editWatermarkUID(identifier);
    makeKeyAndOrderFront(editor->editorWindow());
}

void EditorWindowsRegistry::editWatermarkByUID(const QString &identifier)
{
    const qsizetype index = QuazelGBSettings::findWktIndex(identifier);
    const WatermarkListController *list = ApplicationObjects::myWatermarksArrayCtrl();
    const QVariantList arranged = list ? list->arrangedObjects() : QVariantList();
    if (index < 0 || index >= arranged.size()) {
        QZ_LOG(lcEditors) << QStringLiteral("Error: Editor %1 not found").arg(identifier);
        ui::showNotice(ui::AlertStyle::Warning, tr("Error: Editor watermark not found"), tr("Need to delete watermark file"),
                       tr("OK"));
        ui::beep();
        return;
    }

    closeMainPreview();
    const bool alternate = modifiers().testFlag(Qt::AltModifier);

    const QVariantMap document = arranged.at(index).toMap();
    const QVariantList items = document.value(kWmkDocItems).toList();
    const QVariantMap first = items.isEmpty() ? QVariantMap() : items.first().toMap();
    const bool kindless = !items.isEmpty() && !first.contains(kWmkItemWatermarkType);
    // The light table edits every item, whatever the first one's kind (the light table writes
    // kinds on its own items): with Alt, a watermark of several items, or one whose first item has
    // no kind, opens there.
    if (alternate && (items.size() > 1 || kindless)) {
        openInLightTable(identifier);
        return;
    }
    if (items.size() > 1) {
        ui::beep();
        QZ_LOG(lcEditors) << QStringLiteral("new editor only support 1st object");
    }

    // An empty item list opens in the text editor, which edits no item then.
    WMK4Editor *editor = nullptr;
    if (kindless) {
        editor = editorForKind(first.contains(kWmkItemGraphicsPath) ? WatermarkTypeGraphic : WatermarkTypeText);
    } else if (items.isEmpty()) {
        editor = editorForKind(WatermarkTypeText);
    } else {
        editor = editorForKind(first.value(kWmkItemWatermarkType).toLongLong());
    }
    if (!editor)
        return;
    // Unsaved changes in the editor are saved or dropped first, as the user answers; kept, they
    // keep the editor as it is.
    if (!editor->mayReplaceDocument())
        return;

    // The editor works on its own copy: the list changes only when the panel saves.
    editor->setupWMK4ForEdit(document);
    showOnCurrentImage(editor);
    if (auto *panel = dynamic_cast<ovkBasesWatermarkViewCtrl *>(editor->wmkTextViewOptions()))
        panel->setWmkList(ApplicationObjects::myWatermarksArrayCtrl());
    queueOrderFront(editor->window());
    makeKeyAndOrderFront(editor->window());
}

void EditorWindowsRegistry::newWatermark(QObject *)
{
    closeMainPreview();
    if (modifiers().testFlag(Qt::AltModifier)) {
        LightTableEditor *editor = LightTableEditors::newEditor();
        if (!editor)
            return;
        editor->setWatermarkName(kUntitledWatermark);
        if (QWidget *window = editor->editorWindow()) {
            window->setWindowTitle(editor->windowTitleForDocumentDisplayName(kUntitledWatermark));
            makeKeyAndOrderFront(window);
        }
        return;
    }
    wmkEditorNew();
    WMK4EditorText *editor = wmkEditor();
    if (!editor->mayReplaceDocument())
        return;
    editor->setupWMK4ForEdit(std::nullopt);
    editor->window()->show();
    editor->window()->raise();
    showOnCurrentImage(editor);
    makeKeyAndOrderFront(editor->window());
}

} // namespace qz::editors
