#pragma once

// The table model of the IPTC/XMP panel: three columns over the panel's item list. The model holds
// no data of its own; it asks the panel (the table's data source) for every cell and hands every
// edit back to it.

#include <QAbstractTableModel>

namespace qz {

class IPTCViewController;

class IPTCItemsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit IPTCItemsTableModel(IPTCViewController *panel);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The whole table changed (a new list, a field-set change, an import).
    void reload();

    // The role under which the value column answers its placeholder.
    static constexpr int PlaceholderRole = Qt::UserRole + 1;

private:
    IPTCViewController *m_panel;
};

} // namespace qz
