/*
 * Fits the QR-code kind into the set-up steps of the editor base through overrides. A document,
 * new or given, passes through the item clean-up and the panel kind, and the finishing step then
 * has the panel update the code from this editor.
 */
#include "app/editors/WMK4EditorQRCode.h"

#include "app/editors/NewWatermarkSettings.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/QRCodePanelUpdate.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

namespace qz::editors {

WMK4EditorQRCode::WMK4EditorQRCode(QObject *parent)
    : WMK4Editor(makeOptionPanel(WatermarkTypeQRCode), parent)
{
    window()->setObjectName(QLatin1String(kInterfaceFile));
}

void WMK4EditorQRCode::awakeFromNib()
{
    orderFrontRegardless();
    wakeWithPanel();
}

std::optional<QVariantMap> WMK4EditorQRCode::newTextSettings(const QString &name, const QString &sampleText,
                                                             qint64 wmkType)
{
    return newWatermarkSettings(NewWatermarkClass::QRCode, name, sampleText, wmkType);
}

std::optional<QVariantMap> WMK4EditorQRCode::newDocumentForSetup()
{
    return newTextSettings(QStringLiteral(""), QStringLiteral(""), WatermarkTypeQRCode);
}

qint64 WMK4EditorQRCode::cleanUpItem(QVariantMap &item)
{
    // Only derived text forms go; the plain text the code is made from is not among the removed
    // keys. An item without a stored kind answers -1, which does not reach the panel because
    // panelKind ignores it.
    removeKeys(item, {kWmkItemTextRTF, kWmkItemTextHTML, QStringLiteral("string_NNCoder")});
    copyShadowToText(item);
    return item.value(kWmkItemWatermarkType, -1).toLongLong();
}

qint64 WMK4EditorQRCode::panelKind(const QVariantMap &, qint64)
{
    return WatermarkTypeQRCode;
}

void WMK4EditorQRCode::finishSetup()
{
    // The update interface is separate from the panel's base class, so it is found at run time; a
    // null panel or one without the interface is skipped.
    if (auto *panel = dynamic_cast<QRCodePanelUpdate *>(wmkTextViewOptions()))
        panel->UpdateQRCodeSettings(this);
}

} // namespace qz::editors
