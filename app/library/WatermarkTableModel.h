#pragma once

// The watermark list as a table: one row per document of the settings' watermarkTemplateList, in
// stored order, with the library's columns. The model keeps a copy of the list that always equals
// the settings' list: its own changes write the list back in one step, and a change of the list
// made elsewhere (loading the preferences) is taken over with a model reset.
//
// Qt::UserRole answers the raw stored value of a cell (what the arranged order sorts by).

#include <QAbstractTableModel>
#include <QVariantList>
#include <QVariantMap>

namespace qz::shell {

class WatermarkTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int {
        ColumnEnabled = 0,
        ColumnName,
        ColumnType,
        ColumnModified,
        ColumnReadOnly,
        ColumnSharing,
        ColumnIPTCXMP,
        ColumnDropBox,
        ColumnCount,
    };

    explicit WatermarkTableModel(QObject *parent = nullptr);

    const QVariantList &documents() const { return m_documents; }
    QVariantMap documentAt(qsizetype row) const { return m_documents.value(row).toMap(); }

    // Changes, each written back to the settings' list in one step.
    void insertDocument(qsizetype row, const QVariantMap &document);
    void removeDocuments(QList<qsizetype> rows);   // rows out of range are left out by the caller
    void replaceDocument(qsizetype row, const QVariantMap &document);

    // The column's cells are shown anew (a changed date style).
    void refreshColumn(int column);

    // Takes the settings' list again when it differs from the model's copy.
    void syncFromSettings();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    // The list was replaced from outside (after the reset): the selection must be restored.
    void listReplaced();

private:
    void writeBack();
    static QString keyOfColumn(int column);

    QVariantList m_documents;
    bool m_writing = false;
};

} // namespace qz::shell
