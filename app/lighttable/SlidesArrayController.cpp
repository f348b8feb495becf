/*
 * Keeps the ordered list of shared items and the selection that points into it by index. Adding,
 * inserting and the map loader all funnel into insertObject or setContent, which refuse null
 * items, so the rest of the code dereferences entries unchecked. Each change updates the list and
 * selection first and announces afterwards, so a slot that reads back during the signal sees
 * indexes that fit the list.
 */
#include "app/lighttable/SlidesArrayController.h"

#include <algorithm>

namespace qz::lighttable {

IndexSet normalizedIndexSet(IndexSet indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

SlidesArrayController::SlidesArrayController(QObject *parent)
    : QObject(parent)
{
}

SlidesArrayController::~SlidesArrayController() = default;

ItemRef SlidesArrayController::newObject() const
{
    return std::make_shared<qz::ObservableItem>();
}

void SlidesArrayController::addObject(ItemRef item)
{
    insertObject(std::move(item), m_items.size());
}

// A null item is ignored without a notice. An index outside the list is pulled to its nearest end:
// with 3 items, 10 appends and -1 puts the item first.
void SlidesArrayController::insertObject(ItemRef item, qsizetype index)
{
    if (!item)
        return;
    index = std::clamp<qsizetype>(index, 0, m_items.size());
    m_items.insert(index, std::move(item));
    announce();
}

void SlidesArrayController::removeObjectAtArrangedObjectIndex(qsizetype index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // The item lives on until everyone who holds it has let it go.
    const ItemRef removed = m_items.takeAt(index);
    // Indexes below the removed one stay, the removed one drops out and higher ones move down by
    // one. With 1 and 3 selected, removing 1 leaves 2, which is the item that was at 3.
    IndexSet kept;
    for (qsizetype i : std::as_const(m_selection)) {
        if (i < index)
            kept.append(i);
        else if (i > index)
            kept.append(i - 1);
    }
    const bool selectionChanged = kept != m_selection;
    m_selection = kept;
    announce();
    if (selectionChanged)
        emit selectionIndexesChanged();
}

bool SlidesArrayController::removeObject(const qz::ObservableItem *item)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item) {
            removeObjectAtArrangedObjectIndex(i);
            return true;
        }
    }
    return false;
}

void SlidesArrayController::setContent(QList<ItemRef> items)
{
    items.removeAll(nullptr);
    m_items = std::move(items);
    // Remembered before the clear, so that replacing the content with nothing selected sends no
    // selection notice.
    const bool hadSelection = !m_selection.isEmpty();
    m_selection.clear();
    announce();
    if (hadSelection)
        emit selectionIndexesChanged();
}

void SlidesArrayController::setContentFromMaps(const QVariantList &items)
{
    QList<ItemRef> made;
    for (const QVariant &entry : items)
        made.append(std::make_shared<qz::ObservableItem>(entry.toMap()));
    setContent(std::move(made));
}

QVariantList SlidesArrayController::contentAsMaps() const
{
    QVariantList maps;
    for (const ItemRef &item : m_items)
        maps.append(item->values());
    return maps;
}

void SlidesArrayController::setSelectionIndexes(const IndexSet &indexes)
{
    // The selection stays sorted, without repeats and inside the list: for 3 items, a request of
    // 2, 0, 2, 5 is stored as 0, 2. Asking for the selection already held emits nothing, which
    // stops two views that mirror each other from looping.
    IndexSet kept;
    for (qsizetype i : normalizedIndexSet(indexes)) {
        if (i >= 0 && i < m_items.size())
            kept.append(i);
    }
    // Element by element: Qt's own comparison hands a null buffer to memcmp for an empty list.
    if (std::ranges::equal(kept, m_selection))
        return;
    m_selection = kept;
    emit selectionIndexesChanged();
}

void SlidesArrayController::announce()
{
    emit arrangedObjectsChanged(kChangeSetting);
}

} // namespace qz::lighttable
