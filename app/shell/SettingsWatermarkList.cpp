/*
 * Keeps a selection of positions over the watermark documents in the shared settings. The list
 * itself is not copied here: each read fetches it from the settings, and each edit takes the list,
 * changes it and stores it whole. Selections set by position or by identifier both end in
 * setSelectedPositions, which normalizes, saves and signals; removal adjusts the selection itself,
 * because positions shift while it runs. Insertion and removal move the stored positions so that
 * the same documents stay selected.
 */
#include "app/shell/SettingsWatermarkList.h"

#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"

#include <algorithm>

namespace qz::shell {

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

SettingsWatermarkList::SettingsWatermarkList(QObject *parent)
    : QObject(parent)
{
    ApplicationObjects::setMyWatermarksArrayCtrl(this);
}

// Unregisters only when this object is still the registered controller, so one registered later in
// its place stays registered.
SettingsWatermarkList::~SettingsWatermarkList()
{
    if (ApplicationObjects::myWatermarksArrayCtrl() == this)
        ApplicationObjects::setMyWatermarksArrayCtrl(nullptr);
}

// Sorts and drops duplicates first, so {4, 1, 4} becomes {1, 4} and compares equal to the same
// selection given in another order. An unchanged selection is neither saved nor signalled. The
// member is set before the save because selectedObjects() reads it.
void SettingsWatermarkList::setSelectedPositions(QList<qsizetype> positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions == m_selectedPositions)
        return;
    m_selectedPositions = positions;
    QuazelGBSettings::saveUIDofSelectedWmks(selectedObjects());
    emit selectionChanged();
}

// Identifiers that match no document are ignored, and if none matches the selection becomes empty.
// Documents that share an identifier are all selected.
void SettingsWatermarkList::selectIdentifiers(const QStringList &identifiers)
{
    QList<qsizetype> positions;
    const QVariantList list = content();
    for (qsizetype position = 0; position < list.size(); ++position) {
        if (identifiers.contains(list.at(position).toMap().value(kWmkDocID).toString()))
            positions.append(position);
    }
    setSelectedPositions(positions);
}

QVariantList SettingsWatermarkList::arrangedObjects() const
{
    return content();
}

QList<qsizetype> SettingsWatermarkList::selectionIndexes() const
{
    return m_selectedPositions;
}

// All or nothing: one index outside the list refuses the whole request and leaves the selection as
// it was. An empty list of indexes is valid and clears the selection.
bool SettingsWatermarkList::setSelectionIndexes(const QList<qsizetype> &indexes)
{
    const qsizetype count = content().size();
    for (const qsizetype index : indexes) {
        if (index < 0 || index >= count)
            return false;
    }
    setSelectedPositions(indexes);
    return true;
}

// The list is read anew here, so a position past its present end is skipped rather than read.
QVariantList SettingsWatermarkList::selectedObjects() const
{
    const QVariantList list = content();
    QVariantList selected;
    for (const qsizetype position : m_selectedPositions) {
        if (position < list.size())
            selected.append(list.at(position));
    }
    return selected;
}

void SettingsWatermarkList::addObject(const QVariantMap &document)
{
    setContent(content() << document);
}

// An index equal to the list's size is allowed and appends. Selected positions at or after the
// index move up by one: with {1, 3} selected, an insertion at 2 gives {1, 4}. The same documents
// stay selected, so nothing is signalled.
void SettingsWatermarkList::insertObject(const QVariantMap &document, qsizetype arrangedIndex)
{
    QVariantList list = content();
    if (arrangedIndex < 0 || arrangedIndex > list.size()) {
        QZ_LOG(lcShell) << QStringLiteral("insertObject: index %1 outside the list of %2").arg(arrangedIndex).arg(list.size());
        return;
    }
    list.insert(arrangedIndex, document);
    for (qsizetype &selected : m_selectedPositions) {
        if (selected >= arrangedIndex)
            ++selected;
    }
    setContent(list);
}

void SettingsWatermarkList::removeObjectsAtArrangedObjectIndexes(const QList<qsizetype> &indexes)
{
    QVariantList list = content();
    QList<qsizetype> positions;
    for (const qsizetype index : indexes) {
        if (index >= 0 && index < list.size())
            positions.append(index);
        else
            QZ_LOG(lcShell) << QStringLiteral("removeObjects: index %1 outside the list of %2").arg(index).arg(list.size());
    }
    // Removing from the highest position down keeps the remaining positions valid. Duplicates must
    // go too, or a second removal would take the neighbour that moved into the gap.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<qsizetype> selection = m_selectedPositions;
    // With {1, 2, 4} selected and positions 3 and 1 removed, the selection becomes {1, 2, 3} and
    // then {1, 2}.
    for (const qsizetype position : positions) {
        list.removeAt(position);
        selection.removeAll(position);
        for (qsizetype &selected : selection) {
            if (selected > position)
                --selected;
        }
    }
    setContent(list);
    // Only a lost selected document counts as a change; positions that merely shifted still name
    // the same documents. The list and the member are both updated before the save, since
    // selectedObjects() combines them.
    const bool changed = selection.size() != m_selectedPositions.size();
    m_selectedPositions = selection;
    if (changed) {
        QuazelGBSettings::saveUIDofSelectedWmks(selectedObjects());
        emit selectionChanged();
    }
}

void SettingsWatermarkList::replaceObjectAtListIndex(qsizetype listIndex, const QVariantMap &document)
{
    QVariantList list = content();
    if (listIndex < 0 || listIndex >= list.size()) {
        QZ_LOG(lcShell) << QStringLiteral("replaceObject: index %1 outside the list of %2").arg(listIndex).arg(list.size());
        return;
    }
    list[listIndex] = document;
    setContent(list);
}

// Nothing is hidden or reordered, so a valid arranged index is the list index itself.
qsizetype SettingsWatermarkList::listIndexOfArrangedObject(qsizetype arrangedIndex) const
{
    if (arrangedIndex < 0 || arrangedIndex >= content().size())
        return kWatermarkNotFound;
    return arrangedIndex;
}

} // namespace qz::shell
