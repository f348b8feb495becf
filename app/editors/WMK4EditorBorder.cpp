/*
 * Fits the border kind into the shared editor. Waking shows the window, prepares the art browser,
 * then has the base set up a new document, which newDocumentForSetup gets from newTextSettings. An
 * item being opened passes through cleanUpItem, and the base hands the kind it answers to the
 * panel unchanged.
 */
#include "app/editors/WMK4EditorBorder.h"

#include "app/editors/NewWatermarkSettings.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

namespace qz::editors {

WMK4EditorBorder::WMK4EditorBorder(QObject *parent)
    : WMK4Editor(makeOptionPanel(WatermarkTypeBorder), parent)
    , m_browser(WatermarkTypeBorder, *this)
{
    window()->setObjectName(QLatin1String(kInterfaceFile));
}

WMK4EditorBorder::~WMK4EditorBorder() = default;

void WMK4EditorBorder::awakeFromNib()
{
    orderFrontRegardless();
    // The cast gives null when the panel is of another class.
    m_browser.prepare({kCellSize, kIntercellSpacing, false},
                      dynamic_cast<ovkBasesWatermarkViewCtrl *>(wmkTextViewOptions()));
    wakeWithPanel();
}

std::optional<QVariantMap> WMK4EditorBorder::newTextSettings(const QString &name, const QString &sampleText,
                                                             qint64 wmkType)
{
    return newWatermarkSettings(NewWatermarkClass::Border, name, sampleText, wmkType);
}

std::optional<QVariantMap> WMK4EditorBorder::newDocumentForSetup()
{
    return newTextSettings(QStringLiteral(""), QStringLiteral("NA"), WatermarkTypeBorder);
}

qint64 WMK4EditorBorder::cleanUpItem(QVariantMap &item)
{
    removeArchivedText(item);
    // removeArchivedText leaves the plain text in place, so it is removed separately.
    item.remove(kWmkItemTextUTF8);
    return item.value(kWmkItemWatermarkType, -1).toLongLong();
}

} // namespace qz::editors
