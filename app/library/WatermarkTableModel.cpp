/*
 * Serves the watermark documents to the views and carries edits back to the settings. A cell is
 * read by mapping its column to a document key and, for the kind, date and IPTC columns, passing
 * the value through a named transformer. Edits from setData() and the insert, remove and replace
 * calls change m_documents first and then go through writeBack(). m_writing marks the write, so a
 * notification it causes is not mistaken for an outside change by syncFromSettings().
 */
#include "app/library/WatermarkTableModel.h"

#include "app/library/TypeToICONTransformer.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/StandardValueTransformers.h"
#include "engine/settings/WatermarkItemKind.h"
#include "platform/ui/PlainToolTip.h"

#include <algorithm>

namespace qz::shell {

namespace {

QuazelGBSettings *settings()
{
    return QuazelGBSettings::sharedInstance();
}

// data(), setData() and flags() all ask this, so a column added here becomes a check box in all
// three; keyOfColumn() must then name its boolean.
bool isCheckColumn(int column)
{
    return column == WatermarkTableModel::ColumnEnabled || column == WatermarkTableModel::ColumnReadOnly
        || column == WatermarkTableModel::ColumnSharing;
}

// The value through the named transformer; nothing while that transformer is not registered.
QVariant transformed(const char *name, const QVariant &value)
{
    const ValueTransformer *transformer = ValueTransformer::valueTransformerForName(QString::fromLatin1(name));
    return transformer ? transformer->transformedValue(value) : QVariant();
}

// What the Kind column shows the icon of: the item list, whose first item names its kind; for a
// first item stored without one (the default watermarks are made so, until the next load's
// clean-up gives them one), the kind it is drawn as.
QVariant kindShown(const QVariant &items)
{
    if (items.typeId() != QMetaType::QVariantList || items.toList().isEmpty())
        return items;
    const QVariantMap first = items.toList().first().toMap();
    if (first.contains(kWmkItemWatermarkType))
        return items;
    // The transformer accepts a bare number as the kind, so the stored list need not be changed to
    // show an icon.
    return qint64(watermarkItemKind(first));
}

} // namespace

WatermarkTableModel::WatermarkTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_documents = settings()->watermarkTemplateList();
    connect(settings()->notifier(QStringLiteral("watermarkTemplateList")), &QuazelSettingsNotifier::changed, this,
            &WatermarkTableModel::syncFromSettings);
}

// ColumnDropBox has no key and takes the default branch; data() gives its cells nothing to
// display.
QString WatermarkTableModel::keyOfColumn(int column)
{
    switch (column) {
    case ColumnEnabled: return kWmkDocEnabled;
    case ColumnName: return kWmkDocName;
    case ColumnType: return kWmkDocItems;
    case ColumnModified: return kWmkDocLastModified;
    case ColumnReadOnly: return kWmkDocReadOnly;
    case ColumnSharing: return kWmkDocShared;
    case ColumnIPTCXMP: return kWmkDocEmbeddedIPTCXMP;
    default: return QString();
    }
}

void WatermarkTableModel::writeBack()
{
    m_writing = true;
    settings()->setWatermarkTemplateList(m_documents);
    m_writing = false;
}

void WatermarkTableModel::syncFromSettings()
{
    if (m_writing)
        return;
    const QVariantList stored = settings()->watermarkTemplateList();
    // An equal list ends here: a reset would make the views drop selection and current cell for
    // nothing.
    if (stored == m_documents)
        return;
    beginResetModel();
    m_documents = stored;
    endResetModel();
    // Sent only after endResetModel(), when row numbers are valid for the new list and a selection
    // can be applied.
    emit listReplaced();
}

void WatermarkTableModel::insertDocument(qsizetype row, const QVariantMap &document)
{
    // With five documents, -1 becomes 0 and 9 becomes 5, which appends.
    row = std::clamp<qsizetype>(row, 0, m_documents.size());
    beginInsertRows(QModelIndex(), int(row), int(row));
    m_documents.insert(row, document);
    // Written before endInsertRows(), so whoever reacts to rowsInserted runs after the settings
    // have been given the new list.
    writeBack();
    endInsertRows();
}

void WatermarkTableModel::removeDocuments(QList<qsizetype> rows)
{
    // Highest row first, because each removal shifts the rows after it. For 1, 3, 1 the order
    // becomes 3, 1; taking row 1 first would turn row 3 into row 2. The repeat is dropped, or a
    // second document would go with it.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;
    // The rows leave the model one by one; the settings' list changes once.
    m_writing = true;
    // Until the final writeBack() the settings still hold the full list; the flag stops
    // syncFromSettings() from bringing removed rows back if a rowsRemoved handler leads there.
    for (const qsizetype row : rows) {
        beginRemoveRows(QModelIndex(), int(row), int(row));
        m_documents.removeAt(row);
        endRemoveRows();
    }
    m_writing = false;
    writeBack();
}

void WatermarkTableModel::replaceDocument(qsizetype row, const QVariantMap &document)
{
    m_documents[row] = document;
    writeBack();
    // The whole row is announced, since the new document may differ in more than one column; the
    // proxy can then refilter and re-sort it.
    emit dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
}

void WatermarkTableModel::refreshColumn(int column)
{
    // An empty list has no last row to build an index from. Transformers run on each read of a
    // cell's text, so the signal alone gets fresh text.
    if (!m_documents.isEmpty())
        emit dataChanged(index(0, column), index(int(m_documents.size()) - 1, column));
}

int WatermarkTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_documents.size());
}

int WatermarkTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WatermarkTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_documents.size())
        return QVariant();
    const QVariantMap document = m_documents.at(index.row()).toMap();
    const int column = index.column();
    const QVariant raw = document.value(keyOfColumn(column));
    // Comes before the column cases, so sorting and search get the stored value even where a
    // column displays an icon, a box or converted text.
    if (role == Qt::UserRole)
        return raw;
    if (isCheckColumn(column))
        return role == Qt::CheckStateRole ? QVariant(raw.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();

    switch (column) {
    case ColumnName:
        // A name can come with a received watermark: its tool tip is no markup.
        if (role == Qt::ToolTipRole)
            return ui::plainToolTip(raw.toString());
        return role == Qt::DisplayRole || role == Qt::EditRole ? raw : QVariant();
    case ColumnType:
        if (role == Qt::DecorationRole) {
            const QImage image = transformed("TypeToICONTransformer", kindShown(raw)).value<QImage>();
            return image.isNull() ? QVariant() : QVariant(image);
        }
        return QVariant();
    case ColumnModified:
        if (role == Qt::DisplayRole)
            return transformed("DateToFormatedDateTransformer", raw);
        return QVariant();
    case ColumnIPTCXMP:
        if (role == Qt::DisplayRole)
            return transformed("IPTCExistToStringTransformer", raw);
        return QVariant();
    default:
        return QVariant();
    }
}

bool WatermarkTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_documents.size())
        return false;
    QVariantMap document = m_documents.at(index.row()).toMap();
    const int column = index.column();
    if (isCheckColumn(column) && role == Qt::CheckStateRole) {
        // Qt::PartiallyChecked is stored as false.
        document.insert(keyOfColumn(column), value.toInt() == Qt::Checked);
    } else if (column == ColumnName && role == Qt::EditRole) {
        document.insert(kWmkDocName, value.toString());
    } else {
        return false;
    }
    replaceDocument(index.row(), document);
    return true;
}

QVariant WatermarkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColumnEnabled: return tr("Enabled");
    case ColumnName: return tr("Name");
    case ColumnType: return tr("Kind");
    case ColumnModified: return tr("Modified");
    case ColumnReadOnly: return tr("Read Only");
    case ColumnSharing: return tr("Sharing");
    case ColumnIPTCXMP: return tr("IPTC/XMP");
    case ColumnDropBox: return tr("Dropbox");
    default: return QVariant();
    }
}

Qt::ItemFlags WatermarkTableModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty area and the root, so drops are possible below the
    // last row or on an empty table.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (isCheckColumn(index.column()))
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == ColumnName)
        flags |= Qt::ItemIsEditable;
    return flags;
}

Qt::DropActions WatermarkTableModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions WatermarkTableModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace qz::shell
