/*
 * Converts between the service's date texts and Qt's date types by fixed digit positions, without
 * consulting a locale.
 */
#include "app/online/QuoveraDates.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace qz::online {

QDateTime parseServiceDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks digits only: "2023-02-29 10:00:00" matches it but names no real day.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, QTimeZone::utc());
}

// Each field is padded to two digits, so 7 March 2005 gives "05-03-07".
QString serviceExpiryDate(const QDate &date)
{
    // QDate's fields are Gregorian whatever the user's calendar.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace qz::online
