#pragma once

// The service's date texts, "yyyy-MM-dd HH:mm:ss", are UTC. They are read in a fixed form,
// independent of the user's time zone, locale and calendar.

#include <QDateTime>
#include <QString>

namespace qz::online {

// The instant, or an invalid QDateTime when the text is not of that form or names no real date.
QDateTime parseServiceDate(const QString &text);

// An expiry date as the service takes it: two-digit year, month and day of the month joined by
// hyphens, in the Gregorian calendar ("16-05-31").
QString serviceExpiryDate(const QDate &date);

} // namespace qz::online
