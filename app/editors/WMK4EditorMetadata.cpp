/*
 * Edits photo-tags items without altering them on opening, and builds its minimal new document
 * itself because the inherited newTextSettings answers none. Waking shows the window, then has the
 * base set that document up.
 */
#include "app/editors/WMK4EditorMetadata.h"

#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkFormatUtils.h"

#include <QVariantList>

namespace qz::editors {

WMK4EditorMetadata::WMK4EditorMetadata(QObject *parent)
    : WMK4Editor(makeOptionPanel(WatermarkTypePhotoTags), parent)
{
    window()->setObjectName(QLatin1String(kInterfaceFile));
}

void WMK4EditorMetadata::awakeFromNib()
{
    orderFrontRegardless();
    wakeWithPanel();
}

std::optional<QVariantMap> WMK4EditorMetadata::newDocumentForSetup()
{
    QVariantMap document = wmkFormatUtils::makeWmkHeader(wmkFormatUtils::copyUIDString(), QStringLiteral(""));
    const QVariantMap item{{kWmkItemWatermarkType, qint64(WatermarkTypePhotoTags)}};
    document.insert(kWmkDocItems, QVariantList{item});
    return document;
}

qint64 WMK4EditorMetadata::cleanUpItem(QVariantMap &item)
{
    return item.value(kWmkItemWatermarkType, -1).toLongLong();
}

qint64 WMK4EditorMetadata::panelKind(const QVariantMap &, qint64)
{
    return WatermarkTypePhotoTags;
}

void WMK4EditorMetadata::finishSetup()
{
    // Runs in place of the base's focus step. Through updateImageWatermarked it also turns
    // watermarking on and takes the main window's current image path; an unchanged picture and
    // document are not drawn again.
    changeColor();
}

} // namespace qz::editors
