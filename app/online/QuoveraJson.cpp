/*
 * Reads loosely typed JSON values as integers or text, with two degrees of strictness. replyStatus
 * returns nothing for a text that is not wholly a number, while integerValue takes what leading
 * digits it finds and falls back to 0. Numbers in either go through saturatingWholePart.
 */
#include "app/online/QuoveraJson.h"

#include "platform/core/VariantNumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace qz::online {

std::optional<qint64> replyStatus(const QJsonValue &value)
{
    if (value.isDouble())
        return saturatingWholePart(value.toDouble());
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    // toLongLong skips surrounding blanks by itself, so the comparison with the trimmed text is
    // what refuses " 200".
    if (!ok || text.trimmed() != text)
        return std::nullopt;
    return number;
}

// Scans a text by hand because toLongLong would reject trailing characters: "  -7x" gives -7 and
// "x7" gives 0.
qint64 integerValue(const QJsonValue &value)
{
    if (value.isDouble())
        return saturatingWholePart(value.toDouble());
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (!value.isString())
        return 0;
    const QString text = value.toString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 number = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Tested before multiplying, since signed overflow is undefined. At 922337203685477580 a
        // further 7 still fits and gives the maximum, while an 8 returns the limit for the sign.
        if (number > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        number = number * 10 + digit;
    }
    return negative ? -number : number;
}

bool isNumberOrText(const QJsonValue &value)
{
    return value.isDouble() || value.isString();
}

QString textValue(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

QString jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isString())
        return value.toString();
    // Uses six significant digits, so 1234567 appears as 1.23457e+06: good for a log line, not for
    // reading back.
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.isNull() ? QStringLiteral("null") : QStringLiteral("(none)");
}

} // namespace qz::online
