#pragma once

// The items of the watermark edited on the light table, in order, with the selection. Every item
// is one ObservableItem held by this controller, the canvas and the item layers alike, so a write
// through any of them is seen by all. Items are plain dictionaries only when a watermark is loaded
// (setContentFromMaps) and saved (contentAsMaps).
//
// Every change of the arranged items (insert, remove, new content) is announced by one
// arrangedObjectsChanged with the change kind "setting" (1): the canvas rebuilds all its item
// layers on it. Main thread only.

#include "engine/settings/ObservableItem.h"

#include <QList>
#include <QObject>
#include <QVariantList>

#include <memory>

namespace qz::lighttable {

using ItemRef = std::shared_ptr<qz::ObservableItem>;
// Indexes of items, ascending, each once.
using IndexSet = QList<qsizetype>;

// Sorts the indexes and drops repeats.
IndexSet normalizedIndexSet(IndexSet indexes);

class SlidesArrayController final : public QObject
{
    Q_OBJECT

public:
    // The change kind of a notice that replaced the whole list.
    static constexpr int kChangeSetting = 1;
    // The key path under which the canvas observes the arranged items.
    static inline const QString kArrangedObjects = QStringLiteral("arrangedObjects");

    explicit SlidesArrayController(QObject *parent = nullptr);
    ~SlidesArrayController() override;

    QList<ItemRef> arrangedObjects() const { return m_items; }
    qsizetype count() const { return m_items.size(); }

    // A new empty item, not yet in the list.
    ItemRef newObject() const;
    void addObject(ItemRef item);
    // At an arranged index (clamped to the list).
    void insertObject(ItemRef item, qsizetype index);
    void removeObjectAtArrangedObjectIndex(qsizetype index);
    // Removes the item itself (identity, not equal values); NO when it is not in the list.
    bool removeObject(const qz::ObservableItem *item);
    void setContent(QList<ItemRef> items);

    // Loading and saving: the items as dictionaries.
    void setContentFromMaps(const QVariantList &items);
    QVariantList contentAsMaps() const;

    IndexSet selectionIndexes() const { return m_selection; }
    // Indexes past the list are dropped.
    void setSelectionIndexes(const IndexSet &indexes);

signals:
    void arrangedObjectsChanged(int changeKind);
    void selectionIndexesChanged();

private:
    void announce();

    QList<ItemRef> m_items;
    IndexSet m_selection;
};

} // namespace qz::lighttable
