/*
 * Keeps nested records as a tree of nodes and presents it to Qt views as an item model. Incoming
 * maps are split by makeNode into a node's own keys and its child nodes, and recordOf joins them
 * again when a record or the whole content is read back. An invisible root owns the top-level
 * nodes, and Qt knows it only as the invalid index. Model indexes carry raw node pointers, so
 * changes to the tree are wrapped in the matching begin and end calls, which let views drop or
 * adjust the indexes they hold.
 */
#include "app/online/DictionaryTreeModel.h"

#include "engine/settings/ValueTransformer.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTextDocument>

#include <algorithm>

namespace qz::online {

// Nodes live on the heap behind unique_ptr, so a growing children vector moves the pointers but
// not the nodes, and the addresses stored in model indexes stay valid.
struct DictionaryTreeModel::Node
{
    QVariantMap record;             // without "children"
    // Separates a record with an empty "children" list from one without the key, which the empty
    // vector alone could not tell apart.
    bool hasChildrenKey = false;
    // A non-owning back pointer: the parent owns this node, so it lives at least as long. Null
    // only for the root.
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // Found by searching the siblings rather than stored, so no renumbering is needed when the
    // tree changes; the cost grows with the number of siblings. The root has no siblings and
    // reports 0.
    int row() const
    {
        if (!parent)
            return 0;
        const auto found = std::find_if(parent->children.begin(), parent->children.end(),
                                         [this](const std::unique_ptr<Node> &child) { return child.get() == this; });
        return int(found - parent->children.begin());
    }
};

namespace {

// Numbers and booleans count as text too: 0 gives "0" and false gives "false", so such a value
// ends the search through a column's keys in data().
QString cellText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toString();
    default:
        return QString();   // lists, maps and nothing show no text
    }
}

} // namespace

DictionaryTreeModel::DictionaryTreeModel(QList<Column> columns, QObject *parent)
    : QAbstractItemModel(parent)
    , m_columns(std::move(columns))
    , m_root(std::make_unique<Node>())
{
}

DictionaryTreeModel::~DictionaryTreeModel() = default;

// Builds the subtree depth first. A "children" value that is not a list yields no child nodes, but
// the key is still remembered.
std::unique_ptr<DictionaryTreeModel::Node> DictionaryTreeModel::makeNode(const QVariantMap &record, Node *parent)
{
    auto node = std::make_unique<Node>();
    node->parent = parent;
    node->record = record;
    // Must come before take(), which removes the key from the record.
    node->hasChildrenKey = node->record.contains(childrenKey);
    const QVariantList children = node->record.take(childrenKey).toList();
    for (const QVariant &child : children)
        node->children.push_back(makeNode(child.toMap(), node.get()));
    return node;
}

// The inverse of makeNode: children are rebuilt recursively from the nodes, and the key is written
// back even for an empty list if the node has it.
QVariantMap DictionaryTreeModel::recordOf(const Node &node)
{
    QVariantMap out = node.record;
    if (node.hasChildrenKey) {
        QVariantList children;
        for (const std::unique_ptr<Node> &child : node.children)
            children << recordOf(*child);
        out.insert(childrenKey, children);
    }
    return out;
}

void DictionaryTreeModel::setContent(const QVariantList &records)
{
    // The reset must begin before the old root is destroyed, because existing indexes point into
    // the nodes it owns.
    beginResetModel();
    m_root = std::make_unique<Node>();
    for (const QVariant &record : records)
        m_root->children.push_back(makeNode(record.toMap(), m_root.get()));
    endResetModel();
}

QVariantList DictionaryTreeModel::content() const
{
    QVariantList out;
    for (const std::unique_ptr<Node> &child : m_root->children)
        out << recordOf(*child);
    return out;
}

// Null for the invalid index as well as for one from another model, whose internal pointer would
// not be a Node. Callers that accept the top level therefore test for the invalid index themselves
// and use the root.
DictionaryTreeModel::Node *DictionaryTreeModel::nodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

// The root maps to the invalid index, which is how Qt names the top level.
QModelIndex DictionaryTreeModel::indexOf(const Node *node, int column) const
{
    if (!node || node == m_root.get())
        return QModelIndex();
    return createIndex(node->row(), column, const_cast<Node *>(node));
}

QVariantMap DictionaryTreeModel::record(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node ? recordOf(*node) : QVariantMap();
}

bool DictionaryTreeModel::hasChildrenKey(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node && node->hasChildrenKey;
}

// The child nodes and the hasChildrenKey mark stay as they were; only the node's own keys change,
// so no rows are inserted or removed.
void DictionaryTreeModel::setRecord(const QModelIndex &index, const QVariantMap &record)
{
    Node *node = nodeOf(index);
    if (!node)
        return;
    node->record = record;
    node->record.remove(childrenKey);
    // Covers the whole row, since any column may read any key: with three columns the range is 0
    // to 2.
    emit dataChanged(indexOf(node, 0), indexOf(node, int(m_columns.size()) - 1));
}

// An invalid index finds no node, so this cannot clear the top level; setContent with an empty
// list does that. The node keeps its "children" key and reads back with an empty list.
void DictionaryTreeModel::removeAllChildren(const QModelIndex &parentIndex)
{
    Node *node = nodeOf(parentIndex);
    if (!node || node->children.empty())
        return;
    // The range is inclusive: three children are announced as rows 0 to 2. An empty node has
    // returned already, as its last row would be -1.
    beginRemoveRows(indexOf(node), 0, int(node->children.size()) - 1);
    node->children.clear();
    endRemoveRows();
}

// An invalid parent index appends at the top level, while an index of another model is ignored.
void DictionaryTreeModel::appendChild(const QModelIndex &parentIndex, const QVariantMap &record)
{
    Node *node = parentIndex.isValid() ? nodeOf(parentIndex) : m_root.get();
    if (!node)
        return;
    // Taken before the insertion, so it is the position of the new last row: with two children
    // present the new one gets row 2.
    const int row = int(node->children.size());
    beginInsertRows(indexOf(node), row, row);
    // A node that had no "children" key gains it here; without it recordOf would leave the new
    // child out.
    node->hasChildrenKey = true;
    node->children.push_back(makeNode(record, node));
    endInsertRows();
}

QList<int> DictionaryTreeModel::indexPath(const QModelIndex &index)
{
    QList<int> path;
    // Walks up to the top level, prepending each row: the second child of the third top-level node
    // gives 2, 1. An invalid index gives an empty path.
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        path.prepend(at.row());
    return path;
}

QModelIndex DictionaryTreeModel::index(int row, int column, const QModelIndex &parentIndex) const
{
    const Node *node = parentIndex.isValid() ? nodeOf(parentIndex) : m_root.get();
    if (!node || row < 0 || row >= int(node->children.size()) || column < 0 || column >= int(m_columns.size()))
        return QModelIndex();
    return createIndex(row, column, node->children[std::size_t(row)].get());
}

QModelIndex DictionaryTreeModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    // Parents are reported in column 0. For a top-level node the parent is the root, which indexOf
    // turns into the invalid index.
    return node ? indexOf(node->parent) : QModelIndex();
}

int DictionaryTreeModel::rowCount(const QModelIndex &parentIndex) const
{
    // By Qt's convention only the cell in column 0 has child rows; the other cells of a row report
    // none.
    if (parentIndex.isValid() && parentIndex.column() != 0)
        return 0;
    const Node *node = parentIndex.isValid() ? nodeOf(parentIndex) : m_root.get();
    return node ? int(node->children.size()) : 0;
}

int DictionaryTreeModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

QVariant DictionaryTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node || index.column() >= int(m_columns.size()))
        return QVariant();
    const Column &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // Keys are tried in order: if the first holds an empty string and the second the number 7,
        // the cell shows "7". The tool tip uses the same text, converted so that a view does not
        // interpret markup in it.
        for (const QString &key : column.keys) {
            const QString text = cellText(node->record.value(key));
            if (!text.isEmpty())
                return role == Qt::DisplayRole ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
        }
        return QVariant();
    }
    case Qt::DecorationRole: {
        if (column.iconKey.isEmpty() || !node->record.contains(column.iconKey))
            return QVariant();
        // The transformer is looked up by name on each request, and an unknown name simply leaves
        // the cell without an icon.
        const ValueTransformer *transformer = ValueTransformer::valueTransformerForName(column.iconTransformer);
        if (!transformer)
            return QVariant();
        const QVariant image = transformer->transformedValue(node->record.value(column.iconKey));
        if (image.typeId() != QMetaType::QImage || image.value<QImage>().isNull())
            return QVariant();
        // An icon, so that the view fits it to its icon size whatever the picture's own size.
        return QIcon(QPixmap::fromImage(image.value<QImage>()));
    }
    default:
        return QVariant();
    }
}

QVariant DictionaryTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_columns.size()))
        return QVariant();
    return m_columns.at(section).title;
}

Qt::ItemFlags DictionaryTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the editable flag, views offer no editor; records change through setRecord.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace qz::online
