/*
 * Holds a watermark document while its first item is edited live in m_item. The stored documents
 * may lag behind that item, so readers get a copy with its current values merged in by withItem,
 * and writeBack makes the merge permanent. Once a panel document is set, header edits go to it
 * instead of the main document, until setDocument drops it.
 */
#include "app/editors/EditedWatermark.h"

#include "engine/settings/DocumentKeys.h"

namespace qz::editors {

EditedWatermark::EditedWatermark(QObject *parent)
    : QObject(parent)
{
    connect(&m_item, &ObservableItem::changed, this, &EditedWatermark::changed);
}

void EditedWatermark::setDocument(const std::optional<QVariantMap> &document)
{
    m_document = document;
    m_panelDocument.reset();
    const QVariantList items = document ? document->value(kWmkDocItems).toList() : QVariantList();
    m_hasItem = !items.isEmpty();
    // Mutes the item while its values are replaced, so the swap itself is not forwarded as a
    // change; listeners get the one signal below.
    const QSignalBlocker quiet(&m_item);
    m_item.replaceValues(m_hasItem ? items.first().toMap() : QVariantMap());
    emit changed();
}

QVariantMap EditedWatermark::withItem(QVariantMap document) const
{
    // A document loaded without items stays without them, whatever m_item holds.
    if (!m_hasItem)
        return document;
    QVariantList items = document.value(kWmkDocItems).toList();
    if (items.isEmpty())
        items.append(QVariant());
    items[0] = m_item.values();
    document.insert(kWmkDocItems, items);
    return document;
}

QVariantMap EditedWatermark::document() const
{
    return m_document ? withItem(*m_document) : QVariantMap();
}

bool EditedWatermark::writeBack()
{
    if (!m_document || !m_hasItem)
        return false;
    *m_document = withItem(*m_document);
    return true;
}

void EditedWatermark::setHeaderValue(const QString &key, const QVariant &value)
{
    QVariantMap *target = m_panelDocument ? &*m_panelDocument : (m_document ? &*m_document : nullptr);
    if (!target)
        return;
    if (value.isValid())
        target->insert(key, value);
    else
        target->remove(key);
    emit changed();
}

void EditedWatermark::setHeaderValues(const QVariantMap &values)
{
    QVariantMap *target = m_panelDocument ? &*m_panelDocument : (m_document ? &*m_document : nullptr);
    if (!target)
        return;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // The item list is skipped, because the live item supplies its first entry.
        if (it.key() != kWmkDocItems)
            target->insert(it.key(), it.value());
    }
    emit changed();
}

QVariantMap EditedWatermark::panelDocument() const
{
    return m_panelDocument ? withItem(*m_panelDocument) : document();
}

void EditedWatermark::setPanelDocument(const QVariantMap &document)
{
    m_panelDocument = document;
    emit changed();
}

} // namespace qz::editors
