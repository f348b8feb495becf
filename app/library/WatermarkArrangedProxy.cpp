/*
 * Sits between the table model and the view and decides which rows show and in what order.
 * setSearchText() stores the folded query once, filterAcceptsRow() folds a row's name the same way
 * and looks for the query in it, and lessThan() picks a comparison by column. Raw values come
 * through Qt::UserRole; the text columns compare what is displayed.
 */
#include "app/library/WatermarkArrangedProxy.h"

#include "app/library/TypeToICONTransformer.h"
#include "app/library/WatermarkTableModel.h"

#include <QDateTime>

namespace qz::shell {

WatermarkArrangedProxy::WatermarkArrangedProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::UserRole);
    setDynamicSortFilter(true);
}

QString WatermarkArrangedProxy::foldForSearch(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    // NFD splits "é" into "e" and a combining accent; the accent is dropped here, so "Café" folds
    // to "cafe".
    for (const QChar character : decomposed) {
        switch (character.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            break;
        default:
            kept.append(character);
        }
    }
    return kept.toCaseFolded();
}

void WatermarkArrangedProxy::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // Must be set before invalidateFilter(), which makes the rows be tested against it.
    m_foldedSearch = foldForSearch(text);
    invalidateFilter();
}

bool WatermarkArrangedProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_foldedSearch.isEmpty())
        return true;
    const QModelIndex name = sourceModel()->index(sourceRow, WatermarkTableModel::ColumnName, sourceParent);
    return foldForSearch(name.data(Qt::UserRole).toString()).contains(m_foldedSearch);
}

bool WatermarkArrangedProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(Qt::UserRole);
    const QVariant b = right.data(Qt::UserRole);
    switch (left.column()) {
    case WatermarkTableModel::ColumnType:
        return compareICON(a, b) < 0;
    case WatermarkTableModel::ColumnModified:
        return a.toDateTime() < b.toDateTime();
    case WatermarkTableModel::ColumnEnabled:
    case WatermarkTableModel::ColumnReadOnly:
    case WatermarkTableModel::ColumnSharing:
        // False sorts before true, so ascending order puts unchecked rows first; equal states give
        // false both ways, as a strict ordering needs.
        return !a.toBool() && b.toBool();
    default:
        return left.data(Qt::DisplayRole).toString().localeAwareCompare(right.data(Qt::DisplayRole).toString()) < 0;
    }
}

} // namespace qz::shell
