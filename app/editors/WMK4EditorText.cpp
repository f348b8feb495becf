/*
 * Supplies the text kinds' panel, new items and clean-up to the gesture-aware editor base, where
 * the clean-up also works out a kind for items that carry none.
 */
#include "app/editors/WMK4EditorText.h"

#include "app/editors/NewWatermarkSettings.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

namespace qz::editors {

WMK4EditorText::WMK4EditorText(QObject *parent)
    : WMK4GestureEditor(makeOptionPanel(WatermarkTypeText), parent)
{
    window()->setObjectName(QLatin1String(kInterfaceFile));
}

std::optional<QVariantMap> WMK4EditorText::newTextSettings(const QString &name, const QString &sampleText,
                                                           qint64 wmkType)
{
    return newWatermarkSettings(NewWatermarkClass::Text, name, sampleText, wmkType);
}

qint64 WMK4EditorText::cleanUpItem(QVariantMap &item)
{
    // The key is tested, not its value, so a stored 0 is answered as 0. Such items leave here
    // unchanged, with their archived text forms.
    if (item.contains(kWmkItemWatermarkType))
        return item.value(kWmkItemWatermarkType).toLongLong();
    removeArchivedText(item);
    // The graphics path is tested first, so an item with both a path and a plain text counts as
    // graphic.
    if (item.contains(kWmkItemGraphicsPath))
        return WatermarkTypeGraphic;
    if (item.contains(kWmkItemTextUTF8))
        return WatermarkTypeText;
    return -1;
}

} // namespace qz::editors
