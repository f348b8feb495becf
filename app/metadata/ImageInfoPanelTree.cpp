// The metadata tree of the information panel: nodes made from a properties dictionary, and the
// tree widget that shows the same dictionary with display names and display texts.

#include "app/metadata/ImageInfoPanel.h"

#include "engine/metadata/ImageIOLocalizedString.h"
#include "engine/metadata/MetadataDisplayText.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/ui/PlainToolTip.h"

#include <QStringList>
#include <QTreeWidget>

namespace qz {

namespace {

const QString kKey = QStringLiteral("key");
const QString kVal = QStringLiteral("val");
const QString kChildren = QStringLiteral("children");


bool isRecord(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

// A leaf's text as the panel shows it: the metadata display text of its key, raw data by size.
QString displayText(const QString &key, const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return ImageInfoPanel::tr("<%1 bytes of data>").arg(value.toByteArray().size());
    return DrawWatermarkMetaData::convertMetaObjectToString(key, value);
}

void addItems(QTreeWidgetItem *parent, QTreeWidget *tree, const QVariantMap &properties)
{
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (it.key() == qz::kQzImagePropertySourceMetadata)
            continue;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, ImageIOLocalizedString(it.key()));
        // Keys and values come from the file: their tool tips show them as they are.
        item->setToolTip(0, qz::ui::plainToolTip(it.key()));
        if (isRecord(it.value())) {
            addItems(item, tree, it.value().toMap());
        } else {
            item->setText(1, displayText(it.key(), it.value()));
            item->setToolTip(1, qz::ui::plainToolTip(item->text(1)));
        }
    }
}

} // namespace

QVariantList ImageInfoPanel::propTree(const QVariantMap &properties)
{
    // QVariantMap iterates its keys in plain text order, which is the order the tree shows.
    QVariantList nodes;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        // The image layer's carried copy of the file's metadata is no property to show.
        if (it.key() == qz::kQzImagePropertySourceMetadata)
            continue;
        QVariantMap node;
        node.insert(kKey, ImageIOLocalizedString(it.key()));
        const QVariant &value = it.value();
        if (value.typeId() == QMetaType::QVariantMap) {
            node.insert(kVal, QString());
            node.insert(kChildren, propTree(value.toMap()));
        } else if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
            QStringList texts;
            for (const QVariant &element : value.toList())
                texts << element.toString();
            node.insert(kVal, texts.join(QStringLiteral(", ")));
        } else {
            node.insert(kVal, value);
        }
        nodes << node;
    }
    return nodes;
}

void ImageInfoPanel::showTree(const QVariantMap &properties)
{
    m_tree->clear();
    addItems(nullptr, m_tree, properties);
    m_tree->scrollToTop();
}

} // namespace qz
