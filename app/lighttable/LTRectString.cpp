/*
 * Writes a rectangle as text and reads one back by picking numbers out of the text, whatever
 * stands between them. A variant comes through the same reader when it holds a string.
 */
#include "app/lighttable/LTRectString.h"

#include <QRegularExpression>

namespace qz::lighttable {

namespace {
QString number(double v)
{
    // At most 12 significant digits, without trailing zeros: 50.50 gives "50.5".
    return QString::number(v, 'g', 12);
}
} // namespace

QString stringFromRect(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

std::optional<QRectF> rectFromString(const QString &text)
{
    static const QRegularExpression numberPattern(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    double v[4] = {};
    int found = 0;
    auto it = numberPattern.globalMatch(text);
    while (it.hasNext() && found < 4) {
        bool ok = false;
        v[found] = it.next().captured().toDouble(&ok);
        // A number out of range for a double, such as 1e999, makes the whole text fail.
        if (!ok)
            return std::nullopt;
        ++found;
    }
    // Fewer than four numbers give no rectangle; a fifth is not looked at.
    if (found != 4)
        return std::nullopt;
    return QRectF(v[0], v[1], v[2], v[3]);
}

std::optional<QRectF> rectFromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QRectF:
        return value.toRectF();
    case QMetaType::QRect:
        return QRectF(value.toRect());
    case QMetaType::QString:
        return rectFromString(value.toString());
    default:
        return std::nullopt;
    }
}

} // namespace qz::lighttable
