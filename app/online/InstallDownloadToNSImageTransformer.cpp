/*
 * Turns a watermark ID into one of two icons, asking the watermark list anew at each conversion
 * and keeping no result.
 */
#include "app/online/InstallDownloadToNSImageTransformer.h"

#include "app/online/QuoveraRedaction.h"
#include "app/settings/wmkImportExport.h"
#include "app/library/TypeToICONTransformer.h"
#include "engine/settings/WatermarkListController.h"

namespace qz::online {

void InstallDownloadToNSImageTransformer::initialize()
{
    // Later calls return at once, so the transformer is registered a single time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    setValueTransformer(std::make_shared<const InstallDownloadToNSImageTransformer>(), name);
}

bool InstallDownloadToNSImageTransformer::watermarkInstalled(const QString &identifier)
{
    if (identifier.isNull())
        return false;
    const qsizetype at = wmkImportExport::uidOfWmkExists(identifier);
    // A match needs both tests: a negative result and the not-found marker each count as absent.
    return at >= 0 && at != kWatermarkNotFound;
}

QVariant InstallDownloadToNSImageTransformer::transformedValue(const QVariant &value) const
{
    // The test is on the type, not the content: a null QString passes it and gets the download
    // icon, while a number gives an empty result.
    if (value.typeId() != QMetaType::QString)
        return QVariant();
    return shell::TypeToICONTransformer::applicationImage(watermarkInstalled(value.toString()) ? QStringLiteral("QVtick11")
                                                                                               : QStringLiteral("QVdownload24"));
}

QVariant InstallDownloadToNSImageTransformer::reverseTransformedValue(const QVariant &value) const
{
    logOnline(QStringLiteral("reverseTransformedValue %1 - %2:").arg(value.toString(), valueClassName(value)));
    return QVariant();
}

} // namespace qz::online
