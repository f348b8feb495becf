/*
 * Builds minimal watermark documents as nested variant maps and reads their names back, so that
 * tests can compare whole lists as plain strings.
 */
#include "tests/app/library/WatermarkListTestSupport.h"

namespace qz::test {

QVariantMap libraryDocument(const QString &name, std::initializer_list<int> kinds)
{
    QVariantList items;
    // With no kinds the item list is empty, but its key is still present.
    for (const int kind : kinds)
        items.append(QVariantMap{{QStringLiteral("watermarkType_iOS"), kind}});
    return QVariantMap{{QStringLiteral("Name"), QVariant(name)},
                       {QStringLiteral("ID"), QVariant(name + QStringLiteral("-ID"))},
                       {QStringLiteral("WatermarkItems"), QVariant(items)}};
}

QStringList namesOf(const QVariantList &documents)
{
    QStringList names;
    for (const QVariant &document : documents)
        names.append(document.toMap().value(QStringLiteral("Name")).toString());
    return names;
}

} // namespace qz::test
