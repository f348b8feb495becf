/*
 * Adapts the panel's item list to Qt's table view. Reads go from the view through data() to the
 * panel's answers by column and row, and edits go back through setData(), which then announces the
 * changed cell. Since the rows live in the panel, a change made there stays invisible to the view
 * until reload() is called.
 */
#include "app/metadata/IPTCItemsTableModel.h"

#include "app/metadata/IPTCViewController.h"

namespace qz {

IPTCItemsTableModel::IPTCItemsTableModel(IPTCViewController *panel)
    : QAbstractTableModel(panel)
    , m_panel(panel)
{
}

int IPTCItemsTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means the children of a cell, and a flat table has none.
    return parent.isValid() ? 0 : m_panel->numberOfRowsInTableView();
}

int IPTCItemsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : IPTCViewController::ColumnCount;
}

QVariant IPTCItemsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::CheckStateRole:
        if (column == IPTCViewController::ColumnEnabled) {
            const QVariant flag = m_panel->objectValue(column, row);
            // Only a flag of exactly 1 shows a tick; an absent flag or any other number shows an
            // empty box.
            return flag.isValid() && flag.toLongLong() == 1 ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == IPTCViewController::ColumnEnabled)
            return {};
        return m_panel->objectValue(column, row);
    case Qt::ForegroundRole:
        if (column == IPTCViewController::ColumnTitle) {
            if (const std::optional<QColor> colour = m_panel->titleColor(row))
                return *colour;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column == IPTCViewController::ColumnTitle)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ToolTipRole: {
        const QString help = m_panel->toolTip(row);
        // An invalid variant, unlike an empty string, says that the row has no tool tip at all.
        return help.isEmpty() ? QVariant() : QVariant(help);
    }
    case PlaceholderRole:
        if (column == IPTCViewController::ColumnValue)
            return m_panel->placeholder(row);
        return {};
    default:
        break;
    }
    return {};
}

bool IPTCItemsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int column = index.column();
    if (column == IPTCViewController::ColumnEnabled && role == Qt::CheckStateRole) {
        // The tick hands back 1 or 0, as a check box cell does.
        const bool checked = value.toInt() == Qt::Checked;
        m_panel->setObjectValue(qint64(checked ? 1 : 0), column, index.row());
    } else if (column == IPTCViewController::ColumnValue && role == Qt::EditRole) {
        m_panel->setObjectValue(value, column, index.row());
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags IPTCItemsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == IPTCViewController::ColumnEnabled)
        flags |= Qt::ItemIsUserCheckable;
    // The panel decides what is editable. The tick column needs no editor, since the view toggles
    // a checkable cell through setData() with the check-state role.
    if (m_panel->shouldEditTableColumn(index.column(), index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant IPTCItemsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case IPTCViewController::ColumnEnabled:
        return tr("Embed");
    case IPTCViewController::ColumnTitle:
        return tr("Field");
    case IPTCViewController::ColumnValue:
        return tr("Value");
    default:
        break;
    }
    return {};
}

// Call this after the panel's list has changed. The reset makes the view ask for the row count and
// cells again, and it also drops the selection and any open editor, so text not yet committed is
// lost.
void IPTCItemsTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

} // namespace qz
