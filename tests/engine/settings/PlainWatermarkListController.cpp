/*
 * Keeps a searchable, selectable view over the watermark list in the shared settings, without a
 * copy of the list. Two kinds of number run through the code: positions in the whole list, and
 * arranged indexes that count only the documents passing the search. arrangedPositions()
 * translates between them, and the public methods build on it. The selection is stored as list
 * positions, so edits that shift documents must shift it too. Each edit reads the list, changes
 * that value and writes the whole list back.
 */
#include "tests/engine/settings/PlainWatermarkListController.h"

#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"

#include <algorithm>

namespace qz::test {

namespace {

QVariantList content()
{
    return QuazelGBSettings::sharedInstance()->watermarkTemplateList();
}

void setContent(const QVariantList &list)
{
    QuazelGBSettings::sharedInstance()->setWatermarkTemplateList(list);
}

} // namespace

// Registers a plain pointer, so the object must stay at its address while it is registered. A
// controller made later takes the place of an earlier one.
PlainWatermarkListController::PlainWatermarkListController()
{
    ApplicationObjects::setMyWatermarksArrayCtrl(this);
}

PlainWatermarkListController::~PlainWatermarkListController()
{
    // Clears the registration only if it is still this object's; otherwise destroying an older
    // controller would unregister a newer one.
    if (ApplicationObjects::myWatermarksArrayCtrl() == this)
        ApplicationObjects::setMyWatermarksArrayCtrl(nullptr);
}

void PlainWatermarkListController::setSearchText(const QString &text)
{
    // The selection is left alone: a selected document hidden by the search is missing from
    // selectionIndexes() but is selected again once the search shows it.
    m_searchText = text;
}

void PlainWatermarkListController::selectIdentifiers(const QStringList &identifiers)
{
    // Replaces the old selection. Walking the list from the front leaves the positions ascending,
    // and hidden documents are selected too.
    m_selectedPositions.clear();
    const QVariantList list = content();
    for (qsizetype position = 0; position < list.size(); ++position) {
        if (identifiers.contains(list.at(position).toMap().value(kWmkDocID).toString()))
            m_selectedPositions.append(position);
    }
}

QList<qsizetype> PlainWatermarkListController::arrangedPositions() const
{
    // With the names "Draft", "Final", "Draft 2" and the search "draft" the result is {0, 2}:
    // arranged index 1 stands for list position 2.
    QList<qsizetype> positions;
    const QVariantList list = content();
    for (qsizetype position = 0; position < list.size(); ++position) {
        const QString name = list.at(position).toMap().value(kWmkDocName).toString();
        if (m_searchText.isEmpty() || name.contains(m_searchText, Qt::CaseInsensitive))
            positions.append(position);
    }
    return positions;
}

QVariantList PlainWatermarkListController::arrangedObjects() const
{
    const QVariantList list = content();
    QVariantList arranged;
    for (const qsizetype position : arrangedPositions())
        arranged.append(list.at(position));
    return arranged;
}

QList<qsizetype> PlainWatermarkListController::selectionIndexes() const
{
    // Translates back from positions to arranged indexes. With arranged positions {0, 2} and
    // selected positions {1, 2} the result is {1}, as position 1 is hidden.
    const QList<qsizetype> arranged = arrangedPositions();
    QList<qsizetype> indexes;
    for (qsizetype index = 0; index < arranged.size(); ++index) {
        if (m_selectedPositions.contains(arranged.at(index)))
            indexes.append(index);
    }
    return indexes;
}

bool PlainWatermarkListController::setSelectionIndexes(const QList<qsizetype> &indexes)
{
    const QList<qsizetype> arranged = arrangedPositions();
    QList<qsizetype> positions;
    for (const qsizetype index : indexes) {
        // One index out of range rejects the whole call, and the old selection stays because it is
        // only assigned after the loop.
        if (index < 0 || index >= arranged.size())
            return false;
        positions.append(arranged.at(index));
    }
    // Callers may pass indexes in any order; sorting keeps the stored positions ascending.
    std::sort(positions.begin(), positions.end());
    m_selectedPositions = positions;
    return true;
}

QVariantList PlainWatermarkListController::selectedObjects() const
{
    const QVariantList arranged = arrangedObjects();
    QVariantList selected;
    for (const qsizetype index : selectionIndexes())
        selected.append(arranged.at(index));
    return selected;
}

void PlainWatermarkListController::addObject(const QVariantMap &document)
{
    // Appending moves no other document, so the selection needs no change. The search is not
    // consulted, and the new document may be hidden.
    setContent(content() << document);
}

void PlainWatermarkListController::insertObject(const QVariantMap &document, qsizetype arrangedIndex)
{
    const QList<qsizetype> arranged = arrangedPositions();
    if (arrangedIndex < 0 || arrangedIndex > arranged.size())
        return;
    QVariantList list = content();
    // An index equal to the arranged count means the end of the whole list, behind hidden
    // documents as well. With arranged positions {0, 2} in a list of 4, index 1 inserts at 2 and
    // index 2 inserts at 4.
    const qsizetype position = arrangedIndex == arranged.size() ? list.size() : arranged.at(arrangedIndex);
    list.insert(position, document);
    // Documents at or behind the insertion point move up by one, and their selection moves with
    // them. This is done before the list is written, so the two already agree at that moment.
    for (qsizetype &selected : m_selectedPositions) {
        if (selected >= position)
            ++selected;
    }
    setContent(list);
}

void PlainWatermarkListController::removeObjectsAtArrangedObjectIndexes(const QList<qsizetype> &indexes)
{
    const QList<qsizetype> arranged = arrangedPositions();
    QList<qsizetype> positions;
    for (const qsizetype index : indexes) {
        // Indexes out of range are skipped here and the others still removed, unlike in
        // setSelectionIndexes().
        if (index >= 0 && index < arranged.size())
            positions.append(arranged.at(index));
    }
    // Removing from the back keeps the smaller positions valid, and dropping duplicates keeps a
    // repeated index from removing a neighbour. Removing {3, 1} with {1, 2, 4} selected gives {1,
    // 2, 3} after the first step and {1, 2} after the second.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QVariantList list = content();
    for (const qsizetype position : positions) {
        list.removeAt(position);
        m_selectedPositions.removeAll(position);
        for (qsizetype &selected : m_selectedPositions) {
            if (selected > position)
                --selected;
        }
    }
    setContent(list);
}

void PlainWatermarkListController::replaceObjectAtListIndex(qsizetype listIndex, const QVariantMap &document)
{
    QVariantList list = content();
    // Takes a position in the whole list, not an arranged index, so hidden documents can be
    // replaced. The count stays the same and the selection remains valid.
    if (listIndex < 0 || listIndex >= list.size())
        return;
    list[listIndex] = document;
    setContent(list);
}

qsizetype PlainWatermarkListController::listIndexOfArrangedObject(qsizetype arrangedIndex) const
{
    const QList<qsizetype> arranged = arrangedPositions();
    if (arrangedIndex < 0 || arrangedIndex >= arranged.size())
        return kWatermarkNotFound;
    return arranged.at(arrangedIndex);
}

} // namespace qz::test
