// The metadata tree of the information panel: nodes made from a properties dictionary and the
// tree widget that shows them.

#include "app/metadata/ImageInfoPanel.h"

#include "engine/metadata/ImageIOLocalizedString.h"
#include "platform/imageio/ImagePropertyKeys.h"

#include <QStringList>
#include <QTreeWidget>

namespace {

const QString kKey = QStringLiteral("key");
const QString kVal = QStringLiteral("val");
const QString kChildren = QStringLiteral("children");

QString displayText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return ImageInfoPanel::tr("<%1 bytes of data>").arg(value.toByteArray().size());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

void addNodes(QTreeWidgetItem *parent, QTreeWidget *tree, const QVariantList &nodes)
{
    for (const QVariant &entry : nodes) {
        const QVariantMap node = entry.toMap();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.value(kKey).toString());
        item->setText(1, displayText(node.value(kVal)));
        item->setToolTip(1, item->text(1));
        if (node.contains(kChildren))
            addNodes(item, tree, node.value(kChildren).toList());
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

void ImageInfoPanel::showTree(const QVariantList &nodes)
{
    m_tree->clear();
    addNodes(nullptr, m_tree, nodes);
}
