/*
 * Turns loosely typed item values into numbers, truth values, texts and colours. The keyed numeric
 * and boolean readers look the key up and pass a found value, together with the fallback, to the
 * matching single-value conversion. The fallback therefore covers both a missing key and a value
 * of an unusable type. A text is a usable type even when it holds no digits, so a numeric read of
 * it gives 0 and not the fallback.
 */
#include "engine/drawing/DrawItemValue.h"

#include "engine/settings/RGBAColorString.h"
#include "platform/core/TextFlag.h"
#include "platform/core/VariantNumber.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qz {

namespace {

// The longest leading decimal number of a text, after blanks: [+-]digits[.digits][e[+-]digits].
bool leadingDecimal(const QString &text, qsizetype &pos, double &value)
{
    // The \G ties the match to pos, so a number further on in the text is not picked up: "12.5pt"
    // gives 12.5, while "pt12.5" gives no match.
    static const QRegularExpression number(
        QStringLiteral("\\G[ \\t\\n\\r]*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    const QRegularExpressionMatch m = number.match(text, pos);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    value = QLocale::c().toDouble(m.capturedView(1), &ok);
    if (!ok) {
        // Out of range: as the C conversion, saturate.
        value = m.capturedView(1).startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                                   : std::numeric_limits<double>::infinity();
    }
    // Moves pos past the blanks and the number; on a failed match pos and value keep what the
    // caller put in.
    pos = m.capturedEnd(0);
    return true;
}

qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\n' || text.at(i) == u'\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // gathered, a digit 7 still fits and gives the largest qint64, while a digit 8 saturates;
        // for a negative text that is the smallest qint64, which is the exact value.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Bool is left out on purpose: the conversions test for it first and map it to 0 or 1 themselves.
bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

double DrawItemValue::toNumber(const QVariant &value, double fallback)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isNumberType(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        qsizetype pos = 0;
        double v = 0.0;
        return leadingDecimal(text, pos, v) ? v : 0.0;
    }
    return fallback;
}

qint64 DrawItemValue::toInteger(const QVariant &value, qint64 fallback)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Has to come before the general number case, because QVariant's own toLongLong rounds a real:
    // 2.7 would become 3 instead of 2.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        return qz::saturatingWholePart(value.toDouble());
    }
    // Keeps the 64 bits as they are, so values above the qint64 range come out negative: 2^64 - 1
    // reads as -1.
    if (value.typeId() == QMetaType::ULongLong)
        return qint64(value.toULongLong());
    if (isNumberType(value))
        return value.toLongLong();
    // Stops at the first character that is not a digit, so "1e3" is 1 here but 1000 through
    // toNumber.
    if (value.typeId() == QMetaType::QString)
        return leadingInteger(value.toString());
    return fallback;
}

bool DrawItemValue::toBoolean(const QVariant &value, bool fallback)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Compared as a real, so 0.4 is true although toInteger makes 0 of it.
    if (isNumberType(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString)
        return qz::flagFromText(value.toString());
    return fallback;
}

double DrawItemValue::number(const QVariantMap &item, const QString &key, double fallback)
{
    const auto it = item.constFind(key);
    return it == item.constEnd() ? fallback : toNumber(*it, fallback);
}

float DrawItemValue::floatNumber(const QVariantMap &item, const QString &key, float fallback)
{
    const auto it = item.constFind(key);
    return it == item.constEnd() ? fallback : float(toNumber(*it, fallback));
}

qint64 DrawItemValue::integer(const QVariantMap &item, const QString &key, qint64 fallback)
{
    const auto it = item.constFind(key);
    return it == item.constEnd() ? fallback : toInteger(*it, fallback);
}

bool DrawItemValue::boolean(const QVariantMap &item, const QString &key, bool fallback)
{
    const auto it = item.constFind(key);
    return it == item.constEnd() ? fallback : toBoolean(*it, fallback);
}

QString DrawItemValue::string(const QVariantMap &item, const QString &key)
{
    // A missing key yields an invalid QVariant, so the one type test handles absence and wrong
    // types alike. A stored number is not turned into text.
    const QVariant v = item.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QColor DrawItemValue::color(const QVariantMap &item, const QString &name)
{
    const std::optional<qz::RgbaColor> color = RGBAColorString::read(name, item);
    return color ? color->toQColor() : QColor();
}

QColor DrawItemValue::color(const QVariantMap &item, const QString &name, const QColor &fallback)
{
    const QColor stored = color(item, name);
    // Validity marks whether a colour was read, not whether it can be seen: a stored colour with
    // alpha 0 is valid and wins over the fallback.
    return stored.isValid() ? stored : fallback;
}

} // namespace qz
