/*
 * Stamps a kind on a document's header and on its edited item, then stores that item first in the
 * list. The document comes by value, so the caller's map stays unchanged.
 */
#include "app/editors/HeaderKindCleanUp.h"

#include "app/editors/EditedWatermark.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"

namespace qz::editors {

QVariantMap cleanUpWithHeaderKind(QVariantMap document, EditedWatermark &watermark, ObservableItem *item, qint64 kind,
                                  const QStringList &removedKeys)
{
    document.insert(kWmkDocWatermarkType, kind);
    watermark.setHeaderValue(kWmkDocWatermarkType, kind);
    if (!item)
        return document;
    QVariantMap values{{kWmkItemWatermarkType, kind}};
    for (const QString &key : removedKeys)
        values.insert(key, QVariant());
    // Must run before item->values() is read below, or entry 0 would keep the old kind.
    item->setValuesForKeys(values);
    QVariantList items = document.value(kWmkDocItems).toList();
    if (items.isEmpty())
        items.append(QVariantMap());
    items[0] = item->values();
    document.insert(kWmkDocItems, items);
    return document;
}

} // namespace qz::editors
