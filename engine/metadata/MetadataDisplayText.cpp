/*
 * Turns metadata values into the text shown to the user. convertMetaObjectToString is the entry:
 * it unwraps one-element lists and then sends numbers and strings down separate paths, both
 * steered by the key. A number is tried first as an enumeration word, then in a format special to
 * its key, and last as a plain number. Exposure times become fractions, through a table built once
 * on first use or through EuclideanCalFrac. That table is the only computed state kept between
 * calls, and it is not changed after it is built.
 */
#include "engine/metadata/MetadataDisplayText.h"
#include "platform/core/VariantNumber.h"

#include "engine/metadata/MetadataLog.h"
#include "platform/imageio/ImagePropertyKeys.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace qz {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermarkMetaData", text);
}

// A floating-point number with a fixed number of decimals, as printf's "%.Nf" in the C locale
// (correctly rounded, never cut short), whatever the process locale is.
QString fixedText(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // The largest double has 309 digits before the point; with a sign, the point and the six
    // decimals used at most here, that stays well below 400 characters.
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      decimals);
    if (result.ec != std::errc())
        return QString::number(value, 'f', decimals);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

using qz::isNumber;

bool isFloatingPoint(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Only these two list types are unwrapped or joined. Another container type is no list here and
// ends as "bad class".
bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// The integer value of a number: floating-point values truncated toward zero (saturated at the
// ends of the 64-bit range, 0 for a value that is no number).
qint64 integerValue(const QVariant &number)
{
    // An unsigned value above the signed maximum is capped first, since a plain conversion would
    // turn it negative.
    if (!isFloatingPoint(number))
        return number.typeId() == QMetaType::ULongLong || number.typeId() == QMetaType::ULong
                   ? qint64(qMin(number.toULongLong(), quint64(std::numeric_limits<qint64>::max())))
                   : number.toLongLong();
    return qz::saturatingWholePart(number.toDouble());
}

// Returns the word for a coded value, or an empty text when the key is not an enumeration or the
// code is not listed. The caller then shows the number itself: metering mode 5 gives
// "Multi-segment", while 9 stays "9".
QString enumerationWord(const QString &key, qint64 value)
{
    struct Word {
        qint64 value;
        const char *text;
    };
    auto lookUp = [value](std::initializer_list<Word> words) -> QString {
        for (const Word &word : words) {
            if (word.value == value)
                return tr(word.text);
        }
        return QString();
    };

    if (key == qz::kCGImagePropertyExifMeteringMode)
        return lookUp({{0, "Unknown"},
                       {1, "Average"},
                       {2, "Center-weighted average"},
                       {3, "Spot"},
                       {4, "Multi-spot"},
                       {5, "Multi-segment"},
                       {6, "Partial"},
                       {255, "Other"}});
    if (key == qz::kCGImagePropertyExifExposureProgram)
        return lookUp({{0, "Not Defined"},
                       {1, "Manual"},
                       {2, "Program AE"},
                       {3, "Aperture-priority AE"},
                       {4, "Shutter speed priority AE"},
                       {5, "Creative (Slow speed)"},
                       {6, "Action (High speed)"},
                       {7, "Portrait"},
                       {8, "Landscape"},
                       {9, "Bulb"}});
    if (key == qz::kCGImagePropertyExifWhiteBalance)
        return lookUp({{0, "Auto"}, {1, "Manual"}});
    if (key == qz::kCGImagePropertyExifExposureMode)
        return lookUp({{0, "Auto"}, {1, "Manual"}, {2, "Auto bracket"}});
    if (key == qz::kCGImagePropertyExifSensingMethod)
        return lookUp({{1, "Monochrome area"},
                       {2, "One-chip color area"},
                       {3, "Two-chip color area"},
                       {4, "Three-chip color area"},
                       {5, "Color sequential area"},
                       {6, "Monochrome linear"},
                       {7, "Trilinear"},
                       {8, "Color sequential linear"}});
    if (key == qz::kCGImagePropertyExifFlash)
        return value != 0 ? tr("On") : tr("Off");
    if (key == qz::kCGImagePropertyGPSAltitudeRef)
        return value == 0 ? tr("Above sea level in meters") : tr("Below Sea Level");
    return QString();
}

// Degrees, minutes (both truncated toward zero) and seconds with the given number of decimals,
// followed by the seconds sign.
QString degreesMinutesSeconds(double d, int secondsDecimals)
{
    // The conversion to int below is undefined outside the range of int, so such values,
    // infinities and NaN are shown as plain numbers.
    if (!std::isfinite(d) || std::abs(d) > 2147483647.0)
        return DrawWatermarkMetaData::numberText(d);
    // Example: 48.8566 gives 48 degrees; 0.8566 * 60 = 51.396 gives 51 minutes; (0.8566 - 51 / 60)
    // * 3600 leaves 23.76 seconds.
    const int degrees = int(std::trunc(d));
    const int minutes = int(std::trunc((d - degrees) * 60.0));
    const float seconds = float((d - degrees - minutes / 60.0) * 3600.0);
    return QStringLiteral("%1\u00B0 %2' %3\"")
        .arg(degrees)
        .arg(minutes)
        .arg(fixedText(double(seconds), secondsDecimals));
}

// The shutter speed of an APEX value v: 2^v as "1/n" when it is above 1, else the whole seconds.
QString shutterSpeedText(double v)
{
    // Example: v = 7 gives t = 128 and "1/128"; v = -2 gives t = 0.25 and "4".
    const double t = std::exp(std::log(2.0) * v);
    // A strongly negative v underflows to 0, which would be a division by zero below; a large v
    // overflows to infinity.
    if (!std::isfinite(t) || t == 0.0)
        return DrawWatermarkMetaData::numberText(v);
    if (t > 1.0)
        return QStringLiteral("1/") + fixedText(std::trunc(t + 0.5), 0);
    return fixedText(std::trunc(1.0 / t + 0.5), 0);
}

// Compares the whole key, so " Deg MM ss" does not also match a key ending in " Deg MM ss6", and
// the order of the tests in numberDisplayText is free.
bool isCoordinateTag(const QString &key, const char *suffix)
{
    return key == QLatin1String("Latitude") + QLatin1String(suffix)
           || key == QLatin1String("Longitude") + QLatin1String(suffix);
}

QString numberDisplayText(const QString &key, const QVariant &number)
{
    using namespace qz;
    // The word is looked up from the truncated value, so a floating-point 5.0 finds the same word
    // as the integer 5.
    const QString word = enumerationWord(key, integerValue(number));
    if (!word.isEmpty())
        return word;

    const double d = number.toDouble();
    if (isCoordinateTag(key, " Deg MM ss"))
        return degreesMinutesSeconds(d, 2);
    if (isCoordinateTag(key, " Deg MM ss6"))
        return degreesMinutesSeconds(d, 6);
    if (isCoordinateTag(key, "6"))
        return fixedText(d, 6);
    static const std::array<const QString *, 7> threeDecimals{
        &kCGImagePropertyGPSLatitude,     &kCGImagePropertyGPSLongitude,    &kCGImagePropertyGPSAltitude,
        &kCGImagePropertyGPSSpeed,        &kCGImagePropertyGPSImgDirection, &kCGImagePropertyGPSDestBearing,
        &kCGImagePropertyGPSTrack};
    for (const QString *gpsKey : threeDecimals) {
        if (key == *gpsKey)
            return fixedText(d, 3);
    }
    if (key == kCGImagePropertyExifShutterSpeedValue)
        return shutterSpeedText(d);
    if (key == kCGImagePropertyExifExposureTime)
        return DrawWatermarkMetaData::exposureTimeText(d);
    return DrawWatermarkMetaData::numberText(number);
}

QString textDisplayText(const QString &key, const QString &text)
{
    // Texts other than "K" and "M", the empty one included, give "Knots"; the direction reference
    // below instead leaves an empty text empty.
    if (key == qz::kCGImagePropertyGPSSpeedRef) {
        if (text == QLatin1String("K"))
            return tr("KM/hour");
        if (text == QLatin1String("M"))
            return tr("Miles per hour");
        return tr("Knots");
    }
    if (key == qz::kCGImagePropertyGPSImgDirectionRef) {
        if (text.isEmpty())
            return text;
        return text == QLatin1String("T") ? tr("True North") : tr("Magnetic North");
    }
    return text;
}

// The text of one element of a list of several values.
QString elementText(const QVariant &element)
{
    // Elements are formatted without the key, so a list of several codes shows the numbers and not
    // their enumeration words.
    if (element.typeId() == QMetaType::QString)
        return element.toString();
    if (isNumber(element))
        return DrawWatermarkMetaData::numberText(element);
    if (isList(element)) {
        QStringList texts;
        for (const QVariant &inner : element.toList())
            texts.append(elementText(inner));
        return texts.join(QStringLiteral(", "));
    }
    return DrawWatermarkMetaData::convertMetaObjectToString(QString(), element);
}

QString fractionText(const EuclideanFraction &f)
{
    return QStringLiteral("%1/%2").arg(f.numerator).arg(f.denominator);
}

// Table entries and lookups must both build their key here. Going through float lets a value
// stored as float and the same value stored as double meet, and four decimals absorb small
// rounding: 1/60 becomes "0.0167".
QString exposureKey(double seconds)
{
    return fixedText(double(float(seconds)), 4);
}

// Maps rounded exposure times below one second to readable fractions, by listing i/d for each
// denominator and keeping the shortest form found for it.
QHash<QString, QString> buildExposureTimeTable()
{
    static constexpr int denominators[] = {1500, 750, 652, 640, 350, 320, 280, 181, 179, 173, 160,
                                           120,  103, 90,  60,  45,  30,  15,  9,   6,   3};
    QHash<QString, QString> table;
    table.reserve(3600);
    for (const int d : denominators) {
        for (int i = 1; i < d; ++i) {
            const double x = double(float(i) / float(d));
            // Reduction works on six decimals, so it succeeds only where those express the
            // fraction exactly: 15/60 = 0.250000 gives 1/4. 1/60 = 0.016667 gives 16667/1000000,
            // whose denominator is not below 60, so the text comes from i and d: "1/60". The
            // middle case divides by 5, turning 5/60 into "1/12".
            const EuclideanFraction f = EuclideanCalFrac(x);
            QString text;
            if (f.denominator < d)
                text = fractionText(f);
            else if (d % 5 == 0 && i % 5 == 0)
                text = QStringLiteral("%1/%2").arg(i / 5).arg(d / 5);
            else
                text = QStringLiteral("%1/%2").arg(i).arg(d);
            // insert replaces an earlier entry with the same key, so later denominators win and
            // their descending order matters: 2/120 first stores "2/120" under "0.0167", then 1/60
            // replaces it with "1/60".
            table.insert(exposureKey(x), text);
        }
    }
    return table;
}

} // namespace

namespace DrawWatermarkMetaData {

QString numberText(const QVariant &number)
{
    if (!isFloatingPoint(number)) {
        if (number.typeId() == QMetaType::Bool)
            return number.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        // Unsigned 64-bit values have their own branch because those above the signed maximum do
        // not fit toLongLong.
        if (number.typeId() == QMetaType::ULongLong || number.typeId() == QMetaType::ULong)
            return QString::number(number.toULongLong());
        return QString::number(number.toLongLong());
    }
    if (number.typeId() == QMetaType::Float)
        return QString::number(number.toFloat(), 'g', QLocale::FloatingPointShortest);
    return QString::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
}

const QHash<QString, QString> &exposureTimeTable()
{
    static const QHash<QString, QString> table = buildExposureTimeTable();
    return table;
}

// Tries the table first, then reduces the decimal value itself. 2.5 is not in the table and gives
// 2500000/1000000, reduced to "5/2"; a whole 2 gives "2/1".
QString exposureTimeText(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) >= 9.2e18)
        return numberText(seconds);
    const QHash<QString, QString> &table = exposureTimeTable();
    const QString key = exposureKey(seconds);
    const auto hit = table.constFind(key);
    if (hit != table.constEnd())
        return hit.value();

    const QString text = numberText(seconds);
    if (text.size() >= 10) {
        // Common camera times such as 1/13 s land here: a diagnostic, not a fault.
        QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << "Bug report 2, bad Exposure Speed Value, can convert to fraction. please report"
                                             << text;
        // The first six characters are enough for a short fraction: 1/13 prints as
        // 0.07692307692307693, is cut to 0.0769 and gives "769/10000".
        return fractionText(EuclideanCalFrac(text.left(6).toDouble()));
    }
    const EuclideanFraction f = EuclideanCalFrac(seconds);
    // Such a fraction says little to a reader, so the decimal value is added: 1.23457 gives
    // "123457 / 100000 - 1.234570".
    if (f.denominator > 10000) {
        QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("Bug report, bad Exposure Speed Value %1 (%2) %3 EuclideanCalFrac %4 - %5 / %6")
                                  .arg(text)
                                  .arg(text.size())
                                  .arg(key)
                                  .arg(fixedText(seconds, 6))
                                  .arg(f.numerator)
                                  .arg(f.denominator);
        return QStringLiteral("%1 / %2 - %3").arg(f.numerator).arg(f.denominator).arg(fixedText(seconds, 6));
    }
    return fractionText(f);
}

QString convertMetaObjectToString(const QString &key, const QVariant &value)
{
    // A null string is let through, because textDisplayText may still have a text for its key.
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString))
        return QString();

    QVariant current = value;
    // Unwrapping repeats and keeps the key, so a metering mode of 5 nested in two one-element
    // lists is still "Multi-segment". An empty list is joined from nothing and gives an empty
    // text.
    while (isList(current)) {
        const QVariantList list = current.toList();
        if (list.size() != 1) {
            QStringList texts;
            for (const QVariant &element : list)
                texts.append(elementText(element));
            return texts.join(QStringLiteral(", "));
        }
        current = list.first();
    }

    QString result;
    if (isNumber(current)) {
        result = numberDisplayText(key, current);
    } else if (current.typeId() == QMetaType::QString) {
        result = textDisplayText(key, current.toString());
    } else if (!current.isValid()) {
        result = QString();
    } else {
        QString shown;
        QDebug(&shown).nospace().noquote() << current;
        // The value is cut to 200 characters so that a large object cannot flood the log.
        QZ_LOG(lcMetadata) << QStringLiteral("BAD CLASS key %1 -> %2 (class %3)")
                                  .arg(key, shown.left(200), QString::fromLatin1(current.typeName()));
        result = QStringLiteral("bad class");
    }
    return result.trimmed();
}

} // namespace DrawWatermarkMetaData

EuclideanFraction EuclideanCalFrac(double x)
{
    if (!std::isfinite(x))
        return {0, 1};
    const QString printed = fixedText(x, 6);
    double denominator = 1.0;
    if (x - std::floor(x) != 0.0) {
        // The power of ten follows the printed length; it is lowered only where x times it would
        // no longer be a whole number that a double holds exactly.
        int power = int(printed.size()) - 2;
        while (power > 0 && std::abs(x) * std::pow(10.0, power) >= 9007199254740992.0)
            --power;
        denominator = std::pow(10.0, power);
    }
    const double numerator = std::round(x * denominator);
    // 9.2e18 lies just below 2^63, so the conversions to qint64 that follow stay in range.
    if (std::abs(numerator) >= 9.2e18)
        return {0, 1};
    const qint64 g = Euclidean_hcfof(qint64(numerator), qint64(denominator));
    // The divisor is 0 when the numerator is 0; dividing by it has to be avoided, and 0/1 is
    // returned as it stands.
    if (g != 0)
        return {qint64(numerator / double(g)), qint64(denominator / double(g))};
    return {qint64(numerator), qint64(denominator)};
}

// Euclid's algorithm: for positive arguments the result is the greatest common divisor. 12 and 18
// leave the remainder 6, then 12 % 6 is 0 and 6 is returned.
qint64 Euclidean_hcfof(qint64 a, qint64 b)
{
    qint64 small = a < b ? a : b;
    qint64 large = a < b ? b : a;
    // With a smaller argument of 0 the modulo would divide by zero, so the loop is skipped and 0
    // is returned.
    qint64 remainder = small == 0 ? 0 : large % small;
    while (remainder > 0) {
        large = small;
        small = remainder;
        remainder = large % small;
    }
    return small;
}

} // namespace qz
