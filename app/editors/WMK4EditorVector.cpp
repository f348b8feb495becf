/*
 * Joins the vector option panel to a clip-art browser inside one gesture-aware editor. Waking up
 * prepares the browser with the panel and then wakes the panel; opened items are stripped and
 * repaired before the panel shows them.
 */
#include "app/editors/WMK4EditorVector.h"

#include "app/editors/NewWatermarkSettings.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

namespace qz::editors {

// The base is built before the member, so the browser receives an editor whose panel has already
// been handed over.
WMK4EditorVector::WMK4EditorVector(QObject *parent)
    : WMK4GestureEditor(makeOptionPanel(WatermarkTypeVectorClipArt), parent)
    , m_browser(WatermarkTypeVectorClipArt, *this)
{
    window()->setObjectName(QLatin1String(kInterfaceFile));
}

WMK4EditorVector::~WMK4EditorVector() = default;

void WMK4EditorVector::awakeFromNib()
{
    orderFrontRegardless();
    // A panel of another class reaches the browser as null, since the cast then fails.
    m_browser.prepare({kCellSize, kIntercellSpacing, true},
                      dynamic_cast<ovkBasesWatermarkViewCtrl *>(wmkTextViewOptions()));
    wakeWithPanel();
}

std::optional<QVariantMap> WMK4EditorVector::newTextSettings(const QString &name, const QString &sampleText,
                                                             qint64 wmkType)
{
    return newWatermarkSettings(NewWatermarkClass::Vector, name, sampleText, wmkType);
}

std::optional<QVariantMap> WMK4EditorVector::newDocumentForSetup()
{
    // A graphic item: the panel's kind change makes it clip art.
    return newTextSettings(QStringLiteral(""), QStringLiteral("NA"), WatermarkTypeGraphic);
}

qint64 WMK4EditorVector::cleanUpItem(QVariantMap &item)
{
    removeArchivedText(item);
    removeKeys(item, {kWmkItemTextUTF8, kWmkItemMode});
    repairClearColors(item);
    copyShadowToText(item);
    return item.value(kWmkItemWatermarkType, -1).toLongLong();
}

// Both arguments are ignored, so the new document made as a graphic item still opens the panel as
// clip art.
qint64 WMK4EditorVector::panelKind(const QVariantMap &, qint64)
{
    return WatermarkTypeVectorClipArt;
}

} // namespace qz::editors
