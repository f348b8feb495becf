/*
 * Ties together the full document list, a proxy that filters and sorts it, and a selection model
 * laid over the proxy. Two kinds of index follow from this: arranged indexes count the proxy's
 * rows, as the selection does, and list indexes count the model's rows. Edits are made on the
 * model, so arranged indexes are translated through listIndexOfArrangedObject() first. Selection
 * changes come back through selectionChanged(), which emits the signal and then posts the
 * notification.
 */
#include "app/library/QzlkArrayController.h"

#include "app/library/LibraryLog.h"
#include "app/library/TypeToICONTransformer.h"
#include "app/library/WatermarkArrangedProxy.h"
#include "app/library/WatermarkTableModel.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "platform/notify/NotificationCenter.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <utility>

namespace qz::shell {

QzlkArrayController::QzlkArrayController(QObject *parent)
    : QObject(parent)
{
    TypeToICONTransformer::initialize();
    m_model = new WatermarkTableModel(this);
    m_arranged = new WatermarkArrangedProxy(this);
    m_arranged->setSourceModel(m_model);
    m_selection = new QItemSelectionModel(m_arranged, this);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &QzlkArrayController::selectionChanged);

    // A list replaced from outside keeps the selection on the same watermarks.
    connect(m_model, &WatermarkTableModel::modelAboutToBeReset, this, [this] {
        // Read before the reset, while the selected rows still lead to the old documents;
        // afterwards the row numbers may mean others.
        m_identifiersBeforeReset.clear();
        for (const QVariant &document : selectedObjects())
            m_identifiersBeforeReset.append(document.toMap().value(kWmkDocID).toString());
    });
    connect(m_model, &WatermarkTableModel::listReplaced, this, [this] {
        // Empties the member before selecting, because selecting can run listeners that start
        // another reset.
        const QStringList identifiers = std::exchange(m_identifiersBeforeReset, QStringList());
        selectIdentifiers(identifiers);
        if (identifiers.isEmpty())
            selectionChanged();   // a reset drops the selection without telling
    });
    ApplicationObjects::setMyWatermarksArrayCtrl(this);
}

QzlkArrayController::~QzlkArrayController()
{
    // Another controller may have registered since, so the entry is cleared only while it still
    // names this one.
    if (ApplicationObjects::myWatermarksArrayCtrl() == this)
        ApplicationObjects::setMyWatermarksArrayCtrl(nullptr);
    // The selection model is a child object destroyed after this body, so its signals are cut off
    // here.
    disconnect(m_selection, nullptr, this, nullptr);
}

QAbstractItemModel *QzlkArrayController::arrangedModel() const
{
    return m_arranged;
}

void QzlkArrayController::selectionChanged()
{
    emit selectionDidChange();
    NotificationCenter::defaultCenter().post(kTableViewSelectionDidChangeNotification, this);
}

void QzlkArrayController::setFilterPredicate(const QString &searchText)
{
    m_arranged->setSearchText(searchText);
}

QString QzlkArrayController::filterPredicate() const
{
    return m_arranged->searchText();
}

void QzlkArrayController::selectIdentifiers(const QStringList &identifiers)
{
    QList<qsizetype> rows;
    const QVariantList arranged = arrangedObjects();
    for (qsizetype row = 0; row < arranged.size(); ++row) {
        const QVariant identifier = arranged.at(row).toMap().value(kWmkDocID);
        // The type check keeps out documents without a string identifier: toString() would turn a
        // missing one into empty text, which could match an empty entry in the list.
        if (identifier.typeId() == QMetaType::QString && identifiers.contains(identifier.toString()))
            rows.append(row);
    }
    setSelectionIndexes(rows);
}

QVariantList QzlkArrayController::arrangedObjects() const
{
    QVariantList arranged;
    const int count = m_arranged->rowCount();
    arranged.reserve(count);
    for (int row = 0; row < count; ++row)
        arranged.append(m_model->documents().at(m_arranged->mapToSource(m_arranged->index(row, 0)).row()));
    return arranged;
}

QList<qsizetype> QzlkArrayController::selectionIndexes() const
{
    // Rows with any selected cell: the table selects whole rows, hidden columns included or not.
    QList<qsizetype> rows;
    for (const QItemSelectionRange &range : m_selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    // Ranges can share rows when they cover different columns: rows 2-4 and 3-5 give 2, 3, 4, 3,
    // 4, 5, which becomes 2, 3, 4, 5. Callers get ascending rows without duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool QzlkArrayController::setSelectionIndexes(const QList<qsizetype> &indexes)
{
    const int count = m_arranged->rowCount();
    QItemSelection selection;
    for (const qsizetype row : indexes) {
        // One index out of range refuses the whole call, and the existing selection stays as it
        // was.
        if (row < 0 || row >= count)
            return false;
        selection.select(m_arranged->index(int(row), 0), m_arranged->index(int(row), m_arranged->columnCount() - 1));
    }
    // An unchanged selection returns early and posts nothing. The comparison is with a sorted list
    // without duplicates, so {3, 1} does not equal a selection of rows 1 and 3 and goes on to
    // select().
    if (indexes == selectionIndexes())
        return true;
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current index to the last row given without altering the selection just
    // made.
    if (!indexes.isEmpty())
        m_selection->setCurrentIndex(m_arranged->index(int(indexes.last()), 0), QItemSelectionModel::NoUpdate);
    return true;
}

QVariantList QzlkArrayController::selectedObjects() const
{
    QVariantList selected;
    for (const qsizetype row : selectionIndexes())
        selected.append(m_model->documents().at(m_arranged->mapToSource(m_arranged->index(int(row), 0)).row()));
    return selected;
}

void QzlkArrayController::addObject(const QVariantMap &document)
{
    // Appends to the full list; where the document shows up, if at all, depends on the filter and
    // sort.
    m_model->insertDocument(m_model->rowCount(), document);
}

void QzlkArrayController::insertObject(const QVariantMap &document, qsizetype arrangedIndex)
{
    const qsizetype count = m_arranged->rowCount();
    if (arrangedIndex < 0 || arrangedIndex > count) {
        QZ_LOG(lcLibrary) << QStringLiteral("insertObject: index %1 outside the arranged list of %2").arg(arrangedIndex).arg(count);
        return;
    }
    // The new document goes before the list row of the one now shown at that index. With a list of
    // 5 whose rows 1 and 4 are shown in that order, index 1 inserts at list row 4, and index 2,
    // the end, inserts at 5.
    const qsizetype listIndex = arrangedIndex == count ? m_model->rowCount() : listIndexOfArrangedObject(arrangedIndex);
    m_model->insertDocument(listIndex, document);
}

void QzlkArrayController::removeObjectsAtArrangedObjectIndexes(const QList<qsizetype> &indexes)
{
    QList<qsizetype> rows;
    for (const qsizetype index : indexes) {
        // Every index is translated before anything is removed, since a removal would shift the
        // rows behind the later ones. An invalid index is logged and skipped, and the rest are
        // still removed.
        const qsizetype listIndex = listIndexOfArrangedObject(index);
        if (listIndex == kWatermarkNotFound)
            QZ_LOG(lcLibrary) << QStringLiteral("removeObjects: index %1 outside the arranged list of %2").arg(index).arg(m_arranged->rowCount());
        else
            rows.append(listIndex);
    }
    m_model->removeDocuments(rows);
}

void QzlkArrayController::replaceObjectAtListIndex(qsizetype listIndex, const QVariantMap &document)
{
    // This index counts the full list, filtered-out documents included, so an arranged index has
    // to be converted before it is passed here.
    if (listIndex < 0 || listIndex >= m_model->rowCount()) {
        QZ_LOG(lcLibrary) << QStringLiteral("replaceObject: index %1 outside the list of %2").arg(listIndex).arg(m_model->rowCount());
        return;
    }
    m_model->replaceDocument(listIndex, document);
}

qsizetype QzlkArrayController::listIndexOfArrangedObject(qsizetype arrangedIndex) const
{
    // Checking against the row count first also makes the narrowing to int below lossless.
    if (arrangedIndex < 0 || arrangedIndex >= m_arranged->rowCount())
        return kWatermarkNotFound;
    return m_arranged->mapToSource(m_arranged->index(int(arrangedIndex), 0)).row();
}

} // namespace qz::shell
