#pragma once

// Typed reads of item dictionaries, with the conversions the drawers rely on: a number is a number
// object or a numeric text; booleans and integers read from either. The stored types stay apart
// where a caller needs them (see objectDraw's flips, which only a stored boolean switches on).

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qz {

class DrawItemValue
{
public:
    DrawItemValue() = delete;

    static bool has(const QVariantMap &item, const QString &key) { return item.contains(key); }

    // A real number: a number object as it is, a boolean as 0 or 1, a text by its leading decimal
    // number (0 when it has none). Missing keys and other values give the fallback.
    static double number(const QVariantMap &item, const QString &key, double fallback = 0.0);
    // The same rounded to single precision.
    static float floatNumber(const QVariantMap &item, const QString &key, float fallback = 0.0f);
    // A whole number: reals are truncated towards zero, texts read by their leading integer.
    static qint64 integer(const QVariantMap &item, const QString &key, qint64 fallback = 0);
    // A truth value: non-zero numbers, true booleans, and texts starting with Y, y, T, t or a
    // digit 1 to 9 (after blanks, a sign and zeros).
    static bool boolean(const QVariantMap &item, const QString &key, bool fallback = false);
    static QString string(const QVariantMap &item, const QString &key);
    // The colour named `name` as a drawing colour: its colour string (RGBAColorString) under
    // name + "RGBA", else under the plain name; no colour (invalid) when neither is there or the
    // value is not text.
    static QColor color(const QVariantMap &item, const QString &name);
    // The same, with the fallback in place of no colour.
    static QColor color(const QVariantMap &item, const QString &name, const QColor &fallback);

    // The conversions on single values.
    static double toNumber(const QVariant &value, double fallback = 0.0);
    static qint64 toInteger(const QVariant &value, qint64 fallback = 0);
    static bool toBoolean(const QVariant &value, bool fallback = false);
};

} // namespace qz
