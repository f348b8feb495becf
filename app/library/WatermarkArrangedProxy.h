#pragma once

// The arranged order of the watermark list: the rows whose "Name" contains the search text
// (case- and diacritic-insensitive: both sides decomposed, combining marks dropped, case folded),
// sorted by the column the user picked. The kind column sorts by the kind of the first item
// (compareICON), the Modified column by date, the check columns by their state, the others by text.

#include <QSortFilterProxyModel>
#include <QString>

namespace qz::shell {

class WatermarkArrangedProxy final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit WatermarkArrangedProxy(QObject *parent = nullptr);

    // An empty text removes the filter.
    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }

    // The text folded for the comparison: NFD, combining marks removed, case folded.
    static QString foldForSearch(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_searchText;
    QString m_foldedSearch;
};

} // namespace qz::shell
