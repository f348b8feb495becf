// The points where the watermark list's own operations join the settings object. Each one runs the
// installed operation (QuazelGBSettings::setWatermarkListHooks) or, without one, the plain step that
// keeps the stored list intact.

#include "engine/settings/QuazelGBSettings.h"

#include "engine/settings/PrefsKeys.h"
#include "platform/core/DebugLog.h"

void QuazelGBSettings::loadWmksList(const QVariantMap &prefs)
{
    if (watermarkListHooks().loadWmksList) {
        watermarkListHooks().loadWmksList(*this, prefs);
        return;
    }
    const QVariant stored = prefs.value(kPrefsWatermarkTemplateList);
    if (stored.typeId() == QMetaType::QVariantList)
        setWatermarkTemplateList(stored.toList());
    else if (stored.isValid()) {
        QZ_LOG_IF(qz::DebugImportPrefs, lcSettings)
            << QStringLiteral("stored watermarkTemplateList of type %1 ignored").arg(QLatin1String(stored.typeName()));
    }
    validateWatermarkList();
}

void QuazelGBSettings::validateWatermarkList()
{
    if (watermarkListHooks().validateWatermarkList) {
        watermarkListHooks().validateWatermarkList(*this);
        return;
    }
    if (watermarkTemplateList().isEmpty())
        setDefaultIfNilList();
}

QVariantList QuazelGBSettings::makeMutableOSXTemplateList(const QVariantList &list) const
{
    if (watermarkListHooks().makeMutableOSXTemplateList)
        return watermarkListHooks().makeMutableOSXTemplateList(list);
    return list;
}
