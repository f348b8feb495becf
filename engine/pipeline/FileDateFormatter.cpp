#include "engine/pipeline/FileDateFormatter.h"

#include <QRegularExpression>

namespace qz {

FileDateFormatter::FileDateFormatter(Style dateStyle, Style timeStyle, const QLocale &locale)
    : m_dateStyle(dateStyle)
    , m_timeStyle(timeStyle)
    , m_locale(locale)
    , m_datePattern(datePattern(locale, dateStyle))
    , m_timePattern(timePattern(locale, timeStyle))
{
}

QString FileDateFormatter::datePattern(const QLocale &locale, Style style)
{
    switch (style) {
    case NoStyle:
        return QString();
    case Short:
        return locale.dateFormat(QLocale::ShortFormat);
    case Long:
        return locale.dateFormat(QLocale::LongFormat);
    case Medium:
        break;
    }
    // The locale gives short and long forms only; the medium form is the long one without the
    // weekday and with the month name abbreviated ("dddd, MMMM d, yyyy" -> "MMM d, yyyy").
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[,.]?\\s*"));
    pattern.remove(weekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return pattern.trimmed();
}

QString FileDateFormatter::timePattern(const QLocale &locale, Style style)
{
    switch (style) {
    case NoStyle:
        return QString();
    case Short:
        return locale.timeFormat(QLocale::ShortFormat);
    case Medium: {
        // The long form without its time zone.
        static const QRegularExpression zone(QStringLiteral("\\s*t+"));
        return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    }
    case Long:
        return locale.timeFormat(QLocale::LongFormat);
    }
    return QString();
}

QString FileDateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!date.isValid())
        return QString();
    const QDateTime local = date.toLocalTime();
    QString text;
    if (!m_datePattern.isEmpty())
        text = m_locale.toString(local.date(), m_datePattern);
    if (!m_timePattern.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += m_locale.toString(local.time(), m_timePattern);
    }
    return text;
}

} // namespace qz
