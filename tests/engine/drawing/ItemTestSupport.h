#pragma once

// Item dictionaries for the drawer tests: values given as (key, value) pairs put over an item, and
// colours as the colour strings items store.

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace drawingtest {

using ItemValue = std::pair<const char *, QVariant>;

// The item with the values put over its own (keys as Latin-1 texts).
inline QVariantMap withValues(QVariantMap item, std::initializer_list<ItemValue> values)
{
    for (const auto &[key, value] : values)
        item.insert(QLatin1String(key), value);
    return item;
}

// An item of the values alone.
inline QVariantMap item(std::initializer_list<ItemValue> values)
{
    return withValues(QVariantMap(), values);
}

inline QString colorText(const QColor &c)
{
    return QString::asprintf("RGBA:%f,%f,%f,%f", c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

} // namespace drawingtest
