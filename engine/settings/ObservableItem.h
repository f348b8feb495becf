#pragma once

// One watermark item shared live by several editors of it: the editor window, its option panel,
// its preview, the light-table canvas. The values are one QVariantMap behind this object; every
// party holds the object (never a copy of the map), so a write by one is seen by all, and each
// write is announced at once by changed(key).
//
// Notices are synchronous and may re-enter: a handler of changed("a") may write "b", whose notice
// runs inside the first one, with both values already stored. Identity is the object: two items
// with equal values are still two items. Main thread only.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qz {

class ObservableItem final : public QObject
{
    Q_OBJECT

public:
    explicit ObservableItem(QVariantMap values = {}, QObject *parent = nullptr);

    // The value under the key; invalid when absent.
    QVariant value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // A copy of all values (what a save stores).
    const QVariantMap &values() const { return m_values; }

    // Stores the value and announces the key when the stored value changed (a value of another
    // type counts as a change: an integer 1 replaced by the real 1.0 is written and announced).
    // An invalid value removes the key.
    void setValue(const QString &key, const QVariant &value);
    // setValue for every entry of the map, in key order, each announced as it is written.
    void setValuesForKeys(const QVariantMap &values);
    // Makes the item hold exactly these values: keys not in the map are removed; every key that was
    // added, changed or removed is announced, in key order.
    void replaceValues(const QVariantMap &values);

    // True when both values are the same type and equal (what counts as "unchanged").
    static bool sameValue(const QVariant &a, const QVariant &b);

signals:
    void changed(const QString &key);

private:
    QVariantMap m_values;
};

} // namespace qz
