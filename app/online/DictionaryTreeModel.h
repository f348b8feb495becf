#pragma once

// A tree of dictionaries for an outline view: every node holds one record (a QVariantMap) and the
// records of its child nodes are the list under the record's "children" key. It stands where a tree
// controller over mutable dictionaries would: the content is set as a list of records, a record
// is read back with its children, and children are appended or removed node by node.
//
// Each column shows the first non-empty text among its keys, as plain text; a column may take its
// icon from a value transformer applied to one key of the record. Tool tips are plain text too
// (converted to markup), since remote names may hold markup.

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace qz::online {

class DictionaryTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString title;
        QStringList keys;             // the first key with a non-empty text is shown
        QString iconKey;              // the record's key handed to the transformer; empty: no icon
        QString iconTransformer;      // a name of the value-transformer registry
    };

    static inline const QString childrenKey = QStringLiteral("children");

    explicit DictionaryTreeModel(QList<Column> columns, QObject *parent = nullptr);
    ~DictionaryTreeModel() override;

    // Replaces the whole content; an empty list leaves the tree empty.
    void setContent(const QVariantList &records);
    // The top-level records with their children.
    QVariantList content() const;

    // The record of the node with its children under "children" (when it has that key); an empty
    // map for an invalid index.
    QVariantMap record(const QModelIndex &index) const;
    // True when the node's record has the "children" key (it was given children once).
    bool hasChildrenKey(const QModelIndex &index) const;
    // Replaces the node's own keys ("children" in the map is ignored).
    void setRecord(const QModelIndex &index, const QVariantMap &record);
    void removeAllChildren(const QModelIndex &parent);
    void appendChild(const QModelIndex &parent, const QVariantMap &record);

    // The index path from the top level (row numbers), for ordering selections.
    static QList<int> indexPath(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node, int column = 0) const;
    static std::unique_ptr<Node> makeNode(const QVariantMap &record, Node *parent);
    static QVariantMap recordOf(const Node &node);

    QList<Column> m_columns;
    std::unique_ptr<Node> m_root;
};

} // namespace qz::online
