/*
 * Opens graphic and signature items alike: cleanUpItem strips the text and repairs colours and
 * shadow in place, and the panel is told the graphic kind whatever the item says. Waking shows the
 * window first, then has the base set up a new document made through newTextSettings.
 */
#include "app/editors/WMK4EditorGraphic.h"

#include "app/editors/NewWatermarkSettings.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

namespace qz::editors {

WMK4EditorGraphic::WMK4EditorGraphic(QObject *parent)
    : WMK4GestureEditor(makeOptionPanel(WatermarkTypeGraphic), parent)
{
    window()->setObjectName(QLatin1String(kInterfaceFile));
}

void WMK4EditorGraphic::awakeFromNib()
{
    orderFrontRegardless();
    wakeWithPanel();
}

std::optional<QVariantMap> WMK4EditorGraphic::newTextSettings(const QString &name, const QString &sampleText,
                                                              qint64 wmkType)
{
    return newWatermarkSettings(NewWatermarkClass::Graphic, name, sampleText, wmkType);
}

std::optional<QVariantMap> WMK4EditorGraphic::newDocumentForSetup()
{
    return newTextSettings(QStringLiteral(""), QStringLiteral("NA"), WatermarkTypeGraphic);
}

qint64 WMK4EditorGraphic::cleanUpItem(QVariantMap &item)
{
    removeArchivedText(item);
    item.remove(kWmkItemTextUTF8);
    // The corner radius is the document's: the editor shows it and a save keeps it.
    repairClearColors(item);
    copyShadowToText(item);
    return item.value(kWmkItemWatermarkType, -1).toLongLong();
}

qint64 WMK4EditorGraphic::panelKind(const QVariantMap &, qint64)
{
    // For a signature item cleanUpItem answers 7, yet the panel gets 3; the same holds for the -1
    // of a document without items.
    return WatermarkTypeGraphic;
}

} // namespace qz::editors
