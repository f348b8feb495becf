/*
 * Reads watermark documents and text lists without changing them, to supply the import and list
 * operations with graphic paths, names and log texts.
 */
#include "app/settings/wmkImportExport_p.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"

namespace qz::importexport {

QStringList distinctGraphicPaths(const QVariantMap &document)
{
    QStringList paths;
    for (const QVariant &entry : document.value(kWmkDocItems).toList()) {
        const QVariant path = entry.toMap().value(kWmkItemGraphicsPath);
        // Items without a graphic path, or with one that is no text, are passed over.
        if (path.typeId() != QMetaType::QString || path.toString().isEmpty())
            continue;
        if (!paths.contains(path.toString()))
            paths.append(path.toString());
    }
    return paths;
}

QString describeList(const QStringList &texts)
{
    return QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString nameOf(const QVariantMap &document, const QString &fallback)
{
    const QVariant name = document.value(kWmkDocName);
    // A name stored as a number also gives the fallback.
    return name.typeId() == QMetaType::QString ? name.toString() : fallback;
}

} // namespace qz::importexport
