/*
 * Stores an item's values in a map and announces each key whose value changes. Writes end in
 * setValue(), which compares, stores and only then emits. The bulk calls are series of such single
 * writes, so a handler can run while later keys still hold their old values.
 */
#include "engine/settings/ObservableItem.h"

#include <QSet>

#include <algorithm>

namespace qz {

ObservableItem::ObservableItem(QVariantMap values, QObject *parent)
    : QObject(parent)
    , m_values(std::move(values))
{
}

bool ObservableItem::sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    // QVariant compares numbers across types (1 == 1.0); a document does not: the property list
    // writes <integer> and <real> apart.
    if (a.metaType() != b.metaType())
        return false;
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.size() != y.size())
            return false;
        // Maps iterate in key order, so equal ones line up entry by entry; the size test keeps j
        // within its map.
        for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j) {
            if (i.key() != j.key() || !sameValue(i.value(), j.value()))
                return false;
        }
        return true;
    }
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        return std::equal(x.cbegin(), x.cend(), y.cbegin(), y.cend(),
                          [](const QVariant &l, const QVariant &r) { return sameValue(l, r); });
    }
    return a == b;
}

void ObservableItem::setValue(const QString &key, const QVariant &value)
{
    if (sameValue(m_values.value(key), value))
        return;
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
    emit changed(key);
}

void ObservableItem::setValuesForKeys(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setValue(it.key(), it.value());
}

void ObservableItem::replaceValues(const QVariantMap &values)
{
    QStringList keys = m_values.keys();
    for (const QString &key : values.keys()) {
        if (!m_values.contains(key))
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end());
    // A key missing from the new map yields an invalid value, which setValue() treats as removal:
    // going from {a, b} to {b, c} removes a, inserts c and announces b only if it differs.
    for (const QString &key : std::as_const(keys))
        setValue(key, values.value(key));
}

} // namespace qz
