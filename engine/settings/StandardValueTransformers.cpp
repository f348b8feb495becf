/*
 * Converts loosely typed values between URLs, text, colours, dates and yes/no answers. A
 * conversion looks at the type of the incoming QVariant first and answers with the converted
 * value, the value itself, or a neutral result such as an invalid QVariant, an empty string or
 * false; at most a log line tells that the type was unexpected. The conversions share no state
 * except the date style, a process-wide number that initialize() loads from the preferences and
 * each date conversion reads, so initialize() has to run before the stored style can take effect.
 * Dates are formatted by ICU, with strftime as the fallback.
 */
#include "engine/settings/StandardValueTransformers.h"

#include "engine/settings/SettingsLog.h"
#include "engine/settings/WatermarkLocation.h"
#include "engine/settings/RGBAColorString.h"
#include "platform/plist/PreferenceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>

#include <unicode/udat.h>

#include <ctime>

namespace qz {

namespace {

// Shared by all date transformers. It holds 1 until initialize() or the setter replaces it, and it
// has no lock.
int g_styleTransformerDate = 1;

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isUrl(const QVariant &value)
{
    return value.typeId() == QMetaType::QUrl;
}

// The platform's blue.
const QColor kBlue = QColor::fromRgbF(0.0f, 0.0f, 1.0f, 1.0f);

} // namespace

// ---- URLs and paths ----------------------------------------------------------------------------------------

QVariant URLToStringTransformer::transformedValue(const QVariant &value) const
{
    // URLs and invalid values leave here unchanged, so the code below deals with text alone.
    if (!isText(value))
        return value;
    const QString text = value.toString();
    if (text.isEmpty())
        return QVariant();
    static const QStringList schemes{QStringLiteral("file:"), QStringLiteral("http:"), QStringLiteral("https:"),
                                     QStringLiteral("ftps:"), QStringLiteral("ftp:")};
    for (const QString &scheme : schemes) {
        if (text.startsWith(scheme)) {
            // A text with a known scheme is never retried as a path: when strict parsing rejects
            // it, the answer is nothing.
            const QUrl url(text, QUrl::StrictMode);
            return url.isValid() ? QVariant(url) : QVariant();
        }
    }
    QString path = text;
    // Just the user's own "~" is expanded; "~other/x" stays as it is. mid(1) drops the tilde and
    // keeps the slash, so "~/Pictures" becomes the home path followed by "/Pictures".
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    return QUrl::fromLocalFile(path);
}

QVariant URLToStringTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QStringLiteral("Click to set");
    if (isUrl(value))
        return value.toUrl().toString();
    return value;
}

QVariant StringToURLTransformer::transformedValue(const QVariant &value) const
{
    if (isUrl(value))
        return value.toUrl().toString();
    if (!value.isValid())
        return QVariant();
    // The value still goes back unchanged after the log line, so text passes through as text.
    QZ_LOG(lcSettings) << QStringLiteral("StringToURLTransformer transformedValue not url %1 - %2:")
                              .arg(value.toString(), valueClassName(value));
    return value;
}

QVariant StringToURLTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (isUrl(value))
        return value;
    QZ_LOG(lcSettings) << QStringLiteral("reverseTransformedValue %1 - %2:").arg(value.toString(), valueClassName(value));
    if (!value.isValid())
        return QVariant();
    // The text is parsed as a URL as it stands. Unlike URLToStringTransformer, a plain path such
    // as "/tmp/a" gets no "file:" scheme here.
    if (isText(value))
        return QUrl(value.toString());
    return QVariant();
}

QVariant PathNameToStringTransformer::transformedValue(const QVariant &value) const
{
    QString path;
    // toLocalFile() is empty for a URL that is not a local file, so a web address ends up as an
    // empty string.
    if (isUrl(value))
        path = value.toUrl().toLocalFile();
    else if (isText(value))
        path = value.toString();
    else
        return QString();
    // Trailing slashes would make the last component empty: "/a/b//" is cut to "/a/b", which gives
    // "b". The size test keeps one character, so the root survives as "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The root has no component after its slash; without this case it would give an empty string.
    if (path == QStringLiteral("/"))
        return path;
    return path.section(QLatin1Char('/'), -1);
}

// ---- Placement and kinds -------------------------------------------------------------------------------------

QVariant LocationXIsDisabledTransformer::transformedValue(const QVariant &value) const
{
    bool known = false;
    const qint64 location = integerValueOf(value, &known);
    // A value that is no number counts as not disabled. Testing the flag first keeps it from being
    // taken for a placement.
    if (!known)
        return false;
    return !qz::isCentredHorizontally(location);
}

QVariant LocationYIsDisabledTransformer::transformedValue(const QVariant &value) const
{
    bool known = false;
    const qint64 location = integerValueOf(value, &known);
    if (!known)
        return false;
    return !qz::isCentredVertically(location);
}

QVariant BoolToIsBannerTransformer::transformedValue(const QVariant &value) const
{
    bool known = false;
    const qint64 kind = integerValueOf(value, &known);
    return known && kind == 12;
}

QVariant IPTCExistToStringTransformer::transformedValue(const QVariant &value) const
{
    // The container type alone decides, so an empty array also gives "Embedded".
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList
        ? QStringLiteral("Embedded")
        : QString();
}

// ---- Colours ---------------------------------------------------------------------------------------------------

QVariant ColorToRGBStringTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QColor)
        return value;
    if (!isText(value))
        return QVariant();
    const RgbaColor color = RGBAColorString::parse(value.toString());
    return QColor::fromRgbF(float(color.red()), float(color.green()), float(color.blue()), float(color.alpha()));
}

QVariant ColorToRGBStringTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QColor)
        return QVariant();
    return RGBAColorString::format(RgbaColor::fromQColor(value.value<QColor>()));
}

QVariant BoolToColorTransformer::transformedValue(const QVariant &value) const
{
    bool known = false;
    const qint64 number = integerValueOf(value, &known);
    // Text is ruled out even when integerValueOf can read a number from it, so the string "1"
    // gives black while the number 1 gives blue.
    const bool isNumber = known && !isText(value);
    return isNumber && number != 0 ? kBlue : QColor(Qt::black);
}

QVariant BoolToColorTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QColor)
        return value;
    if (isText(value))
        return QUrl(value.toString());
    return QVariant();
}

// ---- Dates -------------------------------------------------------------------------------------------------------

void DateToFormatedDateTransformer::initialize()
{
    const QVariant stored = PreferenceStore::application().value(QStringLiteral("WatermarkDateFormat"));
    // The stored number is taken without a range check; formattedDate() copes with styles outside
    // 0 to 4.
    g_styleTransformerDate = int(integerValueOf(stored));
}

int DateToFormatedDateTransformer::styleTransformerDate()
{
    return g_styleTransformerDate;
}

void DateToFormatedDateTransformer::setStyleTransformerDate(int style)
{
    g_styleTransformerDate = style;
}

QString DateToFormatedDateTransformer::formattedDate(const QDateTime &date, int style, const QString &localeName)
{
    if (style == 0)
        return QString();
    // The range test keeps the index inside the five-entry table. One style serves for both time
    // and date, so 2 gives the medium form of each.
    if (style >= 1 && style <= 4) {
        static constexpr UDateFormatStyle styles[] = {UDAT_NONE, UDAT_SHORT, UDAT_MEDIUM, UDAT_LONG, UDAT_FULL};
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray locale = localeName.toUtf8();
        UDateFormat *formatter =
            udat_open(styles[style], styles[style], locale.constData(), nullptr, -1, nullptr, -1, &status);
        if (U_SUCCESS(status) && formatter) {
            UChar buffer[256];
            // udat_format reports a text longer than 256 units as an error status, which leads to
            // the fallback below. A text of exactly 256 units is merely a warning and passes,
            // without a terminator, so the returned length is used to build the string.
            const int32_t length = udat_format(formatter, UDate(date.toMSecsSinceEpoch()), buffer, 256, nullptr, &status);
            // Closed before the status is tested, so the formatter is released on success and on
            // failure alike.
            udat_close(formatter);
            if (U_SUCCESS(status))
                return QString(reinterpret_cast<const QChar *>(buffer), qMin<int32_t>(length, 256));
        }
        QZ_LOG(lcSettings) << QStringLiteral("DateToFormatedDateTransformer: no date formatter (%1)")
                                  .arg(QString::fromLatin1(u_errorName(status)));
    }
    // A style the date formatter has no name for: the calendar formats.
    const char *pattern = style == 1 ? "%e %b %I:%M %p" : style == 2 ? "%Y-%m-%d %H:%M" : "%a %e %B %Y, %I:%M:%S %p %z";
    // Styles 1 to 4 arrive here only after ICU failed; other non-zero styles come directly.
    // localtime_r fills a local structure, where localtime would share a static one between
    // threads.
    const std::time_t seconds = std::time_t(date.toSecsSinceEpoch());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[128];
    // strftime returns 0 when the text does not fit, and the buffer is then undefined. Building
    // the string from the length gives an empty text in that case.
    const size_t length = std::strftime(text, sizeof text, pattern, &local);
    return QString::fromLocal8Bit(text, qsizetype(length));
}

QVariant DateToFormatedDateTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    if (value.typeId() != QMetaType::QDateTime) {
        QZ_LOG(lcSettings) << QStringLiteral("transformedValue not NSDate %1 - %2:").arg(value.toString(), valueClassName(value));
        return QVariant();
    }
    // A call from another thread is just logged; the date is formatted all the same.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        QZ_LOG(lcSettings) << QStringLiteral("DateToFormatedDateTransformer currentThread = %1 (0)")
                                  .arg(reinterpret_cast<quintptr>(QThread::currentThread()), 0, 16);
    return formattedDate(value.toDateTime(), g_styleTransformerDate, QLocale().name());
}

QVariant DateToFormatedDateTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QDateTime)
        return value;
    QZ_LOG(lcSettings) << QStringLiteral("reverseTransformedValue %1 - %2:").arg(value.toString(), valueClassName(value));
    if (!isText(value))
        return QVariant();
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) ([+-])(\\d{2})(\\d{2})\\s*$"));
    const QRegularExpressionMatch match = form.match(value.toString());
    if (!match.hasMatch())
        return QVariant();
    // Hours and minutes become signed seconds: "+0530" gives 5 * 3600 + 30 * 60 = 19800, and
    // "-0530" gives -19800.
    const int offset = (match.captured(8).toInt() * 3600 + match.captured(9).toInt() * 60)
        * (match.captured(7) == QStringLiteral("-") ? -1 : 1);
    const QDateTime date(QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()),
                         QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt()),
                         QTimeZone(offset));
    // The pattern checks digits, not the calendar, so "2024-02-30" matches but gives an invalid
    // date and hence nothing. The result is in UTC: "2024-03-01 12:00:00 +0530" comes back as
    // 06:30 UTC.
    return date.isValid() ? QVariant(date.toUTC()) : QVariant();
}

} // namespace qz
