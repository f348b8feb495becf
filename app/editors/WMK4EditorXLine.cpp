/*
 * Fits crossing lines into the editor base's set-up, building a complete document itself when none
 * is given. Unlike the item-based editors, it lets the document header decide the kind the panel
 * gets.
 */
#include "app/editors/WMK4EditorXLine.h"

#include "app/editors/EditorsLog.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkFormatUtils.h"

#include <QVariantList>

namespace qz::editors {

WMK4EditorXLine::WMK4EditorXLine(QObject *parent)
    : WMK4Editor(makeOptionPanel(WatermarkTypeCrossingLines), parent)
{
    window()->setObjectName(QLatin1String(kInterfaceFile));
}

void WMK4EditorXLine::awakeFromNib()
{
    orderFrontRegardless();
    wakeWithPanel();
}

std::optional<QVariantMap> WMK4EditorXLine::newDocumentForSetup()
{
    // The kind is stored twice: panelKind reads the one in the header, cleanUpItem the one in the
    // item. Leaving out the header's would send each new document through the logged fallback.
    QVariantMap document = wmkFormatUtils::makeWmkHeader(wmkFormatUtils::copyUIDString(), QStringLiteral(""));
    document.insert(kWmkDocWatermarkType, qint64(WatermarkTypeCrossingLines));
    const QVariantMap item{{kWmkItemWatermarkType, qint64(WatermarkTypeCrossingLines)},
                           {kLTViewWmkPropertyCGBlendMode, qint64(1000)},
                           {kLTViewWmkPropertyEffect, qint64(1)},
                           {kLTViewWmkPropertyLocationUnits,
                            qint64(QuazelGBSettings::sharedInstance()->locationUnits())}};
    document.insert(kWmkDocItems, QVariantList{item});
    return document;
}

qint64 WMK4EditorXLine::cleanUpItem(QVariantMap &item)
{
    // Nothing in the item is changed; -1 stands for a missing kind.
    return item.value(kWmkItemWatermarkType, -1).toLongLong();
}

qint64 WMK4EditorXLine::panelKind(const QVariantMap &document, qint64)
{
    // A kind present in the header is passed on whatever its value, even 0; the fallback covers
    // only a missing key.
    if (document.contains(kWmkDocWatermarkType))
        return document.value(kWmkDocWatermarkType).toLongLong();
    QZ_LOG(lcEditors) << QStringLiteral("setupWMK4ForEdit: the crossing-lines watermark has no kind in its header, "
                                        "edited as kind 13");
    return WatermarkTypeCrossingLines;
}

} // namespace qz::editors
