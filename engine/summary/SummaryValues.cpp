/*
 * Turns a stored value of any type into the short text that the summary prints for it. The result
 * is plain text, so a caller that puts it into the page must escape it, as the placement block
 * does for padding.
 */
#include "engine/summary/SummaryValues_p.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace qz {

namespace summary {

QString describeObject(const QVariant &value)
{
    // Tested before the type, so a null value prints as missing and not as 0 or an empty text.
    if (!value.isValid() || value.isNull())
        return kMissingObject;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        // Converted to UTC first because the suffix is fixed: 15:07:09 at one hour ahead of UTC
        // prints as 14:07:09 +0000.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    case QMetaType::QByteArray:
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    case QMetaType::QVariantList:
        return QStringLiteral("(%1 elements)").arg(value.toList().size());
    case QMetaType::QVariantMap:
        return QStringLiteral("{%1 entries}").arg(value.toMap().size());
    default:
        // A type that QVariant cannot convert to text gives an empty text here.
        return value.toString();
    }
}

} // namespace summary

} // namespace qz
